<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Db;

/**
 * A SQLite file's and a MariaDB or PostgreSQL server's connection are kept open between
 * requests; what a request reads must still be the database as it is now (a file replaced under
 * the same name, or written by another connection), an in-memory database is never shared, and
 * no request inherits another's open transaction or session settings.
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

    public static function servers(): array
    {
        return ['PostgreSQL' => ['pgsql'], 'MariaDB' => ['mysql']];
    }

    /** The server's own id of the session a connection talks to. */
    private static function sessionId(Db $db): string
    {
        $sql = $db->dialect()->name() === 'pgsql' ? 'SELECT pg_backend_pid()' : 'SELECT CONNECTION_ID()';
        return (string)$db->query($sql)->fetchColumn();
    }

    /** A table of this run on the server, made afresh; returns its quoted name. */
    private static function serverTable(array $config, string $type): string
    {
        $name = Databases::tableName('kept');
        $quoted = $type === 'pgsql' ? '"' . $name . '"' : '`' . $name . '`';
        $setup = new \PDO($config['dsn'], $config['user'], $config['password'], [\PDO::ATTR_ERRMODE => \PDO::ERRMODE_EXCEPTION]);
        $setup->exec("DROP TABLE IF EXISTS $quoted");
        $setup->exec("CREATE TABLE $quoted (v VARCHAR(20))" . ($type === 'mysql' ? ' ENGINE=InnoDB' : ''));
        return $quoted;
    }

    /**
     * A request that opened a transaction with its own BEGIN (which PDO does not roll back) and
     * ended without a commit, one whose transaction failed, and one that changed its session:
     * the next request gets the same server session, kept, with nothing of it left.
     *
     * @dataProvider servers
     */
    public function testAKeptConnectionIsResetForTheNextRequest(string $type): void
    {
        $pg = $type === 'pgsql';
        $config = ['persistent' => true] + ($pg ? ['schemas' => ['public']] : []) + Databases::config($type, $this);
        $table = self::serverTable($config, $type);
        try {
            $db = Db::connect($config);
            $session = self::sessionId($db);
            $timeout = $pg ? (string)$db->query('SHOW statement_timeout')->fetchColumn() : '';
            if ($pg) {
                // Outside a transaction, so that no rollback takes them back.
                $db->pdo()->exec("SET application_name = 'left over'");
                $db->pdo()->exec('SET statement_timeout = 12345');
                $db->pdo()->exec('CREATE TEMPORARY TABLE left_over (v integer)');
                $db->pdo()->exec('SET search_path TO pg_catalog, public');
            }
            $db->pdo()->exec('BEGIN');
            $db->query("INSERT INTO $table VALUES ('half written')");
            unset($db);

            $next = Db::connect($config);
            self::assertSame($session, self::sessionId($next), 'the connection is kept');
            self::assertFalse($next->pdo()->inTransaction());
            self::assertSame('0', (string)$next->query("SELECT COUNT(*) FROM $table")->fetchColumn());
            if ($pg) {
                self::assertSame('', (string)$next->query('SHOW application_name')->fetchColumn());
                self::assertSame('public', (string)$next->query('SHOW search_path')->fetchColumn());
                // The statement timeout of the connection's own settings is back.
                self::assertSame($timeout, (string)$next->query('SHOW statement_timeout')->fetchColumn());
                self::assertSame('0', (string)$next->query("SELECT COUNT(*) FROM pg_class WHERE relname = 'left_over'" .
                    ' AND relpersistence = \'t\'')->fetchColumn());
                // A transaction that failed is rolled back too.
                $next->pdo()->exec('BEGIN');
                try {
                    $next->query('SELECT no_such_column FROM ' . $table);
                } catch (\PDOException $e) {
                    // the transaction is now in error
                }
            }
            unset($next);

            $third = Db::connect($config);
            self::assertSame($session, self::sessionId($third));
            $third->query("INSERT INTO $table VALUES ('written')");
            self::assertSame('1', (string)$third->query("SELECT COUNT(*) FROM $table")->fetchColumn());
        } finally {
            (new \PDO($config['dsn'], $config['user'], $config['password']))->exec("DROP TABLE IF EXISTS $table");
        }
    }

    /**
     * The kept PostgreSQL connection's reset goes with the request's first statement: whatever
     * that statement is (plain text, which shares the reset's round trip, bound values, a
     * statement on the PDO itself, one that fails first, or one of a second connection of the
     * request sharing the kept one), it and every later one meet none of what the earlier
     * request left, and the plain one takes no round trip of its own.
     */
    public function testTheKeptSessionIsResetBeforeTheFirstStatementWhateverItIs(): void
    {
        $config = ['persistent' => true, 'schemas' => ['public']] + Databases::config('pgsql', $this);
        $leftOver = "SELECT current_setting('application_name') || '|' || current_setting('search_path') || '|' || " .
            "(SELECT COUNT(*) FROM pg_class WHERE relname = 'left_over' AND relpersistence = 't')";
        $clean = '|public|0';
        $cases = [
            'plain' => [fn(Db $db) => $db->query($leftOver)->fetchColumn(), 1],
            'bound' => [fn(Db $db) => $db->query($leftOver . ' WHERE ? = 1', [1])->fetchColumn(), 2],
            'on the PDO' => [fn(Db $db) => $db->pdo()->query($leftOver)->fetchColumn(), 1],
            'after a failed first' => [function (Db $db) use ($leftOver) {
                try {
                    $db->query('SELECT no_such_column FROM pg_class');
                    self::fail('the statement should fail');
                } catch (\PDOException $e) {
                    // the reset stays due
                }
                return $db->query($leftOver)->fetchColumn();
            }, 2],
            'on a shared connection' => [fn(Db $db) => Db::connect($config)->query($leftOver)->fetchColumn(), 1],
        ];
        foreach ($cases as $name => [$first, $statements]) {
            $db = Db::connect($config);
            $db->pdo()->exec("SET application_name = 'left over'");
            $db->pdo()->exec('CREATE TEMPORARY TABLE left_over (v integer)');
            $db->pdo()->exec('SET search_path TO pg_catalog, public');
            self::assertNotSame($clean, (string)$db->query($leftOver)->fetchColumn(), $name);
            unset($db);

            $next = Db::connect($config);
            $before = Db::$statements;
            self::assertSame($clean, (string)$first($next), $name);
            self::assertSame($statements, Db::$statements - $before, $name . ': statements run');
            self::assertSame($clean, (string)$next->query($leftOver)->fetchColumn(), $name . ': later');
            unset($next);
        }
    }

    /**
     * A second connection of the same request to the same database (a linked connection to it)
     * shares the kept one as it is: the first's transaction is not rolled back under it. With
     * "persistent" => false (PostgreSQL's default) every request opens a session of its own.
     *
     * @dataProvider servers
     */
    public function testAConnectionInUseIsNotResetAndPersistentFalseKeepsNone(string $type): void
    {
        $config = ['persistent' => true] + Databases::config($type, $this);
        $table = self::serverTable($config, $type);
        try {
            $main = Db::connect($config);
            $main->pdo()->beginTransaction();
            $main->query("INSERT INTO $table VALUES ('pending')");
            $link = Db::connect($config);
            self::assertTrue($main->pdo()->inTransaction());
            self::assertSame('1', (string)$link->query("SELECT COUNT(*) FROM $table")->fetchColumn());
            $main->pdo()->commit();
            unset($main, $link);

            foreach ([['persistent' => false] + $config, \array_diff_key($config, ['persistent' => 0])] as $own) {
                if ($type === 'mysql' && !\array_key_exists('persistent', $own)) {
                    continue; // kept by default
                }
                $first = Db::connect($own);
                $session = self::sessionId($first);
                unset($first);
                self::assertNotSame($session, self::sessionId(Db::connect($own)));
            }
        } finally {
            (new \PDO($config['dsn'], $config['user'], $config['password']))->exec("DROP TABLE IF EXISTS $table");
        }
    }

    /**
     * A linked PostgreSQL database is kept by its own "persistent", else not (its type's
     * default), and never when the main connection's "persistent" is false.
     */
    public function testALinkIsKeptByItsOwnSettingUnderTheMainOne(): void
    {
        $server = Databases::config('pgsql', $this);
        \preg_match('/host=([^;]+);port=(\d+);dbname=(.+)$/', $server['dsn'], $m);
        $link = ['type' => 'pgsql', 'host' => $m[1], 'port' => $m[2], 'database' => $m[3],
            'user' => $server['user'], 'password' => $server['password']];
        $main = self::config('sqlite::memory:');
        $sessions = static function (array $main, array $link): array {
            $ids = [];
            for ($request = 0; $request < 2; ++$request) {
                $ids[] = (string)(new \Varnisto\Connections($main + ['links' => ['other' => $link]], '/'))
                    ->get('other')->query('SELECT pg_backend_pid()')->fetchColumn();
            }
            return $ids;
        };
        foreach ([[[], [], false], [[], ['persistent' => true], true],
            [['persistent' => false], ['persistent' => true], false]] as [$mainOwn, $linkOwn, $kept]) {
            [$first, $second] = $sessions($mainOwn + $main, $linkOwn + $link);
            self::assertSame($kept, $first === $second, \json_encode([$mainOwn, $linkOwn]));
        }
    }
}
