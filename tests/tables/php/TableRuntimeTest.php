<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\AdvancedSearch;
use Varnisto\Concurrency;
use Varnisto\Db;
use Varnisto\HttpError;
use Varnisto\Import;
use Varnisto\ImportFailed;
use Varnisto\Request;
use Varnisto\ReturnPage;
use Varnisto\Table;

/**
 * The list's advanced search, the edit page's conflict hash, the import and the return pages:
 * the parts of the runtime behind the table options, on SQLite, PostgreSQL and MariaDB.
 */
final class TableRuntimeTest extends TestCase
{
    private ?Db $db = null;
    private string $name = '';

    private function open(string $type): Table
    {
        $this->db = Databases::connect($type, $this);
        $this->name = Databases::tableName('trt');
        $pdo = $this->db->pdo();
        $pdo->exec('DROP TABLE IF EXISTS ' . $this->name);
        $pdo->exec('CREATE TABLE ' . $this->name . ' (id ' . Databases::type($type, 'int') .
            ' PRIMARY KEY, name ' . Databases::type($type, 'text') . ' NOT NULL, qty ' .
            Databases::type($type, 'int') . ' NULL, note ' . Databases::type($type, 'text') . ' NULL)');
        $insert = $pdo->prepare('INSERT INTO ' . $this->name . ' (id, name, qty, note) VALUES (?, ?, ?, ?)');
        foreach ([[1, 'red apple', 5, 'x'], [2, 'green apple', 1, null], [3, '50% off', 9, 'y']] as $row) {
            $insert->execute($row);
        }
        return new Table($this->db, ['name' => $this->name, 'key' => ['id'], 'fields' => [
            ['name' => 'id', 'param' => 'id', 'caption' => 'Id', 'kind' => 'int', 'key' => true, 'add' => true],
            ['name' => 'name', 'param' => 'name', 'caption' => 'Name', 'kind' => 'text', 'add' => true,
                'advancedSearch' => true],
            ['name' => 'qty', 'param' => 'qty', 'caption' => 'Qty', 'kind' => 'int', 'nullable' => true,
                'add' => true, 'advancedSearch' => true],
            ['name' => 'note', 'param' => 'note', 'caption' => 'Note', 'kind' => 'text', 'nullable' => true,
                'add' => true, 'advancedSearch' => true, 'searchOperator' => 'IS NULL'],
        ]]);
    }

    protected function tearDown(): void
    {
        if ($this->db !== null) {
            $this->db->pdo()->exec('DROP TABLE IF EXISTS ' . $this->name);
        }
    }

