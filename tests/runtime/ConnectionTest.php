<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Db;

/**
 * A SQLite file's and a MariaDB server's connection are kept open between requests; what a
 * request reads must still be the database as it is now (a file replaced under the same name,
 * or written by another connection), an in-memory database is never shared, and no request
 * inherits another's open transaction.
 */
final class ConnectionTest extends TestCase
{
    private string $folder;

    protected function setUp(): void
    {
        $this->folder = \sys_get_temp_dir() . '/varnisto-connection-' . \bin2hex(\random_bytes(6));
        \mkdir($this->folder);
    }

    protected function tearDown(): void
    {
        foreach (\glob($this->folder . '/*') ?: [] as $file) {
            \unlink($file);
        }
        \rmdir($this->folder);
    }

    private static function config(string $dsn): array
    {
        return ['type' => 'sqlite', 'dsn' => $dsn, 'user' => null, 'password' => null, 'schemas' => []];
    }

    private static function makeFile(string $file, string $value): void
    {
        $pdo = new \PDO('sqlite:' . $file);
        $pdo->exec('CREATE TABLE t (v TEXT)');
        $pdo->exec("INSERT INTO t VALUES ('" . $value . "')");
    }

    private static function read(string $dsn): array
    {
        return Db::connect(self::config($dsn))->query('SELECT v FROM t ORDER BY v')->fetchAll(\PDO::FETCH_COLUMN);
    }

    public function testReadsTheFileAsItIsNow(): void
    {
        $file = $this->folder . '/app.db';
        self::makeFile($file, 'first');
        self::assertSame(['first'], self::read('sqlite:' . $file));

        // Another connection writes: the kept connection sees it.
        (new \PDO('sqlite:' . $file))->exec("INSERT INTO t VALUES ('second')");
        self::assertSame(['first', 'second'], self::read('sqlite:' . $file));

        // The file is replaced under its name (a new copy deployed): the new file is read. The
        // old one stays open meanwhile, so the new file cannot take its inode.
        $replacement = $this->folder . '/new.db';
        self::makeFile($replacement, 'replaced');
        \rename($replacement, $file);
        self::assertSame(['replaced'], self::read('sqlite:' . $file));
    }

    public function testNeverSharesAnInMemoryDatabase(): void
    {
        $first = Db::connect(self::config('sqlite::memory:'));
        $first->query('CREATE TABLE t (v TEXT)');
        $second = Db::connect(self::config('sqlite::memory:'));
        $this->expectException(\PDOException::class);
        $second->query('SELECT v FROM t');
    }

    public function testAFailedRequestLeavesNoTransactionOpen(): void
    {
        $file = $this->folder . '/app.db';
        self::makeFile($file, 'kept');
        $db = Db::connect(self::config('sqlite:' . $file));
        $db->pdo()->beginTransaction();
        $db->query("INSERT INTO t VALUES ('half written')");
        // The request ends without a commit: its objects go.
        unset($db);
        self::assertSame(['kept'], self::read('sqlite:' . $file));
        // And another writer is not locked out by it.
        (new \PDO('sqlite:' . $file, null, null, [\PDO::ATTR_TIMEOUT => 1]))->exec("INSERT INTO t VALUES ('later')");
        self::assertSame(['kept', 'later'], self::read('sqlite:' . $file));
    }

    /** The MariaDB connection is kept too: the next request meets no transaction left open. */
    public function testAKeptServerConnectionStartsClean(): void
    {
        $config = Databases::config('mysql', $this);
        $table = '`' . Databases::tableName('connection') . '`';
        $setup = new \PDO($config['dsn'], $config['user'], $config['password'],
            [\PDO::ATTR_ERRMODE => \PDO::ERRMODE_EXCEPTION]);
        $setup->exec("DROP TABLE IF EXISTS $table");
        $setup->exec("CREATE TABLE $table (v VARCHAR(20)) ENGINE=InnoDB");
        try {
            $db = Db::connect($config);
            $connection = $db->query('SELECT CONNECTION_ID()')->fetchColumn();
            $db->pdo()->beginTransaction();
            $db->query("INSERT INTO $table VALUES ('half written')");
            unset($db);
            $next = Db::connect($config);
            // The same server connection, kept, with the other request's insert rolled back.
            self::assertSame($connection, $next->query('SELECT CONNECTION_ID()')->fetchColumn());
            self::assertFalse($next->pdo()->inTransaction());
            self::assertSame('0', (string)$next->query("SELECT COUNT(*) FROM $table")->fetchColumn());
            self::assertSame('0', (string)$next->query('SELECT @@in_transaction')->fetchColumn());
        } finally {
            $setup->exec("DROP TABLE IF EXISTS $table");
        }
    }
}
