<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\App;
use Varnisto\Db;
use Varnisto\EventCancelled;
use Varnisto\HttpError;
use Varnisto\MasterDetail;
use Varnisto\MasterDetailGrid;
use Varnisto\Request;

/**
 * Master/detail on the three databases: the detail list's filter by its master, each refusal of
 * referential integrity, the cascades in one transaction, and the fixed number of queries of a
 * master list's counts.
 */
final class MasterDetailTest extends TestCase
{
    private ?Db $db = null;
    private ?AppFixture $fixture = null;
    private array $tables = [];

    protected function tearDown(): void
    {
        if ($this->db !== null) {
            foreach (array_reverse($this->tables) as $table) {
                $this->db->query('DROP TABLE IF EXISTS ' . $this->db->dialect()->quoteIdentifier($table));
            }
        }
        $this->fixture?->remove();
        \Varnisto\Events::reset();
        $this->db = null;
        $this->tables = [];
    }

    /**
     * customers(id, name) -> orders(id, customer_id) -> lines(id, order_id, qty), both with
     * integrity; the flags of customers -> orders as given; customers 1 and 2, orders 10 and 11
     * of customer 1 with two lines each, order 20 of customer 2; $extraCustomers more customers.
     * With $foreignKeys the database itself holds both pairs by foreign keys of no update action.
     */
    private function shop(string $type, bool $cascadeDelete, bool $cascadeUpdate, int $extraCustomers = 0,
        bool $foreignKeys = false): void
    {
        $this->db = Databases::connect($type, $this);
        $d = $this->db->dialect();
        $names = [];
        foreach (['customers', 'orders', 'lines'] as $base) {
            $names[$base] = Databases::tableName('md_' . $base);
            $this->tables[] = $names[$base];
        }
        foreach (array_reverse($names) as $name) {
            $this->db->query('DROP TABLE IF EXISTS ' . $d->quoteIdentifier($name));
        }
        $int = Databases::type($type, 'int');
        $references = fn(string $column, string $master) => $foreignKeys ? ", FOREIGN KEY ($column) REFERENCES " .
            $d->quoteIdentifier($names[$master]) . ' (id)' : '';
        $this->db->query('CREATE TABLE ' . $d->quoteIdentifier($names['customers']) .
            " (id $int PRIMARY KEY, name " . Databases::type($type, 'text') . ')');
        $this->db->query('CREATE TABLE ' . $d->quoteIdentifier($names['orders']) .
            " (id $int PRIMARY KEY, customer_id $int" . $references('customer_id', 'customers') . ')');
        $this->db->query('CREATE TABLE ' . $d->quoteIdentifier($names['lines']) .
            " (id $int PRIMARY KEY, order_id $int, qty $int" . $references('order_id', 'orders') . ')');
        $insert = fn(string $t, array $row) => $this->db->query('INSERT INTO ' . $d->quoteIdentifier($names[$t]) .
            ' VALUES (' . implode(', ', array_fill(0, count($row), '?')) . ')', $row);
        $insert('customers', [1, 'Ann']);
        $insert('customers', [2, 'Bob']);
        for ($i = 0; $i < $extraCustomers; ++$i) {
            $insert('customers', [100 + $i, 'c' . $i]);
        }
        foreach ([[10, 1], [11, 1], [20, 2]] as $order) {
            $insert('orders', $order);
        }
        foreach ([[1, 10, 5], [2, 10, 6], [3, 11, 7], [4, 11, 8], [5, 20, 9]] as $line) {
            $insert('lines', $line);
        }

        $field = fn(string $name, string $kind = 'int', bool $key = false) => ['name' => $name, 'kind' => $kind,
            'key' => $key, 'adoType' => $kind === 'int' ? 3 : 202];
        $pair = fn(string $m, string $d) => ['masterField' => $m, 'masterParam' => $m, 'detailField' => $d,
            'detailParam' => $d];
        $detail = fn(string $name, array $pairs, bool $delete, bool $update) => ['detail' => $name,
            'pairs' => $pairs, 'integrity' => true, 'cascadeDelete' => $delete, 'cascadeUpdate' => $update,
            'add' => false, 'edit' => false, 'view' => true, 'showMultiple' => false, 'showCount' => true];
        $master = fn(string $name, array $pairs) => ['master' => $name, 'pairs' => $pairs, 'integrity' => true,
            'cascadeDelete' => false, 'cascadeUpdate' => false];
        $this->fixture = AppFixture::create(['type' => $type], [
            'customers' => ['name' => $names['customers'], 'metaName' => 'customers', 'key' => ['id'],
                'fields' => [$field('id', 'int', true), $field('name', 'text')],
                'details' => [$detail('orders', [$pair('id', 'customer_id')], $cascadeDelete, $cascadeUpdate)]],
            'orders' => ['name' => $names['orders'], 'metaName' => 'orders', 'key' => ['id'],
                'fields' => [$field('id', 'int', true), $field('customer_id')],
                'masters' => [$master('customers', [$pair('id', 'customer_id')])],
                'details' => [$detail('lines', [$pair('id', 'order_id')], true, false)]],
            'lines' => ['name' => $names['lines'], 'metaName' => 'lines', 'key' => ['id'],
                'fields' => [$field('id', 'int', true), $field('order_id'), $field('qty')],
                'masters' => [$master('orders', [$pair('id', 'order_id')])]],
        ]);
    }

