<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Db;
use Varnisto\Dialect;

/**
 * The databases the runtime's tests run on: a fresh SQLite file always, and the PostgreSQL and
 * MariaDB servers of the test environment (VARNISTO_PG_*, VARNISTO_MARIADB_*). A server that is
 * not configured skips its cases, unless VARNISTO_REQUIRE_SERVERS=1, which makes them fail.
 */
final class Databases
{
    public const ALL = ['sqlite', 'pgsql', 'mysql'];

    /** One data-provider row per database. */
    public static function provider(): array
    {
        return ['SQLite' => ['sqlite'], 'PostgreSQL' => ['pgsql'], 'MariaDB' => ['mysql']];
    }

    /** A connection to the database of this type, or the test is skipped (or failed). */
    public static function connect(string $type, TestCase $test): Db
    {
        $config = self::config($type, $test);
        return new Db(new \PDO($config['dsn'], $config['user'], $config['password']), Dialect::forType($type));
    }

    /** The config.php settings of an application on this database (skips or fails as connect()). */
    public static function config(string $type, TestCase $test): array
    {
        if ($type === 'sqlite') {
            return ['type' => 'sqlite', 'dsn' => 'sqlite::memory:', 'user' => null, 'password' => null,
                'schemas' => []];
        }
        $prefix = $type === 'pgsql' ? 'VARNISTO_PG_' : 'VARNISTO_MARIADB_';
        $host = getenv($prefix . 'HOST');
        if ($host === false || $host === '') {
            if (getenv('VARNISTO_REQUIRE_SERVERS') === '1') {
                $test->fail($prefix . 'HOST is not set but VARNISTO_REQUIRE_SERVERS=1');
            }
            $test->markTestSkipped($prefix . 'HOST is not set');
        }
        $port = (string)getenv($prefix . 'PORT');
        $database = (string)getenv($prefix . 'DATABASE');
        $dsn = $type === 'pgsql'
            ? "pgsql:host=$host;port=$port;dbname=$database"
            : "mysql:host=$host;port=$port;dbname=$database;charset=utf8mb4";
        return ['type' => $type, 'dsn' => $dsn, 'user' => (string)getenv($prefix . 'USER'),
            'password' => (string)getenv($prefix . 'PASSWORD'), 'schemas' => []];
    }

    /** A table name of this test run, so that parallel runs never meet. */
    public static function tableName(string $base): string
    {
        return 'vrt_' . getmypid() . '_' . $base;
    }

    /**
     * Creates the table $name afresh (an older one is dropped) with an integer key "id" and
     * $columns (column name => kind of type()), all of them nullable, and inserts $rows (lists in
     * that order, the id first).
     */
    public static function createTable(Db $db, string $type, string $name, array $columns, array $rows): void
    {
        $q = [$db->dialect(), 'quoteIdentifier'];
        $definitions = ['id ' . self::type($type, 'int') . ' PRIMARY KEY'];
        foreach ($columns as $column => $kind) {
            $definitions[] = $q((string)$column) . ' ' . self::type($type, $kind) . ' NULL';
        }
        self::dropTable($db, $name);
        $db->pdo()->exec('CREATE TABLE ' . $q($name) . ' (' . \implode(', ', $definitions) . ')');
        $insert = $db->pdo()->prepare('INSERT INTO ' . $q($name) . ' VALUES (' .
            \implode(', ', \array_fill(0, \count($columns) + 1, '?')) . ')');
        foreach ($rows as $row) {
            $insert->execute($row);
        }
    }

    public static function dropTable(Db $db, string $name): void
    {
        $db->pdo()->exec('DROP TABLE IF EXISTS ' . $db->dialect()->quoteIdentifier($name));
    }

    /** The column types of each database for the kinds the tests use. */
    public static function type(string $database, string $kind): string
    {
        $types = [
            'sqlite' => ['id' => 'INTEGER PRIMARY KEY AUTOINCREMENT', 'int' => 'INTEGER', 'text' => 'VARCHAR(60)',
                'bool' => 'BOOLEAN', 'date' => 'DATE', 'blob' => 'BLOB'],
            'pgsql' => ['id' => 'SERIAL PRIMARY KEY', 'int' => 'INTEGER', 'text' => 'VARCHAR(60)',
                'bool' => 'BOOLEAN', 'date' => 'DATE', 'blob' => 'BYTEA'],
            'mysql' => ['id' => 'INTEGER AUTO_INCREMENT PRIMARY KEY', 'int' => 'INTEGER', 'text' => 'VARCHAR(60)',
                'bool' => 'BOOLEAN', 'date' => 'DATE', 'blob' => 'LONGBLOB'],
        ];
        return $types[$database][$kind];
    }
}
