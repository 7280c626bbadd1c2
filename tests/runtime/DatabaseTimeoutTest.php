<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Db;
use Varnisto\HttpError;

require_once __DIR__ . '/support/FreezingProxy.php';

/**
 * A database that stops answering once connected: every statement ends within config.php's
 * "timeout" and the page says "The database did not answer in time." (503), never waiting for
 * as long as the freeze lasts. A server is frozen by a proxy of the test's own (stopped with
 * SIGSTOP) or holds the statement behind another session's lock.
 */
final class DatabaseTimeoutTest extends TestCase
{
    private const TIMEOUT = 2;
    /**
     * The most a timed-out request may take: a kept connection's check and a new connect each
     * wait at most the limit and the read timeout's margin, and some slack.
     */
    private const BOUND = 2 * (self::TIMEOUT + 2) + 2;

    private array $cleanup = [];

    protected function setUp(): void
    {
        // The runtime logs the database's text; the test keeps it out of its output.
        \ini_set('error_log', '/dev/null');
    }

    protected function tearDown(): void
    {
        foreach (\array_reverse($this->cleanup) as $step) {
            $step();
        }
        // Db::connect set the read timeout of this process's later MySQL connections.
        \ini_restore('mysqlnd.net_read_timeout');
        \ini_restore('error_log');
    }

    private function proxy(string $type): FreezingProxy
    {
        $prefix = $type === 'pgsql' ? 'VARNISTO_PG_' : 'VARNISTO_MARIADB_';
        Databases::config($type, $this); // skips or fails without the server
        $proxy = new FreezingProxy((string)getenv($prefix . 'HOST'), (int)getenv($prefix . 'PORT'));
        $this->cleanup[] = [$proxy, 'stop'];
        return $proxy;
    }

    /** Runs $step and returns the HttpError it threw and the seconds it took. */
    private static function timed(callable $step): array
    {
        $start = \microtime(true);
        try {
            $step();
            $error = null;
        } catch (HttpError $e) {
            $error = $e;
        }
        return [$error, \microtime(true) - $start];
    }

    /** A MariaDB server frozen after the connect: the next statement ends at the read timeout. */
    public function testAFrozenMariaDbEndsTheStatementInTime(): void
    {
        $proxy = $this->proxy('mysql');
        $config = $proxy->config(Databases::config('mysql', $this) + ['timeout' => self::TIMEOUT]);
        $db = Db::connect($config);
        self::assertSame(1, (int)$db->query('SELECT 1')->fetchColumn());
        $proxy->freeze();
        [$error, $seconds] = self::timed(static fn() => $db->query('SELECT 2 FROM DUAL WHERE 1 = ?', [1]));
        self::assertInstanceOf(HttpError::class, $error);
        self::assertSame(HttpError::TIMEOUT, $error->getMessage());
        self::assertSame(503, $error->status());
        self::assertLessThan(self::BOUND, $seconds);
        self::assertGreaterThanOrEqual(self::TIMEOUT - 0.5, $seconds);
    }

    /** A statement the server holds behind another session's lock ends at the limit. */
    public static function lockedTables(): array
    {
        return ['PostgreSQL' => ['pgsql'], 'MariaDB' => ['mysql'], 'SQLite' => ['sqlite']];
    }

    /** @dataProvider lockedTables */
    public function testAStatementHeldByALockEndsInTime(string $type): void
    {
        [$config, $holder, $table] = $this->lockedTable($type);
        // A connection of its own, not one that PDO keeps for the other tests of this process
        // (the drivers pass over a setting they do not know).
        $config['dsn'] .= $type === 'mysql' ? ';varnisto_test=' . \bin2hex(\random_bytes(4)) : '';
        $db = Db::connect($config + ['timeout' => self::TIMEOUT]);
        $read = static fn() => $db->transaction(static fn(Db $db) =>
            $db->query('UPDATE ' . $table . ' SET v = v + 1 WHERE id = ?', [1]));
        [$error, $seconds] = self::timed($read);
        self::assertInstanceOf(HttpError::class, $error);
        self::assertSame(HttpError::TIMEOUT, $error->getMessage());
        self::assertLessThan(self::BOUND, $seconds);
        self::assertFalse($db->pdo()->inTransaction());
        unset($holder);
    }

