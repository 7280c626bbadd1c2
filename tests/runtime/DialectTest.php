<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Db;
use Varnisto\Dialect;
use Varnisto\Table;

/** Quoting, paging, case-folding search and booleans, in SQL text and on the real databases. */
final class DialectTest extends TestCase
{
    /** Identifiers that break unquoted or badly quoted SQL. */
    private const HOSTILE = ['quote' => 'a"b', 'backtick' => 'a`b', 'bracket' => 'x]y', 'reserved' => 'select',
        'non-ascii' => 'nämé', 'space and semicolon' => 'a b;--'];

    public static function quotingCases(): array
    {
        return [
            'sqlite quote' => ['sqlite', 'a"b', '"a""b"'],
            'sqlite backtick' => ['sqlite', 'a`b', '"a`b"'],
            'mysql backtick' => ['mysql', 'a`b', '`a``b`'],
            'mysql quote' => ['mysql', 'a"b', '`a"b`'],
            'pgsql quote' => ['pgsql', 'a"b', '"a""b"'],
            'pgsql reserved' => ['pgsql', 'select', '"select"'],
            'sqlsrv bracket' => ['sqlsrv', ']', '[]]]'],
            'sqlsrv open bracket' => ['sqlsrv', '[a', '[[a]'],
            'sqlsrv non-ascii' => ['sqlsrv', 'nämé', '[nämé]'],
        ];
    }

    /** @dataProvider quotingCases */
    public function testQuotesIdentifiers(string $type, string $name, string $expected): void
    {
        self::assertSame($expected, Dialect::forType($type)->quoteIdentifier($name));
    }

    public function testRefusesIdentifiersNoQuotingCarries(): void
    {
        foreach (['sqlite', 'mysql', 'pgsql', 'sqlsrv'] as $type) {
            foreach (["a\0b", ''] as $name) {
                try {
                    Dialect::forType($type)->quoteIdentifier($name);
                    self::fail("$type quoted an identifier it cannot carry");
                } catch (\LogicException $e) {
                    self::assertInstanceOf(\LogicException::class, $e);
                }
            }
        }
    }

    public function testSqlServerPagesWithOffsetFetchAndAnOrder(): void
    {
        $dialect = Dialect::forType('sqlsrv');
        self::assertSame('SELECT a FROM t ORDER BY (SELECT NULL) OFFSET 40 ROWS FETCH NEXT 20 ROWS ONLY',
            $dialect->page('SELECT a FROM t', '', 20, 40));
        self::assertSame('SELECT a FROM t ORDER BY [a] OFFSET 0 ROWS FETCH NEXT 5 ROWS ONLY',
            $dialect->page('SELECT a FROM t', 'ORDER BY [a]', 5, -3));
    }

    public static function likeEscapes(): array
    {
        return [
            'percent' => ['50%', '50!%'],
            'underscore' => ['a_b', 'a!_b'],
            'escape character' => ['x!y', 'x!!y'],
            'all of them' => ['!%_', '!!!%!_'],
            'plain' => ['plain', 'plain'],
        ];
    }

    /** @dataProvider likeEscapes */
    public function testEscapesLikeWildcards(string $text, string $expected): void
    {
        self::assertSame($expected, Dialect::escapeLike($text));
    }

    /**
     * The same rows through every database: hostile names quoted, pages cut where they should,
     * the search folding case (also beyond ASCII) and taking wildcards literally, booleans
     * written and read back.
     *
     * @dataProvider \Varnisto\Tests\Databases::provider
     */
    public function testOnTheDatabase(string $type): void
    {
        $db = Databases::connect($type, $this);
        $table = $this->createHostileTable($db, $type);
        try {
            $this->checkRoundTrip($table);
            $this->checkPaging($table);
            $this->checkSearch($table, $type);
            $this->checkBooleans($table);
        } finally {
            $db->query('DROP TABLE ' . $table->quotedName());
        }
    }