    private function ids(Table $table, string $where, array $values): array
    {
        $rows = $table->select([$table->field('id')], $where === '' ? '' : ' WHERE ' . $where, $values,
            'ORDER BY ' . $table->column($table->field('id')), 100, 0);
        return \array_map(static fn(array $r) => (int)$r['id'], $rows);
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testAdvancedSearchTakesOnlyItsOperatorsAndBindsTheValues(string $type): void
    {
        $table = $this->open($type);
        $fields = AdvancedSearch::fields($table, 'advancedSearch');
        $cases = [
            'nothing asked' => [[], []],
            'no search mark' => [['x_qty' => '5'], [1, 2, 3]],
            'default operator of a text: contains' => [['as' => '1', 'x_name' => 'APPLE'], [1, 2]],
            '"%" typed literally' => [['as' => '1', 'x_name' => '%'], [3]],
            'chosen operator' => [['as' => '1', 'z_qty' => '>', 'x_qty' => '4'], [1, 3]],
            'between' => [['as' => '1', 'z_qty' => 'between', 'x_qty' => '2', 'y_qty' => '9'], [1, 3]],
            'between without its end' => [['as' => '1', 'z_qty' => 'BETWEEN', 'x_qty' => '5'], [1, 3]],
            'two fields' => [['as' => '1', 'x_name' => 'apple', 'z_qty' => '<', 'x_qty' => '3'], [2]],
            'a number column given text finds nothing' => [['as' => '1', 'z_qty' => '=', 'x_qty' => "1' OR '1'='1"], []],
            'quote in a text is bound' => [['as' => '1', 'x_name' => "' OR 1=1 --"], []],
            'fixed null test, asked' => [['as' => '1', 'z_note' => 'IS NULL'], [2]],
            'fixed null test, not asked' => [['as' => '1', 'x_note' => 'x'], [1, 2, 3]],
        ];
        foreach ($cases as $label => [$query, $expected]) {
            [$where, $values] = AdvancedSearch::where($table, $fields, new Request($query, [], []));
            if ($expected === [1, 2, 3]) {
                $this->assertSame('', $where, $label);
            }
            $this->assertSame($expected === [] && $query === [] ? [] : $expected,
                $query === [] ? [] : $this->ids($table, $where, $values), $label);
        }
        // Refused: no operator, SQL, a null test of a column without NULL, a pattern on a number.
        foreach ([['qty', 'DROP'], ['qty', '= 1 OR 1'], ['name', 'IS NULL'], ['qty', 'LIKE']] as [$param, $operator]) {
            try {
                AdvancedSearch::where($table, $fields, new Request(['as' => '1', 'z_' . $param => $operator,
                    'x_' . $param => '1'], [], []));
                $this->fail('operator taken: ' . $operator);
            } catch (HttpError $e) {
                $this->assertSame(400, $e->status(), $operator);
            }
        }
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testTheConflictHashSeesEveryChangeOfTheRowAsRead(string $type): void
    {
        $table = $this->open($type);
        $fields = $table->fields();
        $row = $table->find($fields, ['id' => '2']);
        $hash = Concurrency::hash($fields, $row);
        $this->assertTrue(Concurrency::isCurrent($hash, $fields, $table->find($fields, ['id' => '2'])));
        $this->assertFalse(Concurrency::isCurrent(null, $fields, $row));
        $this->assertFalse(Concurrency::isCurrent('', $fields, $row));
        foreach ([['note', ''], ['note', 'y'], ['qty', 0], ['name', 'green apple ']] as [$name, $value]) {
            $table->update([$name => $value], ['id' => '2']);
            $now = $table->find($fields, ['id' => '2']);
            $this->assertFalse(Concurrency::isCurrent($hash, $fields, $now), $name . ' = ' . \var_export($value, true));
            $hash = Concurrency::hash($fields, $now);
        }
        // Only the read fields count: the hash of the shown fields ignores the others.
        $shown = [$table->field('id'), $table->field('name')];
        $before = Concurrency::hash($shown, $table->find($shown, ['id' => '2']));
        $table->update(['qty' => 77], ['id' => '2']);
        $this->assertTrue(Concurrency::isCurrent($before, $shown, $table->find($shown, ['id' => '2'])));
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testAnImportIsWrittenWholeOrNotAtAll(string $type): void
    {
        $table = $this->open($type);
        $fields = Import::fields($table);
        [$columns, $rows, $lines] = Import::parse("\xEF\xBB\xBFid,NAME,qty\r\n10,\"a, b\",4\r\n11,\"say \"\"hi\"\"\",\r\n", $fields);
        [$writes, $errors] = Import::check($columns, $rows, $lines, []);
        $this->assertSame([], $errors);
        $this->assertSame(2, Import::write($table, $writes, $lines));
        $this->assertSame('say "hi"', $table->find($fields, ['id' => '11'])['name']);
        $this->assertNull($table->find($fields, ['id' => '11'])['qty']);

        // Line 3 repeats a key: the database refuses it, and line 2 is not kept either.
        [$columns, $rows, $lines] = Import::parse("id,name\n20,first\n1,duplicate\n", $fields);
        [$writes, $errors] = Import::check($columns, $rows, $lines, []);
        try {
            Import::write($table, $writes, $lines);
            $this->fail('a duplicate key was imported');
        } catch (ImportFailed $e) {
            $this->assertSame(3, $e->line);
        }
        $this->assertNull($table->find($fields, ['id' => '20']));
        $this->assertSame('red apple', $table->find($fields, ['id' => '1'])['name']);

        // The form's rules hold for each line before any SQL.
        [$columns, $rows, $lines] = Import::parse("id,name,qty\n30,,x\n", $fields);
        [, $errors] = Import::check($columns, $rows, $lines, []);
        $this->assertSame(['Line 2, Name: This field is required.'], $errors);
    }

    public function testAFileThatCannotBeReadIsRefusedWhole(): void
    {
        $fields = [['name' => 'id', 'param' => 'id', 'caption' => 'Id', 'kind' => 'int'],
            ['name' => 'name', 'param' => 'name', 'caption' => 'Name', 'kind' => 'text']];
        $cases = [
            "id,secret\n1,x\n" => 'The column "secret" is no field that can be imported.',
            "id,name,ID\n1,x,2\n" => 'The column "ID" is named twice.',
            "id,name\n1\n" => 'Line 2 has 1 values instead of 2.',
            "id,name\n" => 'The file has no rows to import.',
            '' => 'The file has no header row.',
            "id,name\n1,\xE9t\xE9\n" => 'The file is not UTF-8 text.',
            \str_repeat('x', Import::MAX_BYTES + 1) => 'The file is too large.',
        ];
        foreach ($cases as $csv => $message) {
            try {
                Import::parse((string)$csv, $fields);
                $this->fail('taken: ' . $message);
            } catch (\InvalidArgumentException $e) {
                $this->assertSame($message, $e->getMessage());
            }
        }
    }

    public function testReturnPagesGoToTheObjectsPagesOrTheProjectsAddress(): void
    {
        $pages = ['list' => 'clist.php', 'view' => 'cview.php', 'edit' => 'cedit.php', 'add' => 'cadd.php'];
        $key = ['k_id' => '7 8'];
        $cases = [
            ['', $pages, $key, 'clist.php'],
            ['_LIST', $pages, $key, 'clist.php'],
            ['_list', $pages, $key, 'clist.php'],
            ['_VIEW', $pages, $key, 'cview.php?k_id=7%208'],
            ['_EDIT', $pages, $key, 'cedit.php?k_id=7%208'],
            ['_EDIT', $pages, [], 'clist.php'],          // the new record's key is not known
            ['_DELETE', $pages, $key, 'clist.php'],      // no delete page
            ['_ADD', $pages, $key, 'cadd.php'],
            ['_GRIDADD', $pages, $key, 'clist.php'],
            ['_LIST', [], $key, 'index.php'],
            ['orders/list.php?x=1', $pages, $key, 'orders/list.php?x=1'],
            ['https://example.com/a', $pages, $key, 'https://example.com/a'],
            ['javascript:alert(1)', $pages, $key, 'clist.php'],
            ['//evil.example/', $pages, $key, 'clist.php'],
            ["a\r\nLocation: x", $pages, $key, 'clist.php'],
            ['a b.php', $pages, $key, 'clist.php'],
        ];
        foreach ($cases as [$option, $objectPages, $recordKey, $expected]) {
            $this->assertSame($expected, ReturnPage::url($option, $objectPages, $recordKey, 'index.php'),
                \var_export($option, true));
        }
    }
}
