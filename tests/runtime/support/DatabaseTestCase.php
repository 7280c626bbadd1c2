<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Db;
use Varnisto\Dialect;

/**
 * A test on the three databases with tables of its own: a SQLite file of its own (the servers
 * as Databases gives them), its tables made anew, and everything it made removed again when it
 * ends, the last made first.
 */
abstract class DatabaseTestCase extends TestCase
{
    private array $cleanup = [];

    protected function tearDown(): void
    {
        foreach (array_reverse($this->cleanup) as $step) {
            $step();
        }
        $this->cleanup = [];
    }

    /** Runs $step when the test ends. */
    protected function atEnd(callable $step): void
    {
        $this->cleanup[] = $step;
    }

    /** The config.php settings of an application on the database; on SQLite a file of the test's own. */
    protected function config(string $type): array
    {
        if ($type !== 'sqlite') {
            return Databases::config($type, $this);
        }
        $file = sys_get_temp_dir() . '/varnisto-' . (new \ReflectionClass($this))->getShortName() . '-' .
            bin2hex(random_bytes(6)) . '.db';
        $this->atEnd(static fn() => @unlink($file));
        return ['type' => 'sqlite', 'dsn' => 'sqlite:' . $file, 'user' => null, 'password' => null, 'schemas' => []];
    }

    /**
     * The application's settings and a connection on the database, with the tables made anew as
     * createTables makes them: [config, db, their quoted names].
     */
    protected function openTables(string $type, array $tables): array
    {
        $config = $this->config($type);
        $db = self::connect($config);
        return [$config, $db, $this->createTables($db, $type, $tables)];
    }

    protected static function connect(array $config): Db
    {
        return new Db(new \PDO($config['dsn'], $config['user'], $config['password']),
            Dialect::forType($config['type']));
    }

    /**
     * The tables (name => column list after the key column "id") made anew, in their order, and
     * dropped when the test ends; their quoted names, in the same order.
     */
    protected function createTables(Db $db, string $type, array $tables): array
    {
        $quoted = array_map(static fn(string $name) => $db->dialect()->quoteIdentifier($name), array_keys($tables));
        foreach (array_reverse($quoted) as $table) {
            $db->query("DROP TABLE IF EXISTS $table");
        }
        foreach (array_values($tables) as $i => $columns) {
            $db->query("CREATE TABLE {$quoted[$i]} (id " . Databases::type($type, 'id') . ", $columns)");
        }
        $this->atEnd(static function () use ($db, $quoted) {
            foreach (array_reverse($quoted) as $table) {
                $db->query("DROP TABLE $table");
            }
        });
        return $quoted;
    }

    /** The application of these objects, removed when the test ends. */
    protected function app(array $config, array $objects, array $app = []): AppFixture
    {
        $fixture = AppFixture::create($config, $objects, $app);
        $this->atEnd(static fn() => $fixture->remove());
        return $fixture;
    }

    /** php -S serving the application, stopped when the test ends. */
    protected function serve(AppFixture $app): HttpServer
    {
        $server = new HttpServer($app->root);
        $this->atEnd(static fn() => $server->stop());
        return $server;
    }

    /** Signs in through the application's login page (login.php) with the user's name and password. */
    protected function signIn(HttpServer $server, string $name, string $password): void
    {
        $form = $server->get('login.php');
        preg_match('/name="token" value="([0-9a-f]+)"/', $form['body'], $m);
        self::assertSame(303, $server->post('login.php', ['token' => $m[1] ?? '', 'username' => $name,
            'password' => $password])['status'], $name);
    }

    /** A lookup description on $table's "id", showing "name", with the given entries changed. */
    protected static function lookup(string $table, array $changes = []): array
    {
        return $changes + ['table' => $table, 'schema' => '', 'link' => 'id', 'linkKind' => 'int',
            'display' => ['name'], 'order' => '', 'orderType' => '', 'distinct' => false, 'filter' => '',
            'parents' => [], 'autoFill' => [], 'allowAdd' => false, 'sortSearch' => false, 'textSearch' => false,
            'forceSelection' => false, 'modal' => false, 'multiple' => false];
    }
}
