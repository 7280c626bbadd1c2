<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Db;
use Varnisto\Search;
use Varnisto\Table;

/**
 * The search module and the object's filter on SQLite, PostgreSQL and MariaDB: every operator,
 * the three quick-search types, wildcards typed literally, highlighting, and a filter that holds
 * for list, find, update and delete.
 */
final class SearchTest extends TestCase
{
    private const ROWS = [
        [1, 'red apple', 5, 'x'],
        [2, 'green apple', 1, null],
        [3, 'red cherry', 9, 'y'],
        [4, '50% off', 2, 'z'],
        [5, 'a_b c\\d', 3, 'w'],
    ];

    private ?Db $db = null;
    private string $name = '';

    private function open(string $type): Table
    {
        $this->db = Databases::connect($type, $this);
        $this->name = Databases::tableName('srch');
        $pdo = $this->db->pdo();
        $pdo->exec('DROP TABLE IF EXISTS ' . $this->name);
        $pdo->exec('CREATE TABLE ' . $this->name . ' (id ' . Databases::type($type, 'int') .
            ' PRIMARY KEY, name ' . Databases::type($type, 'text') . ', qty ' . Databases::type($type, 'int') .
            ', note ' . Databases::type($type, 'text') . ' NULL)');
        $insert = $pdo->prepare('INSERT INTO ' . $this->name . ' (id, name, qty, note) VALUES (?, ?, ?, ?)');
        foreach (self::ROWS as $row) {
            $insert->execute($row);
        }
        return new Table($this->db, ['name' => $this->name, 'key' => ['id'], 'fields' => [
            ['name' => 'id', 'kind' => 'int', 'key' => true],
            ['name' => 'name', 'kind' => 'text'],
            ['name' => 'qty', 'kind' => 'int'],
            ['name' => 'note', 'kind' => 'text', 'nullable' => true],
        ]]);
    }

    protected function tearDown(): void
    {
        if ($this->db !== null) {
            $this->db->pdo()->exec('DROP TABLE IF EXISTS ' . $this->name);
        }
        Search::useConnection(null);
    }

    private function ids(Table $table, array $condition): array
    {
        [$sql, $values] = $condition;
        $rows = $table->select([$table->field('id')], $sql === '' ? '' : ' WHERE ' . $sql, $values,
            'ORDER BY ' . $table->column($table->field('id')), 100, 0);
        return \array_map(static fn(array $r) => (int)$r['id'], $rows);
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testEveryOperatorMapsToSql(string $type): void
    {
        $table = $this->open($type);
        $cases = [
            ['qty', '=', '5', null, [1]], ['qty', '<>', '5', null, [2, 3, 4, 5]], ['qty', '<', '3', null, [2, 4]],
            ['qty', '<=', '2', null, [2, 4]], ['qty', '>', '5', null, [3]], ['qty', '>=', '5', null, [1, 3]],
            ['qty', 'BETWEEN', '2', '5', [1, 4, 5]], ['name', 'LIKE', 'APPLE', null, [1, 2]],
            ['name', 'NOT LIKE', 'apple', null, [3, 4, 5]], ['name', 'starts with', 'red', null, [1, 3]],
            ['name', 'ENDS WITH', 'cherry', null, [3]], ['note', 'IS NULL', null, null, [2]],
            ['note', 'IS NOT NULL', null, null, [1, 3, 4, 5]],
            ['name', 'LIKE', '%', null, [4]], ['name', 'LIKE', '_', null, [5]], ['name', 'LIKE', '\\', null, [5]],
        ];
        foreach ($cases as [$field, $operator, $value, $value2, $expected]) {
            $condition = Search::condition($table, $table->field($field), $operator, $value, $value2);
            self::assertSame($expected, $this->ids($table, $condition), "$type $field $operator $value");
        }
        foreach (['; DROP TABLE x', 'LIKE2', ''] as $unknown) {
            try {
                Search::condition($table, $table->field('qty'), $unknown, '1');
                self::fail('an unknown operator was taken: ' . $unknown);
            } catch (\InvalidArgumentException $e) {
                self::assertStringContainsString('operator', $e->getMessage());
            }
        }
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testQuickSearchTypes(string $type): void
    {
        $table = $this->open($type);
        $fields = [$table->field('name')];
        self::assertSame([1, 2, 3], $this->ids($table, Search::quickCondition($table, $fields, 'red  APPLE', 'OR')));
        self::assertSame([1], $this->ids($table, Search::quickCondition($table, $fields, 'apple red', 'AND')));
        self::assertSame([], $this->ids($table, Search::quickCondition($table, $fields, 'apple red', '')));
        self::assertSame([1], $this->ids($table, Search::quickCondition($table, $fields, 'red apple', '')));
        self::assertSame([4], $this->ids($table, Search::quickCondition($table, $fields, '0%', 'OR')));
        self::assertSame([5], $this->ids($table, Search::quickCondition($table, $fields, 'a_b', 'AND')));
        self::assertSame([5], $this->ids($table, Search::quickCondition($table, $fields, 'c\\d', '')));
        self::assertSame(['', []], Search::quickCondition($table, $fields, '   ', 'OR'));
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testFilterHoldsForListFindUpdateAndDelete(string $type): void
    {
        $table = $this->open($type);
        $root = \sys_get_temp_dir() . '/vrt_filter_' . \getmypid();
        @\mkdir($root . '/events', 0700, true);
        // The project's code quotes a hostile request value through SqlValue().
        \file_put_contents($root . '/events/items_filter.php', "<?php\nreturn static function () {\n" .
            "    return ('qty > 1 AND name <> ' . SqlValue(\"x' OR '1'='1\"));\n};\n");
        $filter = Search::filterOf($root, ['filterFile' => 'events/items_filter.php'], $this->db);
        self::assertStringNotContainsString("x' OR", \str_replace("''", '', $filter));
        $table->setFilter($filter);
        self::assertSame([1, 3, 4, 5], $this->ids($table, ['', []]));
        self::assertSame([1, 3], $this->ids($table, Search::quickCondition($table, [$table->field('name')], 'red', 'OR')));
        [$count] = $table->countAndAggregates('', [], []);
        self::assertSame(4, $count);
        self::assertNull($table->find([$table->field('name')], ['id' => '2']));
        self::assertNotNull($table->find([$table->field('name')], ['id' => '3']));
        $table->update(['name' => 'changed'], ['id' => '2']);
        self::assertSame(0, $table->delete(['id' => '2']));
        $row = $this->db->pdo()->query('SELECT name FROM ' . $this->name . ' WHERE id = 2')->fetchColumn();
        self::assertSame('green apple', $row);
        try {
            Search::filterOf($root, ['filterFile' => '../config.php'], $this->db);
            self::fail('a filter file outside events/ was read');
        } catch (\LogicException $e) {
            self::assertStringContainsString('filter', $e->getMessage());
        }
        \unlink($root . '/events/items_filter.php');
    }

    public function testHighlightKeepsMarkupEscaped(): void
    {
        $shown = \htmlspecialchars('Use <b>bold</b> & more', ENT_QUOTES, 'UTF-8');
        self::assertSame('Use <mark>&lt;b&gt;</mark>bold&lt;/b&gt; &amp; <mark>MORE</mark>',
            Search::highlight(\str_replace('more', 'MORE', $shown), ['<b>', 'more']));
        self::assertSame('&amp; a', Search::highlight('&amp; a', ['amp']));
        self::assertSame(['red', 'apple'], Search::words(' red apple ', 'OR'));
        self::assertSame(['red apple'], Search::words(' red apple ', ''));
    }
}