    /**
     * PostgreSQL sorts a page of many rows found (no index for the order, no statistics yet)
     * without the count's column: were the count beside the row's own columns, every row found
     * would carry it through the sort, which made such a page take twice as long as the page and
     * the count apart. The page and its count stay right.
     */
    public function testPostgreSqlSortsThePageWithoutItsCount(): void
    {
        $db = Databases::connect('pgsql', $this);
        $name = Databases::tableName('counted_page');
        $q = $db->dialect()->quoteIdentifier($name);
        $db->pdo()->exec('DROP TABLE IF EXISTS ' . $q);
        $db->pdo()->exec('CREATE TABLE ' . $q . ' (id integer PRIMARY KEY, name text) ' .
            'WITH (autovacuum_enabled = false)');
        $db->pdo()->exec('INSERT INTO ' . $q . " SELECT i, 'name ' || (i * 7919 % 500) FROM generate_series(1, 500) i");
        try {
            $fields = array_map([AppFixture::class, 'field'], [['name' => 'id', 'kind' => 'int'],
                ['name' => 'name', 'kind' => 'text']]);
            $table = new Table($db, ['name' => $name, 'key' => ['id'], 'fields' => $fields]);
            $order = $table->orderBy($table->field('name'), 'DESC', []);
            [$where, $values] = $table->searchWhere('name', [$table->field('name')]);
            $sql = $db->dialect()->countedPage('SELECT "id", "name"', ' FROM ' . $table->quotedName() .
                $table->filtered($where), $order, 20, 100);
            $statement = $db->pdo()->prepare('EXPLAIN (VERBOSE, FORMAT JSON) ' . $sql);
            $statement->execute(array_merge($values, $values));
            $sorts = self::planNodes(json_decode((string)$statement->fetchColumn(), true)[0]['Plan'], 'Sort');
            self::assertNotEmpty($sorts, 'the page is sorted');
            foreach ($sorts as $sort) {
                self::assertSame([], preg_grep('/\$\d/', $sort['Output']), 'the sort carries only the rows\' columns');
            }
            [$rows, $total] = $table->selectCounted($fields, $where, $values, $order, 20, 100);
            $expected = $db->pdo()->query('SELECT id FROM ' . $q . ' ORDER BY name DESC, id ASC LIMIT 20 OFFSET 100')
                ->fetchAll(\PDO::FETCH_COLUMN);
            self::assertSame(array_map('intval', $expected), array_map('intval', array_column($rows, 'id')));
            self::assertSame(500, $total);
        } finally {
            $db->pdo()->exec('DROP TABLE IF EXISTS ' . $q);
        }
    }

    /**
     * SQLite reads a signed-in user with its level's rights without building a transient index
     * over the permission table on every request (without statistics it expects many users of
     * the name), and uses an index of the level column where there is one; the rights found
     * stay the same.
     */
    public function testSqliteReadsAUserWithItsRightsWithoutIndexingThePermissions(): void
    {
        $db = Databases::connect('sqlite', $this);
        $db->pdo()->exec('CREATE TABLE users (login varchar(40), pwd varchar(255), lvl integer)');
        $db->pdo()->exec('CREATE TABLE perms (obj varchar(80), lvl_id integer, mask integer)');
        $db->pdo()->exec("INSERT INTO users VALUES ('sam', 'pw', 1), ('ann', 'pw', 2)");
        $insert = $db->pdo()->prepare('INSERT INTO perms VALUES (?, ?, ?)');
        foreach (range(1, 200) as $n) {
            $insert->execute(['table' . $n, $n % 4, $n % 4 === 1 ? 8 : 0]);
        }
        $users = new \Varnisto\UserTable($db, ['userTable' => ['table' => 'users', 'login' => 'login',
            'password' => 'pwd', 'level' => 'lvl']]);
        $dynamic = ['table' => 'perms', 'nameField' => 'obj', 'levelField' => 'lvl_id', 'maskField' => 'mask'];
        $plan = fn() => implode(' | ', $db->pdo()->query('EXPLAIN QUERY PLAN ' .
            str_replace('?', "'sam'", $users->withRightsStatement($dynamic)))->fetchAll(\PDO::FETCH_COLUMN, 3));

        self::assertStringNotContainsString('AUTOMATIC', $plan());
        [$row, $masks] = $users->findWithRights('sam', $dynamic);
        self::assertSame('sam', $row['login']);
        self::assertCount(50, $masks);
        self::assertSame([8], array_values(array_unique($masks)));

        $db->pdo()->exec('CREATE INDEX perms_level ON perms (lvl_id)');
        self::assertStringContainsString('USING INDEX perms_level', $plan());
        self::assertSame([$row, $masks], $users->findWithRights('sam', $dynamic));
    }

    /** The nodes of this type in a plan of EXPLAIN's JSON, the plan's own among them. */
    private static function planNodes(array $plan, string $type): array
    {
        $nodes = ($plan['Node Type'] ?? '') === $type ? [$plan] : [];
        foreach ($plan['Plans'] ?? [] as $child) {
            $nodes = array_merge($nodes, self::planNodes($child, $type));
        }
        return $nodes;
    }

