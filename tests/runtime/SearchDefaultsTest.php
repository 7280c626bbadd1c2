<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;

/**
 * The search's default values over HTTP on the three databases: a list opened without a search,
 * page or sort of its own starts with the quick search's default (the table's) and the search
 * panel's (each field's, a second one for BETWEEN); the user's own search, an emptied box and
 * the list's paging links leave them out. The advanced search page shows them in its form.
 */
final class SearchDefaultsTest extends TestCase
{
    private const ROWS = [[1, 'apple', 1], [2, 'grape', 2], [3, 'fig', 3], [4, 'papaya', 4], [5, 'kiwi', 5]];

    private ?AppFixture $app = null;
    private ?HttpServer $server = null;
    private ?\Varnisto\Db $db = null;
    private string $table = '';

    protected function tearDown(): void
    {
        $this->server?->stop();
        $this->app?->remove();
        $this->db?->pdo()->exec('DROP TABLE IF EXISTS ' . $this->db->dialect()->quoteIdentifier($this->table));
    }

    private function serve(string $type): void
    {
        $config = Databases::config($type, $this);
        if ($type === 'sqlite') {
            $config['dsn'] = 'sqlite:' . \sys_get_temp_dir() . '/vrt_defaults_' . \bin2hex(\random_bytes(4)) . '.db';
        }
        $this->db = new \Varnisto\Db(new \PDO($config['dsn'], $config['user'], $config['password']),
            \Varnisto\Dialect::forType($type));
        $this->table = Databases::tableName('fruit');
        $q = $this->db->dialect()->quoteIdentifier($this->table);
        $this->db->pdo()->exec('DROP TABLE IF EXISTS ' . $q);
        $this->db->pdo()->exec('CREATE TABLE ' . $q . ' (id INTEGER PRIMARY KEY, name VARCHAR(20), qty INTEGER)');
        $insert = $this->db->pdo()->prepare('INSERT INTO ' . $q . ' (id, name, qty) VALUES (?, ?, ?)');
        foreach (self::ROWS as $row) {
            $insert->execute($row);
        }
        $fields = static fn(array $name, array $qty) => [
            ['name' => 'id', 'kind' => 'int', 'key' => true, 'nullable' => false],
            $name + ['name' => 'name', 'quickSearch' => true, 'sortable' => true],
            $qty + ['name' => 'qty', 'kind' => 'int'],
        ];
        $object = fn(array $more) => $more + ['name' => $this->table, 'key' => ['id'], 'defaultSort' => [
            ['field' => 'id', 'dir' => 'ASC']], 'paging' => ['recPerPage' => 2, 'bottomPager' => true]];
        $this->app = AppFixture::create($config, [
            'quick' => $object(['options' => ['basicSearchDefault' => 'pa'], 'fields' => $fields([], [])]),
            'panel' => $object(['options' => ['extendedSearch' => true], 'fields' => $fields(
                ['extendedSearch' => true], ['extendedSearch' => true, 'searchOperator' => 'BETWEEN',
                    'searchDefault' => '2', 'searchDefault2' => '4'])]),
            'plain' => $object(['fields' => $fields(['advancedSearch' => true], ['advancedSearch' => true])]),
            'page' => $object(['fields' => $fields(['advancedSearch' => true, 'searchDefault' => 'fi'],
                ['advancedSearch' => true]), 'pages' => ['list' => 'pagelist.php', 'search' => 'pagesearch.php']]),
        ], ['pageSize' => 2]);
        $this->app->writePage('pagesearch.php', 'search', 'page');
        $this->server = new HttpServer($this->app->root);
    }

    /** The fruit a list page shows, in order. */
    private function listed(string $path): string
    {
        $response = $this->server->get($path);
        self::assertSame(200, $response['status'], $path . ': ' . $response['body']);
        \preg_match_all('/<td>(apple|grape|fig|papaya|kiwi)<\/td>/', $response['body'], $m);
        return \implode(' ', $m[1]);
    }

    /**
     * Catches a default that is never applied (the list opened unsearched), one applied over the
     * user's own search or an emptied box, and one lost or doubled on the list's second page.
     *
     * @dataProvider \Varnisto\Tests\Databases::provider
     */
    public function testAListStartsWithTheDefaultsUntilTheUserSearches(string $type): void
    {
        $this->serve($type);
        $cases = [
            'the quick default on a fresh list' => ['quicklist.php', 'papaya'],
            'its second page keeps it' => ['quicklist.php?q=ap&page=2', 'papaya'],
            'an emptied box searches nothing' => ['quicklist.php?q=', 'apple grape'],
            'a search of the user\'s own' => ['quicklist.php?q=kiwi', 'kiwi'],
            'a sort of the user\'s own' => ['quicklist.php?sort=name&dir=DESC', 'papaya kiwi'],
            'the panel\'s defaults, BETWEEN both' => ['panellist.php', 'grape fig'],
            'the panel\'s second page keeps them' => ['panellist.php?as=1&z_qty=BETWEEN&x_qty=2&y_qty=4&page=2',
                'papaya'],
            'the panel searched by the user' => ['panellist.php?as=1&x_qty=5&z_qty=BETWEEN', 'kiwi'],
            'without defaults every row' => ['plainlist.php', 'apple grape'],
        ];
        foreach ($cases as $name => [$path, $expected]) {
            self::assertSame($expected, $this->listed($path), $name);
        }
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testTheBoxesShowTheDefaultsTheListUses(string $type): void
    {
        $this->serve($type);
        $quick = $this->server->get('quicklist.php')['body'];
        self::assertMatchesRegularExpression('/<input[^>]*name="q"[^>]*value="pa"/', $quick);
        $panel = $this->server->get('panellist.php')['body'];
        self::assertMatchesRegularExpression('/<input[^>]*name="x_qty"[^>]*value="2"/', $panel);
        self::assertMatchesRegularExpression('/<input[^>]*name="y_qty"[^>]*value="4"/', $panel);
        $search = $this->server->get('pagesearch.php');
        self::assertSame(200, $search['status'], $search['body']);
        self::assertMatchesRegularExpression('/<input[^>]*name="x_name"[^>]*value="fi"/', $search['body']);
        $asked = $this->server->get('pagesearch.php?x_name=kiw')['body'];
        self::assertMatchesRegularExpression('/<input[^>]*name="x_name"[^>]*value="kiw"/', $asked);
    }
}
