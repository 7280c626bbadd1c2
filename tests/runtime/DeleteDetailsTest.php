<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Db;

/**
 * The delete confirmation of a master over HTTP on the three databases: it names, per detail
 * whose cascade delete is on, and per detail of such a detail whose cascade is on too, how many
 * of the detail's rows go with the record, counted as the detail's own list counts them (its
 * table filter holds); the list's modal reads the same sentences for a record or a selection,
 * and the list's "Delete selected" asks with them before the records go.
 */
final class DeleteDetailsTest extends TestCase
{
    private ?Db $db = null;
    private array $tables = [];
    private string $sqliteFile = '';

    protected function tearDown(): void
    {
        foreach (array_reverse($this->tables) as $table) {
            $this->db?->query('DROP TABLE IF EXISTS ' . $this->db->dialect()->quoteIdentifier($table));
        }
        if ($this->sqliteFile !== '') {
            @unlink($this->sqliteFile);
        }
        $this->db = null;
        $this->tables = [];
    }

    /** The configuration of a served application: SQLite in a file the server opens too. */
    private function config(string $type): array
    {
        $config = Databases::config($type, $this);
        if ($type === 'sqlite') {
            $this->sqliteFile = sys_get_temp_dir() . '/vrt_deldetails_' . bin2hex(random_bytes(4)) . '.db';
            $config['dsn'] = 'sqlite:' . $this->sqliteFile;
        }
        $this->db = new Db(new \PDO($config['dsn'], $config['user'], $config['password']),
            \Varnisto\Dialect::forType($type));
        return $config;
    }

    /** A table of this run, with its rows. */
    private function table(string $type, string $base, string $columns, array $rows): string
    {
        $name = Databases::tableName('dd_' . $base);
        $quoted = $this->db->dialect()->quoteIdentifier($name);
        $this->db->query("DROP TABLE IF EXISTS $quoted");
        $this->db->query("CREATE TABLE $quoted ($columns)");
        $this->tables[] = $name;
        foreach ($rows as $row) {
            $this->db->query("INSERT INTO $quoted VALUES (" . implode(', ', array_fill(0, count($row), '?')) . ')', $row);
        }
        return $name;
    }