    /**
     * The table "t" with one row, locked by another connection until the test ends: [config of
     * the database, the holding connection, the quoted table name].
     */
    private function lockedTable(string $type): array
    {
        if ($type === 'sqlite') {
            $file = \sys_get_temp_dir() . '/varnisto-timeout-' . \bin2hex(\random_bytes(6)) . '.db';
            $this->cleanup[] = static fn() => @\unlink($file);
            $holder = new \PDO('sqlite:' . $file);
            $holder->exec('CREATE TABLE t (id INTEGER PRIMARY KEY, v INTEGER)');
            $holder->exec('INSERT INTO t VALUES (1, 0)');
            $holder->exec('BEGIN EXCLUSIVE');
            return [['type' => 'sqlite', 'dsn' => 'sqlite:' . $file, 'user' => null, 'password' => null,
                'schemas' => []], $holder, '"t"'];
        }
        $config = Databases::config($type, $this);
        $holder = new \PDO($config['dsn'], $config['user'], $config['password'],
            [\PDO::ATTR_ERRMODE => \PDO::ERRMODE_EXCEPTION]);
        $name = Databases::tableName('timeout');
        $quoted = $type === 'pgsql' ? '"' . $name . '"' : '`' . $name . '`';
        $holder->exec('DROP TABLE IF EXISTS ' . $quoted);
        $holder->exec('CREATE TABLE ' . $quoted . ' (id INTEGER PRIMARY KEY, v INTEGER)');
        $holder->exec('INSERT INTO ' . $quoted . ' VALUES (1, 0)');
        $this->cleanup[] = static function () use ($holder, $quoted, $type) {
            if ($type === 'mysql') {
                $holder->exec('UNLOCK TABLES');
            } elseif ($holder->inTransaction()) {
                $holder->rollBack();
            }
            $holder->exec('DROP TABLE ' . $quoted);
        };
        if ($type === 'pgsql') {
            $holder->beginTransaction();
            $holder->exec('LOCK TABLE ' . $quoted . ' IN ACCESS EXCLUSIVE MODE');
        } else {
            $holder->exec('LOCK TABLES ' . $quoted . ' WRITE');
        }
        return [$config, $holder, $quoted];
    }

    /**
     * A list page whose table another session holds, and one whose server froze after the
     * page was first served: each answers within the bound, in the layout, with a fixed
     * sentence; the held one with the time-out sentence.
     *
     * @dataProvider servers
     */
    public function testAPageOfAFrozenDatabaseAnswersInTime(string $type): void
    {
        [$config, $holder, $table] = $this->lockedTable($type);
        $proxy = $this->proxy($type);
        $fields = [['name' => 'id', 'kind' => 'int', 'key' => true, 'nullable' => false],
            ['name' => 'v', 'kind' => 'int']];
        $name = \trim($table, '"`');
        $app = AppFixture::create($proxy->config($config) + ['timeout' => self::TIMEOUT],
            ['t' => ['name' => $name, 'key' => ['id'], 'fields' => $fields]]);
        $this->cleanup[] = [$app, 'remove'];
        $server = new HttpServer($app->root);
        $this->cleanup[] = [$server, 'stop'];

        [$held, $seconds] = self::timedGet($server, 'tlist.php');
        self::assertSame(503, $held['status'], $held['body']);
        self::assertStringContainsString('The database did not answer in time.', $held['body']);
        self::assertStringContainsString('card-danger', $held['body']);
        self::assertLessThan(self::BOUND, $seconds);

        $type === 'mysql' ? $holder->exec('UNLOCK TABLES') : $holder->rollBack();
        $again = self::servedAgain($server, 'tlist.php');
        self::assertSame(200, $again['status'], (string)@file_get_contents($server->errorLog));
        $proxy->freeze();
        [$frozen, $seconds] = self::timedGet($server, 'tlist.php');
        self::assertContains($frozen['status'], [500, 503], $frozen['body']);
        self::assertMatchesRegularExpression('/did not answer in time|Cannot connect to the database/',
            $frozen['body']);
        self::assertLessThan(self::BOUND, $seconds);
    }

    public static function servers(): array
    {
        return ['PostgreSQL' => ['pgsql'], 'MariaDB' => ['mysql']];
    }

    /**
     * The page once the lock is gone. On a loaded machine (servers creating and dropping the
     * databases of tests side by side) a new connection through the proxy may itself take
     * longer than the short limit, and that request rightly fails: the page is asked again for
     * up to 40 s; a failure shows what the runtime logged of the database's answers.
     */
    private static function servedAgain(HttpServer $server, string $path): array
    {
        $deadline = \microtime(true) + 40;
        while (true) {
            $response = $server->get($path);
            if ($response['status'] === 200 || \microtime(true) > $deadline) {
                return $response;
            }
            \usleep(500000);
        }
    }

    private static function timedGet(HttpServer $server, string $path): array
    {
        $start = \microtime(true);
        $response = $server->get($path);
        return [$response, \microtime(true) - $start];
    }
}
