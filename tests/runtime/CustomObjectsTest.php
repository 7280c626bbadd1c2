<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\CustomSql;
use Varnisto\Table;

/**
 * Custom views read as derived tables, custom fields selected by their expression, and custom
 * file pages with and without the layout.
 */
final class CustomObjectsTest extends TestCase
{
    public static function databases(): array
    {
        return Databases::provider();
    }

    private static function field(array $field): array
    {
        return AppFixture::field($field);
    }

    /**
     * Catches the statement not wrapped (a join that pages or sorts wrong), paging or search
     * applied inside the project's SQL, a custom field selected as a column, and a second
     * statement let through.
     * @dataProvider databases
     */
    public function testDerivedTableWithCustomFields(string $type): void
    {
        $db = Databases::connect($type, $this);
        $a = Databases::tableName('cv_a');
        $b = Databases::tableName('cv_b');
        $qa = $db->dialect()->quoteIdentifier($a);
        $qb = $db->dialect()->quoteIdentifier($b);
        $db->query("DROP TABLE IF EXISTS $qb");
        $db->query("DROP TABLE IF EXISTS $qa");
        $db->query("CREATE TABLE $qa (id INTEGER PRIMARY KEY, name VARCHAR(40))");
        $db->query("CREATE TABLE $qb (id INTEGER PRIMARY KEY, a_id INTEGER, amount INTEGER)");
        $db->query("INSERT INTO $qa (id, name) VALUES (1, 'Ann'), (2, 'Bo'), (3, 'Cy')");
        $db->query("INSERT INTO $qb (id, a_id, amount) VALUES (10, 1, 5), (11, 1, 7), (12, 2, 1), (13, 3, 4)");
        try {
            $object = ['name' => 'cv', 'key' => ['id'],
                'customViewSql' => "SELECT o.id, c.name, o.amount FROM $qa c INNER JOIN $qb o ON o.a_id = c.id;",
                'fields' => [self::field(['name' => 'id', 'kind' => 'int']),
                    self::field(['name' => 'name', 'quickSearch' => true]),
                    self::field(['name' => 'amount', 'kind' => 'int', 'aggregate' => 'TOTAL']),
                    self::field(['name' => 'doubled', 'kind' => 'int', 'expression' => 'amount * 2']),
                    self::field(['name' => 'loud', 'expression' => 'UPPER(name)'])]];
            $table = new Table($db, $object);
            $fields = $table->fields();
            $doubled = $table->field('doubled');
            // Sorted by the custom field, descending, second page of two.
            [$rows, $count] = $table->selectCounted($fields, '', [], $table->orderBy($doubled, 'DESC', []), 2, 2);
            self::assertSame(4, $count);
            self::assertSame([['13', 'Cy', '8', 'CY'], ['12', 'Bo', '2', 'BO']], self::pairs($rows));
            // Quick search on a column of the view and on a custom field; the aggregate outside.
            [$where, $values] = $table->searchWhere('ann', [$table->field('name')]);
            [$found, $totals] = $table->countAndAggregates($where, $values, [$table->field('amount')]);
            self::assertSame([2, 12], [$found, (int)$totals['amount']]);
            [$where, $values] = $table->searchWhere('CY', [$table->field('loud')]);
            self::assertSame(1, $table->countAndAggregates($where, $values, [])[0]);
            self::assertSame('Bo', $table->find($fields, ['id' => '12'])['name']);

            foreach (["SELECT id FROM $qa; DELETE FROM $qa", "SELECT id FROM $qa /* x */ ;; ; SELECT 1"] as $sql) {
                try {
                    (new Table($db, ['customViewSql' => $sql] + $object))->countAndAggregates('', [], []);
                    self::fail('a second statement was run: ' . $sql);
                } catch (\LogicException $e) {
                    self::assertStringContainsString('more than one statement', $e->getMessage());
                }
            }
            self::assertSame(3, (int)$db->query("SELECT COUNT(*) FROM $qa")->fetchColumn(), 'nothing deleted');
            // A semicolon in a literal or a comment is no second statement.
            $literal = new Table($db, ['customViewSql' => "SELECT id, ';' AS name -- ; not a statement\nFROM $qa"]
                + $object);
            self::assertSame(3, $literal->countAndAggregates('', [], [])[0]);
        } finally {
            $db->query("DROP TABLE $qb");
            $db->query("DROP TABLE $qa");
        }
    }

    private static function pairs(array $rows): array
    {
        return array_map(static fn($r) => [(string)$r['id'], (string)$r['name'], (string)$r['doubled'],
            (string)$r['loud']], $rows);
    }