    /**
     * customers 1 (three orders with three order lines, visits 1 and 2, one note), 2 (nothing)
     * and 3 (one order with one line); orders and visits go with their customer by cascade
     * delete, order lines with their order; the notes' relationship has no integrity; the
     * visits' list shows only visits that are not archived.
     */
    private function shop(string $type): AppFixture
    {
        $config = $this->config($type);
        $int = Databases::type($type, 'int');
        $text = Databases::type($type, 'text');
        $names = [
            'customers' => $this->table($type, 'customers', "id $int PRIMARY KEY, name $text",
                [[1, 'Ann'], [2, 'Bob'], [3, 'Cy']]),
            'orders' => $this->table($type, 'orders', "id $int PRIMARY KEY, customer_id $int",
                [[10, 1], [11, 1], [12, 1], [13, 3]]),
            'lines' => $this->table($type, 'lines', "id $int PRIMARY KEY, order_id $int",
                [[40, 10], [41, 10], [42, 11], [43, 99], [44, 13]]),
            'visits' => $this->table($type, 'visits', "id $int PRIMARY KEY, customer_id $int, archived $int",
                [[20, 1, 0], [21, 1, 1]]),
            'notes' => $this->table($type, 'notes', "id $int PRIMARY KEY, customer_id $int", [[30, 1]]),
        ];
        $pairs = [['masterField' => 'id', 'masterParam' => 'id', 'detailField' => 'customer_id',
            'detailParam' => 'customer_id']];
        $detail = static fn(string $name, bool $integrity) => ['detail' => $name, 'pairs' => $pairs,
            'integrity' => $integrity, 'cascadeDelete' => $integrity, 'cascadeUpdate' => false, 'add' => false,
            'edit' => false, 'view' => false, 'showMultiple' => false, 'showCount' => false];
        $master = ['master' => 'customers', 'pairs' => $pairs, 'integrity' => true, 'cascadeDelete' => true,
            'cascadeUpdate' => false];
        $field = static fn(string $name, bool $key = false) => ['name' => $name, 'kind' => 'int', 'key' => $key,
            'list' => true, 'view' => true];
        $detailObject = static fn(string $name, string $caption, array $more = []) => $more + ['name' => $names[$name],
            'metaName' => $name, 'caption' => $caption, 'key' => ['id'], 'masters' => [$master],
            'fields' => [$field('id', true), $field('customer_id')]];
        $linePairs = [['masterField' => 'id', 'masterParam' => 'id', 'detailField' => 'order_id',
            'detailParam' => 'order_id']];
        $lines = ['detail' => 'lines', 'pairs' => $linePairs, 'integrity' => true, 'cascadeDelete' => true,
            'cascadeUpdate' => false, 'add' => false, 'edit' => false, 'view' => false, 'showMultiple' => false,
            'showCount' => false];
        $fixture = AppFixture::create($config, [
            'customers' => ['name' => $names['customers'], 'metaName' => 'customers', 'caption' => 'Customers',
                'key' => ['id'], 'paging' => ['multiDelete' => true], 'fields' => [$field('id', true), ['name' => 'name', 'list' => true, 'view' => true]],
                'details' => [$detail('orders', true), $detail('visits', true), $detail('notes', false)]],
            'orders' => $detailObject('orders', 'orders', ['details' => [$lines]]),
            'lines' => ['name' => $names['lines'], 'metaName' => 'lines', 'caption' => 'order lines', 'key' => ['id'],
                'masters' => [['master' => 'orders', 'pairs' => $linePairs, 'integrity' => true,
                    'cascadeDelete' => true, 'cascadeUpdate' => false]],
                'fields' => [$field('id', true), $field('order_id')]],
            'visits' => $detailObject('visits', 'visits <open>', ['filterFile' => 'events/visits_filter.php']),
            'notes' => $detailObject('notes', 'notes'),
        ]);
        file_put_contents($fixture->root . '/events/visits_filter.php', AppFixture::GUARD .
            "return static function () { return 'archived = 0'; };\n");
        return $fixture;
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testTheConfirmationNamesTheDetailRowsThatGoWithTheRecord(string $type): void
    {
        $fixture = $this->shop($type);
        $server = new HttpServer($fixture->root);
        try {
            $page = $server->get('customersdelete.php?k_id=1');
            self::assertSame(200, $page['status']);
            preg_match('~<div class="card-body border-top varnisto-delete-details">(.*?)</div>~s', $page['body'], $found);
            self::assertNotEmpty($found, 'the details are named');
            preg_match_all('~<p class="[^"]*">([^<]*)</p>~', $found[1], $sentences);
            $named = ['It has 3 orders.', 'It has 3 order lines.', 'It has 1 visits <open>.',
                'They are deleted with it.'];
            self::assertSame(array_map('htmlspecialchars', $named), $sentences[1]);

            // The list's modal: the same sentences for the record, and summed for a selection.
            $answer = $server->get('customersdelete.php?details=json&k_id=1');
            self::assertSame(200, $answer['status']);
            self::assertSame(['records' => 1, 'sentences' => $named], json_decode($answer['body'], true));
            self::assertSame(['records' => 1, 'sentences' => []],
                json_decode($server->get('customersdelete.php?details=json&k_id=2')['body'], true));

            $none = $server->get('customersdelete.php?k_id=2');
            self::assertSame(200, $none['status']);
            self::assertStringNotContainsString('varnisto-delete-details', $none['body'], 'a record without details');

            preg_match('/name="token" value="([0-9a-f]{64})"/', $page['body'], $token);
            $selection = $server->post('customersdelete.php?details=json', ['token' => $token[1],
                'r' => ['k_id=1', 'k_id=3', 'k_id=404']]);
            self::assertSame(200, $selection['status'], $selection['body']);
            self::assertSame(['records' => 2, 'sentences' => ['They have 4 orders.', 'They have 4 order lines.',
                'They have 1 visits <open>.', 'They are deleted with them.']], json_decode($selection['body'], true));
            self::assertSame(403, $server->post('customersdelete.php?details=json', ['r' => ['k_id=1']])['status']);
            self::assertSame(303, $server->post('customersdelete.php', ['token' => $token[1], 'k_id' => '1'])['status']);
            $d = $this->db->dialect();
            $left = fn(string $base) => (int)$this->db->query('SELECT COUNT(*) FROM ' .
                $d->quoteIdentifier(Databases::tableName('dd_' . $base)))->fetchColumn();
            self::assertSame([1, 2, 0, 1], [$left('orders'), $left('lines'), $left('visits'), $left('notes')],
                'what the page named went');
        } finally {
            $server->stop();
            $fixture->remove();
        }
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testTheSelectionIsAskedForWithItsDetailsBeforeItGoes(string $type): void
    {
        $fixture = $this->shop($type);
        $server = new HttpServer($fixture->root);
        try {
            $list = $server->get('customerslist.php');
            self::assertSame(200, $list['status']);
            self::assertMatchesRegularExpression('~name="multidelete"[^>]*formaction="customersdelete.php"~',
                $list['body'], 'the selection is posted to the delete page, which asks');
            preg_match('/name="token" value="([0-9a-f]{64})"/', $server->get('customersdelete.php?k_id=1')['body'],
                $token);
            $selection = ['token' => $token[1], 'multidelete' => '1', 'r' => ['k_id=1', 'k_id=3', 'k_id=404']];
            $asked = $server->post('customersdelete.php', $selection);
            self::assertSame(200, $asked['status'], $asked['body']);
            self::assertStringContainsString('Do you want to delete the 2 selected records?', $asked['body']);
            preg_match('~<div class="card-body border-top varnisto-delete-details">(.*?)</div>~s', $asked['body'], $found);
            preg_match_all('~<p class="[^"]*">([^<]*)</p>~', $found[1] ?? '', $sentences);
            self::assertSame(['They have 4 orders.', 'They have 4 order lines.', 'They have 1 visits &lt;open&gt;.',
                'They are deleted with them.'], $sentences[1]);
            $d = $this->db->dialect();
            $left = fn(string $base) => (int)$this->db->query('SELECT COUNT(*) FROM ' .
                $d->quoteIdentifier(Databases::tableName('dd_' . $base)))->fetchColumn();
            self::assertSame([3, 4, 5], [$left('customers'), $left('orders'), $left('lines')], 'asking deletes nothing');

            preg_match_all('~<input type="hidden" name="([^"]*)" value="([^"]*)">~', $asked['body'], $inputs,
                PREG_SET_ORDER);
            $answer = '';
            foreach ($inputs as [, $name, $value]) {
                $answer .= ($answer === '' ? '' : '&') . rawurlencode($name) . '=' . rawurlencode(html_entity_decode($value));
            }
            self::assertStringContainsString('confirm=1', $answer);
            $deleted = $server->request('POST', 'customersdelete.php', $answer);
            self::assertSame(303, $deleted['status'], $deleted['body']);
            self::assertSame([1, 0, 1], [$left('customers'), $left('orders'), $left('lines')],
                'the two records went with their details');
            self::assertSame(403, $server->post('customersdelete.php', ['multidelete' => '1', 'confirm' => '1',
                'r' => ['k_id=2']])['status'], 'no token, no delete');
        } finally {
            $server->stop();
            $fixture->remove();
        }
    }
}