    private function createHostileTable(Db $db, string $type): Table
    {
        $d = $db->dialect();
        $name = Databases::tableName('dialect a"b`c]');
        $columns = [$d->quoteIdentifier('id') . ' ' . Databases::type($type, 'id')];
        $fields = [['name' => 'id', 'kind' => 'int']];
        foreach (self::HOSTILE as $column) {
            $columns[] = $d->quoteIdentifier($column) . ' ' . Databases::type($type, 'text');
            $fields[] = ['name' => $column, 'kind' => 'text'];
        }
        $columns[] = $d->quoteIdentifier('flag') . ' ' . Databases::type($type, 'bool');
        $fields[] = ['name' => 'flag', 'kind' => 'bool'];
        $columns[] = $d->quoteIdentifier('n') . ' ' . Databases::type($type, 'int');
        $fields[] = ['name' => 'n', 'kind' => 'int'];
        $db->query('DROP TABLE IF EXISTS ' . $d->quoteIdentifier($name));
        $db->query('CREATE TABLE ' . $d->quoteIdentifier($name) . ' (' . implode(', ', $columns) . ')');
        $fields = array_map([AppFixture::class, 'field'], $fields);
        $table = new Table($db, ['name' => $name, 'key' => ['id'], 'fields' => $fields]);
        $texts = ['Émile', 'ÉCOLE', 'bob', 'Carol 50%', '500', 'x_y', 'xzy'];
        foreach ($texts as $i => $text) {
            $row = ['flag' => $i % 2 === 0, 'n' => $i + 1];
            foreach (self::HOSTILE as $column) {
                $row[$column] = $text;
            }
            $table->insert($row);
        }
        return $table;
    }

    private function checkRoundTrip(Table $table): void
    {
        $rows = $table->select($table->fields(), '', [], $table->orderBy(null, 'ASC', []), 100, 0);
        self::assertCount(7, $rows);
        foreach (self::HOSTILE as $label => $column) {
            self::assertSame('Émile', $rows[0][$column], "column $label");
        }
    }

    private function checkPaging(Table $table): void
    {
        $n = $table->field('n');
        $page = fn(int $limit, int $offset) => array_map('intval', array_column(
            $table->select([$n], '', [], $table->orderBy($n, 'DESC', []), $limit, $offset), 'n'));
        self::assertSame([7, 6, 5], $page(3, 0));
        self::assertSame([4, 3, 2], $page(3, 3));
        self::assertSame([1], $page(3, 6));
        self::assertSame([], $page(3, 9));
        // The page with its count in one statement; the search's values are bound for both parts.
        $field = $table->field(array_values(self::HOSTILE)[0]);
        [$where, $values] = $table->searchWhere('xzy x_y', [$field]);
        $order = $table->orderBy($n, 'DESC', []);
        [$rows, $total] = $table->selectCounted([$n], $where, $values, $order, 1, 1);
        self::assertSame([[6, 2]], [[(int)$rows[0]['n'], $total]]);
        self::assertSame([[], null], $table->selectCounted([$n], $where, $values, $order, 1, 2));
        self::assertSame(7, $table->selectCounted([$n], '', [], $order, 3, 6)[1]);
    }

    private function checkSearch(Table $table, string $type): void
    {
        $text = $table->field('a"b');
        $found = function (string $search) use ($table, $text): array {
            [$where, $values] = $table->searchWhere($search, [$text, $table->field('select')]);
            $rows = $table->select([$text], $where, $values, $table->orderBy($text, 'ASC', []), 100, 0);
            return array_column($rows, 'a"b');
        };
        self::assertSame(['Émile'], $found('émile'), 'non-ASCII folded');
        self::assertSame(['ÉCOLE'], $found('école'), 'upper-case data found by lower-case text');
        self::assertSame(['bob'], $found('BOB'), 'ASCII folded');
        self::assertSame(['Carol 50%'], $found('50%'), 'percent taken literally');
        self::assertSame(['x_y'], $found('x_y'), 'underscore taken literally');
        self::assertSame(['bob', 'xzy'], $found('bo  xz'), 'words OR-ed');
        [$where, $values] = $table->searchWhere('', [$text]);
        self::assertSame(['', []], [$where, $values], 'empty search filters nothing');
        [$where, $values] = $table->searchWhere('7', [$table->field('n')]);
        self::assertCount(1, $table->select([$text], $where, $values, '', 10, 0),
            "$type: number column searched as text");
    }

    private function checkBooleans(Table $table): void
    {
        $d = $table->db()->dialect();
        $id = $table->field('id');
        $flag = $table->field('flag');
        $rows = $table->select([$id, $flag], '', [], $table->orderBy($id, 'ASC', []), 2, 0);
        self::assertSame([true, false], [$d->readBool($rows[0]['flag']), $d->readBool($rows[1]['flag'])]);
        $table->update(['flag' => false], ['id' => (string)$rows[0]['id']]);
        $table->update(['flag' => true], ['id' => (string)$rows[1]['id']]);
        $rows = $table->select([$id, $flag], '', [], $table->orderBy($id, 'ASC', []), 2, 0);
        self::assertSame([false, true], [$d->readBool($rows[0]['flag']), $d->readBool($rows[1]['flag'])]);
    }
}