    public function testSecondStatementCases(): void
    {
        $cases = [
            ['SELECT 1;', true], ['SELECT 1 ;; ', true], ["SELECT 'a;b'", true], ['SELECT "a;b" FROM t', true],
            ["SELECT 1 -- ;\n", true], ['SELECT 1 /* ; */', true], ["SELECT 'it''s;'", true],
            ['SELECT 1; SELECT 2', false], ["SELECT ';' ; DROP TABLE t", false], ['', false], [' ; ', false],
        ];
        foreach ($cases as [$sql, $accepted]) {
            try {
                CustomSql::single($sql);
                self::assertTrue($accepted, 'accepted: ' . $sql);
            } catch (\LogicException $e) {
                self::assertFalse($accepted, 'refused: ' . $sql);
            }
        }
    }

    /**
     * Over HTTP on an SQLite file: the custom field shows its value on list and view pages, is no
     * control of the edit page, and a forged post carrying it writes only the real column; the
     * custom file page inside the layout and alone.
     */
    public function testPagesOverHttp(): void
    {
        $file = sys_get_temp_dir() . '/varnisto-custom-' . bin2hex(random_bytes(4)) . '.db';
        $pdo = new \PDO('sqlite:' . $file);
        $pdo->exec('CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)');
        $pdo->exec("INSERT INTO items VALUES (1, 'apple'), (2, 'pear')");
        $app = AppFixture::create(['type' => 'sqlite', 'dsn' => 'sqlite:' . $file, 'user' => null, 'password' => null,
            'schemas' => []], ['items' => ['name' => 'items', 'key' => ['id'], 'fields' => [
                ['name' => 'id', 'kind' => 'int', 'readOnly' => true, 'add' => false, 'edit' => false],
                ['name' => 'name'],
                ['name' => 'shout', 'expression' => "UPPER(name) || '!'", 'add' => true, 'edit' => true],
            ]]]);
        mkdir($app->root . '/pages');
        foreach ([['about', true, 1], ['plain', false, 0]] as [$name, $layout, $depth]) {
            $page = ($depth ? 'pages/' : '') . $name . '.php';
            $app->writeArray('meta/' . $name . '.php', ['name' => $name, 'type' => 'CUSTOMFILE',
                'caption' => 'Caption of ' . $name, 'includeFiles' => $layout, 'depth' => $depth,
                'content' => 'events/' . $name . '_custom.php', 'pages' => ['custom' => $page], 'fields' => []]);
            file_put_contents($app->root . '/events/' . $name . '_custom.php', AppFixture::GUARD .
                "return static function (\$app, \$request) { echo '<p id=\"c\">Hello from $name</p>'; };\n");
            file_put_contents($app->root . '/' . $page, "<?php\nrequire __DIR__ . '/" . str_repeat('../', $depth) .
                "lib/bootstrap.php';\n\\Varnisto\\run('custom', '$name', []);\n");
        }
        $server = new HttpServer($app->root);
        try {
            $list = $server->get('itemslist.php')['body'];
            self::assertStringContainsString('APPLE!', $list);
            self::assertStringContainsString('PEAR!', $server->get('itemsview.php?k_id=2')['body']);
            $edit = $server->get('itemsedit.php?k_id=1')['body'];
            self::assertStringNotContainsString('x_shout', $edit);
            self::assertStringNotContainsString('x_shout', $server->get('itemsadd.php')['body']);
            self::assertSame(1, preg_match('/name="token" value="([0-9a-f]{64})"/', $edit, $m));
            $posted = $server->post('itemsedit.php', ['token' => $m[1], 'k_id' => '1', 'x_name' => 'plum',
                'x_shout' => 'FORGED']);
            self::assertSame(303, $posted['status'], $posted['body']);
            self::assertSame([['1', 'plum'], ['2', 'pear']], array_map(static fn($r) => [(string)$r[0], $r[1]],
                $pdo->query('SELECT id, name FROM items ORDER BY id')->fetchAll(\PDO::FETCH_NUM)));

            $about = $server->get('pages/about.php');
            self::assertSame(200, $about['status']);
            self::assertStringContainsString('<base href="../">', $about['body']);
            self::assertStringContainsString('Caption of about', $about['body']);
            self::assertStringContainsString('<p id="c">Hello from about</p>', $about['body']);
            self::assertStringContainsString('class="main-sidebar', $about['body']);
            $plain = $server->get('plain.php');
            self::assertSame('<p id="c">Hello from plain</p>', $plain['body']);
        } finally {
            $server->stop();
            $app->remove();
            @unlink($file);
        }
    }
}