    /** The rules of one object, on the test's connection. */
    private function rules(string $object): MasterDetail
    {
        return MasterDetail::of($this->app($object));
    }

    /** The application of one object's page, on the test's connection. */
    private function app(string $object, string $kind = 'list'): App
    {
        $app = App::load($this->fixture->root, $kind, $object, []);
        $property = new \ReflectionProperty(App::class, 'db');
        $property->setAccessible(true);
        $property->setValue($app, $this->db);
        return $app;
    }

    /** Changes keys of an object's description in the fixture. */
    private function describe(string $object, callable $change): void
    {
        $file = 'meta/' . $object . '.php';
        $this->fixture->writeArray($file, $change(App::readArray($this->fixture->root . '/' . $file)));
    }

    private function rowCount(string $base, string $where = ''): int
    {
        $d = $this->db->dialect();
        return (int)$this->db->query('SELECT COUNT(*) FROM ' .
            $d->quoteIdentifier(Databases::tableName('md_' . $base)) . $where)->fetchColumn();
    }

    private function ids(string $base, string $where, array $values): array
    {
        $d = $this->db->dialect();
        $rows = $this->db->query('SELECT id FROM ' . $d->quoteIdentifier(Databases::tableName('md_' . $base)) .
            $where . ' ORDER BY id', $values)->fetchAll(\PDO::FETCH_COLUMN);
        return array_map('intval', $rows);
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testTheDetailListIsFilteredByItsMasterOnly(string $type): void
    {
        $this->shop($type, false, false);
        $rules = $this->rules('orders');
        $cases = [
            'customer 1' => [['master' => 'customers', 'm_id' => '1'], [10, 11], 'Ann'],
            'customer 2' => [['master' => 'customers', 'm_id' => '2'], [20], 'Bob'],
            'forged value' => [['master' => 'customers', 'm_id' => '1 OR 1=1'], [], null],
            'quote' => [['master' => 'customers', 'm_id' => "1' --"], [], null],
        ];
        foreach ($cases as $name => [$query, $expected, $masterName]) {
            [$where, $values, $card, $kept] = $rules->listFilter(new Request($query, [], ['REQUEST_METHOD' => 'GET']));
            $this->assertSame($expected, $this->ids('orders', $where, $values), $name);
            $this->assertSame($masterName, $card['row']['name'] ?? null, $name);
            $this->assertSame($query, $kept, $name);
        }
        $this->assertNull($rules->listFilter(new Request([], [], ['REQUEST_METHOD' => 'GET'])));
        foreach ([['master' => 'lines', 'm_id' => '10'], ['master' => 'customers'],
            ['master' => '../app', 'm_id' => '1']] as $refused) {
            try {
                $rules->listFilter(new Request($refused, [], ['REQUEST_METHOD' => 'GET']));
                $this->fail('accepted ' . json_encode($refused));
            } catch (HttpError $e) {
                $this->assertSame(404, $e->status());
            }
        }
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testIntegrityRefusesAndWritesNothing(string $type): void
    {
        $this->shop($type, false, false);
        $cases = [
            'detail with no master' => fn() => $this->db->transaction(fn() => $this->rules('orders')->inserting(
                ['id' => 30, 'customer_id' => 99], fn() => $this->fail('inserted'))),
            'edit to no master' => fn() => $this->db->transaction(fn() => $this->rules('lines')->updating(
                ['id' => '1'], ['order_id' => 77], fn() => $this->fail('updated'))),
            'master with details' => fn() => $this->db->transaction(fn() => $this->rules('customers')->deleting(
                ['id' => '1'], fn() => $this->fail('deleted'))),
            'master key change' => fn() => $this->db->transaction(fn() => $this->rules('customers')->updating(
                ['id' => '1'], ['id' => 5], fn() => $this->fail('updated'))),
        ];
        foreach ($cases as $name => $write) {
            try {
                $write();
                $this->fail($name . ' was accepted');
            } catch (EventCancelled $e) {
                $this->assertNotSame('', $e->getMessage(), $name);
            }
            $this->assertSame([3, 3, 5], [$this->rowCount('customers') + 1, $this->rowCount('orders'),
                $this->rowCount('lines')], $name);
        }
        // Allowed: a detail whose master exists, one without a master value, a master without details.
        $this->rules('orders')->inserting(['id' => 31, 'customer_id' => 2], fn() => 1);
        $this->rules('orders')->inserting(['id' => 32, 'customer_id' => null], fn() => 1);
        $this->assertSame(1, $this->rules('customers')->updating(['id' => '2'], ['name' => 'B'], fn() => 1));
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testCascadesRunInOneTransaction(string $type): void
    {
        $this->shop($type, true, true);
        $d = $this->db->dialect();
        $customers = $d->quoteIdentifier(Databases::tableName('md_customers'));
        $deleteCustomer = fn() => $this->db->query("DELETE FROM $customers WHERE id = 1")->rowCount();

        // A statement after the cascade fails: everything is rolled back.
        try {
            $this->db->transaction(fn() => $this->rules('customers')->deleting(['id' => '1'], function () {
                $this->db->query('SELECT * FROM no_such_table_md');
            }));
            $this->fail('no failure');
        } catch (\PDOException $e) {
        }
        $this->assertSame([2, 3, 5], [$this->rowCount('customers'), $this->rowCount('orders'), $this->rowCount('lines')]);

        // Deleting customer 1 takes its orders and their lines, through the orders' own rules.
        $this->assertSame(1, $this->db->transaction(fn() => $this->rules('customers')->deleting(['id' => '1'],
            $deleteCustomer)));
        $this->assertSame([[2], [20], [5]], [$this->ids('customers', '', []), $this->ids('orders', '', []),
            $this->ids('lines', '', [])]);

        // The key change of customer 2 moves its order along, after the master's update.
        $this->db->transaction(fn() => $this->rules('customers')->updating(['id' => '2'], ['id' => 7],
            fn() => $this->db->query("UPDATE $customers SET id = 7 WHERE id = 2")));
        $this->assertSame([20], $this->ids('orders', ' WHERE customer_id = ?', [7]));
        try {
            $this->db->transaction(fn() => $this->rules('customers')->updating(['id' => '7'], ['id' => 8],
                function () use ($customers) {
                    $this->db->query("UPDATE $customers SET id = 8 WHERE id = 7");
                    $this->db->query('SELECT * FROM no_such_table_md');
                }));
            $this->fail('no failure');
        } catch (\PDOException $e) {
        }
        $this->assertSame([20], $this->ids('orders', ' WHERE customer_id = ?', [7]));
        $this->assertSame([7], $this->ids('customers', '', []));
    }

    /**
     * Cascade update under the database's own foreign keys, which refuse a master key that rows
     * still name and a detail value no master has yet: the master's Table::update writes its new
     * key and the detail rows' together, and a key the database refuses leaves the details too.
     *
     * @dataProvider \Varnisto\Tests\Databases::provider
     */
    public function testCascadeUpdateKeepsTheDatabasesForeignKeys(string $type): void
    {
        $this->shop($type, false, true, 0, true);
        $customers = $this->db->dialect()->quoteIdentifier(Databases::tableName('md_customers'));
        try {
            $this->db->transaction(fn() => $this->db->query("UPDATE $customers SET id = 9 WHERE id = 2"));
            $this->fail('the database holds no foreign key');
        } catch (\PDOException $e) {
        }
        $rules = $this->rules('customers');
        $table = $rules->table($rules->description('customers'));
        $changeKey = fn(string $from, int $to) => $this->db->transaction(fn() => $rules->updating(['id' => $from],
            ['id' => $to], static fn(array $values) => $table->update($values, ['id' => $from])));

        $this->assertTrue($changeKey('1', 7));
        $this->assertSame([2, 7], $this->ids('customers', '', []));
        $this->assertSame([10, 11], $this->ids('orders', ' WHERE customer_id = ?', [7]));
        $this->assertSame([3, 4], $this->ids('lines', ' WHERE order_id = ?', [11]));

        try {
            $changeKey('7', 2);
            $this->fail('a key another customer has was taken');
        } catch (\PDOException $e) {
        }
        $this->assertSame([10, 11], $this->ids('orders', ' WHERE customer_id = ?', [7]));
        $this->assertSame([20], $this->ids('orders', ' WHERE customer_id = ?', [2]));
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testAMasterListCountsInOneQueryWhateverItsRows(string $type): void
    {
        $statements = [];
        foreach ([0, 198] as $extra) {
            $this->shop($type, false, false, $extra);
            $rules = $this->rules('customers');
            $rows = $this->db->query('SELECT id, name FROM ' .
                $this->db->dialect()->quoteIdentifier(Databases::tableName('md_customers')) . ' ORDER BY id')
                ->fetchAll(\PDO::FETCH_ASSOC);
            $this->assertCount(2 + $extra, $rows);
            $rules->description('orders'); // read before counting: a file, not a query
            $before = Db::$statements;
            $buttons = $rules->detailButtons($rows);
            $statements[] = Db::$statements - $before;
            $this->assertSame(2, $buttons[0][0][2]);
            $this->assertSame(1, $buttons[1][0][2]);
            if ($extra > 0) {
                $this->assertSame(0, $buttons[2][0][2]);
            }
            $this->assertStringContainsString('master=customers&m_id=1', $buttons[0][0][1]);
            $this->tearDown();
        }
        $this->assertSame([1, 1], $statements);
    }

    /**
     * A detail's table filter holds on every read through its master: the count badge, the
     * master's view page, the grid of the master's edit page, and the grid's writes.
     *
     * @dataProvider \Varnisto\Tests\Databases::provider */
    public function testADetailsTableFilterHoldsOnEveryMasterRead(string $type): void
    {
        $this->shop($type, false, false);
        // The lines list shows only quantities over 5: line 1 (order 10, qty 5) is hidden.
        file_put_contents($this->fixture->root . '/events/lines_filter.php', AppFixture::GUARD .
            "return static function () { return 'qty > 5'; };\n");
        $this->describe('lines', static fn(array $d) => ['filterFile' => 'events/lines_filter.php'] + $d);
        $this->describe('orders', static function (array $d) {
            $d['details'][0]['edit'] = true;
            return $d;
        });
        $rules = $this->rules('orders');

        $buttons = $rules->detailButtons([['id' => 10, 'customer_id' => 1], ['id' => 11, 'customer_id' => 1]]);
        $this->assertSame([1, 2], [$buttons[0][0][2], $buttons[1][0][2]], 'count badges');

        $shown = $rules->viewDetails(['id' => 10, 'customer_id' => 1]);
        $this->assertSame([2], array_map(static fn($r) => (int)$r['id'], $shown[0]['rows']), 'view page');

        $grid = new MasterDetailGrid($this->app('orders', 'edit'), 'edit');
        $grids = $grid->grids(['id' => 10, 'customer_id' => 1]);
        $this->assertSame([['k_id' => '2']], array_column($grids[0]['rows'], 'key'), 'edit page grid');

        $lines = $rules->description('lines');
        $entry = $rules->details()[0];
        foreach (['remove' => [true, []], 'edit' => [false, ['qty' => 50]]] as $name => [$remove, $write]) {
            try {
                $this->db->transaction(static fn() => $grid->write([[$entry, $lines, ['id' => '1'], $remove, $write]],
                    ['id' => 10]));
                $this->fail('the grid wrote a hidden row: ' . $name);
            } catch (HttpError $e) {
                $this->assertSame(404, $e->status(), $name);
            }
        }
        $this->assertSame([1], $this->ids('lines', ' WHERE qty = ?', [5]), 'the hidden row is as it was');
    }

    /**
     * A row removed in the master's detail grid takes the delete road of its own object: its
     * Row_Deleting may refuse it, and then nothing of the master's post is written.
     *
     * @dataProvider \Varnisto\Tests\Databases::provider
     */
    public function testARowRemovedInTheGridRunsItsOwnDeleteEvents(string $type): void
    {
        $this->shop($type, false, false);
        $namespace = 'GridDeleteEvents' . bin2hex(random_bytes(4));
        // A line of quantity 6 may not be deleted.
        file_put_contents($this->fixture->root . '/events/lines.php', AppFixture::GUARD_EVENTS .
            "namespace $namespace {\n    function Row_Deleting(\$old) { return (int)\$old['qty'] !== 6; }\n}\n");
        $this->describe('lines', static fn(array $d) => ['events' => ['file' => 'events/lines.php',
            'namespace' => $namespace, 'functions' => ['Row_Deleting']]] + $d);
        $this->describe('orders', static function (array $d) {
            $d['details'][0]['edit'] = true;
            return $d;
        });
        $rules = $this->rules('orders');
        $grid = new MasterDetailGrid($this->app('orders', 'edit'), 'edit');
        $lines = $rules->description('lines');
        $entry = $rules->details()[0];
        $remove = fn(string ...$ids) => $this->db->transaction(static fn() => $grid->write(array_map(
            static fn(string $id) => [$entry, $lines, ['id' => $id], true, []], $ids), ['id' => 10]));
        try {
            $remove('1', '2');
            $this->fail('the refused line was removed');
        } catch (EventCancelled $e) {
        }
        $this->assertSame([1, 2], $this->ids('lines', ' WHERE order_id = ?', [10]));
        $remove('1');
        $this->assertSame([2], $this->ids('lines', ' WHERE order_id = ?', [10]));
    }
}
