<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\App;
use Varnisto\Connections;
use Varnisto\HttpError;
use Varnisto\Table;

/**
 * The connection registry: the main connection and the linked ones, each opened on first use
 * with its own dialect. Linked connections: a second SQLite file, and the test environment's
 * PostgreSQL and MariaDB servers.
 */
final class LinkedConnectionsTest extends TestCase
{
    private string $folder;

    protected function setUp(): void
    {
        $this->folder = \sys_get_temp_dir() . '/varnisto-links-' . \bin2hex(\random_bytes(6));
        \mkdir($this->folder);
        $main = new \PDO('sqlite:' . $this->folder . '/main.db');
        $main->exec('CREATE TABLE orders (id INTEGER PRIMARY KEY, item TEXT)');
        $main->exec("INSERT INTO orders VALUES (1, 'main order')");
    }

    protected function tearDown(): void
    {
        foreach (\glob($this->folder . '/*') ?: [] as $file) {
            \unlink($file);
        }
        \rmdir($this->folder);
    }

    /** A link's settings on this database type, with a table "linkrt_orders" holding one row. */
    private function link(string $type): array
    {
        if ($type === 'sqlite') {
            $pdo = new \PDO('sqlite:' . $this->folder . '/shop.db');
            $pdo->exec('CREATE TABLE IF NOT EXISTS linkrt_orders (id INTEGER PRIMARY KEY, item TEXT)');
            $pdo->exec('DELETE FROM linkrt_orders');
            $pdo->exec("INSERT INTO linkrt_orders VALUES (1, 'linked order')");
            return ['type' => 'sqlite', 'file' => 'shop.db', 'relative' => true];
        }
        $prefix = $type === 'pgsql' ? 'VARNISTO_PG_' : 'VARNISTO_MARIADB_';
        if (\getenv($prefix . 'HOST') === false) {
            if (\getenv('VARNISTO_REQUIRE_SERVERS') === '1') {
                self::fail($prefix . '* is not set');
            }
            self::markTestSkipped($prefix . '* is not set');
        }
        $link = ['type' => $type, 'host' => (string)\getenv($prefix . 'HOST'),
            'port' => (string)\getenv($prefix . 'PORT'), 'database' => (string)\getenv($prefix . 'DATABASE'),
            'user' => (string)\getenv($prefix . 'USER'), 'password' => (string)\getenv($prefix . 'PASSWORD'),
            'schemas' => []];
        $pdo = new \PDO(Connections::settings($link, '')['dsn'], $link['user'], $link['password']);
        $pdo->exec('DROP TABLE IF EXISTS linkrt_orders');
        $pdo->exec('CREATE TABLE linkrt_orders (id INTEGER PRIMARY KEY, item VARCHAR(40))');
        $pdo->exec("INSERT INTO linkrt_orders VALUES (1, 'linked order')");
        return $link;
    }

    private function app(array $links, array $object): App
    {
        $app = new App();
        $app->root = $this->folder;
        $app->kind = 'list';
        $app->config = ['type' => 'sqlite', 'dsn' => 'sqlite:' . $this->folder . '/main.db', 'user' => null,
            'password' => null, 'schemas' => [], 'links' => $links];
        $app->app = [];
        $app->object = $object;
        $app->pageOptions = [];
        return $app;
    }

    private static function orders(string $name, string $connection = ''): array
    {
        $object = ['name' => $name, 'schema' => '', 'fields' => [['name' => 'id'], ['name' => 'item']]];
        if ($connection !== '') {
            $object += ['connection' => $connection, 'sourceTable' => 'linkrt_orders'];
        }
        return $object;
    }

    public static function linkedTypes(): array
    {
        return Databases::provider();
    }

    /**
     * Catches a linked table read from the main database, a write that lands in the main one or
     * outside its own connection's transaction, and a dialect taken from the main connection.
     * @dataProvider linkedTypes
     */
    public function testALinkedTableReadsAndWritesItsOwnConnection(string $type): void
    {
        $app = $this->app(['shop' => $this->link($type)], self::orders('orders2', 'shop'));
        $db = $app->db();
        self::assertSame($type, $db->dialect()->name());
        $table = new Table($db, $app->object);
        $rows = $db->query('SELECT item FROM ' . $table->quotedName())->fetchAll(\PDO::FETCH_COLUMN);
        self::assertSame(['linked order'], $rows);
        self::assertSame(['shop'], $app->connections()->opened(), 'a linked page opens no main connection');

        $db->transaction(fn($d) => $d->query('INSERT INTO ' . $table->quotedName() . ' VALUES (?, ?)',
            [2, 'added']));
        try {
            $db->transaction(function ($d) use ($table) {
                $d->query('INSERT INTO ' . $table->quotedName() . ' VALUES (?, ?)', [3, 'rolled back']);
                throw new \RuntimeException('stop');
            });
        } catch (\RuntimeException $e) {
        }
        self::assertSame(2, (int)$db->query('SELECT COUNT(*) FROM linkrt_orders')->fetchColumn());
        $main = $app->connections()->get(Connections::MAIN);
        self::assertSame(1, (int)$main->query('SELECT COUNT(*) FROM orders')->fetchColumn());
    }

    /** Catches a page of the main database that opens the linked connections as well. */
    public function testAMainPageOpensNoLinkedConnection(): void
    {
        $app = $this->app(['shop' => $this->link('sqlite'), 'broken' => ['type' => 'mysql',
            'host' => '127.0.0.1', 'port' => '1', 'database' => 'x']], self::orders('orders'));
        $rows = $app->db()->query('SELECT item FROM orders')->fetchAll(\PDO::FETCH_COLUMN);
        self::assertSame(['main order'], $rows, 'the same-named table of the main database');
        self::assertSame([Connections::MAIN], $app->connections()->opened());
        $linked = $app->connections()->get('shop')->query('SELECT item FROM linkrt_orders');
        self::assertSame(['linked order'], $linked->fetchAll(\PDO::FETCH_COLUMN));
    }

    /** Catches an unknown connection name that reaches PDO or shows more than the fixed sentence. */
    public function testAnUnknownConnectionGivesTheFixedSentence(): void
    {
        foreach (['nosuch', 'main2'] as $name) {
            $app = $this->app(['shop' => $this->link('sqlite')], self::orders('orders2', $name));
            try {
                $app->db();
                self::fail('no error for ' . $name);
            } catch (HttpError $e) {
                self::assertSame(HttpError::CONNECT, $e->getMessage());
                self::assertSame(500, $e->status());
            }
        }
    }
}
