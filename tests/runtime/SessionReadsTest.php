<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;

/**
 * A signed-in user's list page reads the session from its store once, whatever the modules that
 * look at it (the login's checks, the audit's user, the page's links and token, the rights of the
 * tables its lookups read): every read takes the store's lock, which the requests of one session
 * wait for in turn. The store is the files handler, counted by a router that wraps it.
 */
final class SessionReadsTest extends TestCase
{
    private const ROUTER = <<<'PHP'
<?php
// Counts the session store's reads of each request in reads.log beside the site.
final class CountedSessions extends \SessionHandler
{
    public function read(string $id): string|false
    {
        file_put_contents(__DIR__ . '/reads.log', basename($_SERVER['SCRIPT_NAME']) . "\n", FILE_APPEND);
        return parent::read($id);
    }
}
session_set_save_handler(new CountedSessions(), true);
return false;
PHP;

    /**
     * The page alone, and a page whose lookup labels come from another secured object (its
     * right is checked where no request is at hand).
     */
    public static function lists(): array
    {
        return ['the list alone' => [false], 'lookup labels of a secured object' => [true]];
    }

    /** @dataProvider lists */
    public function testASignedInListReadsTheSessionOnce(bool $lookupLabels): void
    {
        $database = \sys_get_temp_dir() . '/varnisto-session-reads-' . \bin2hex(\random_bytes(6)) . '.db';
        $pdo = new \PDO('sqlite:' . $database);
        $pdo->exec('CREATE TABLE users (id INTEGER PRIMARY KEY, login VARCHAR(40), pwd VARCHAR(255), lvl INTEGER)');
        $pdo->exec('CREATE TABLE cats (id INTEGER PRIMARY KEY, name VARCHAR(20))');
        $pdo->exec('CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(20), cat INTEGER)');
        $pdo->exec("INSERT INTO cats (name) VALUES ('Tools')");
        $pdo->exec("INSERT INTO items (name, cat) VALUES ('one', 1), ('two', 1)");
        $insert = $pdo->prepare('INSERT INTO users (login, pwd, lvl) VALUES (?, ?, 1)');
        $insert->execute(['sam', \password_hash('sam-secret', PASSWORD_DEFAULT)]);
        $id = ['name' => 'id', 'kind' => 'int', 'key' => true, 'nullable' => false, 'autoIncrement' => true,
            'hasDefault' => true, 'add' => false, 'edit' => false];
        $cat = ['name' => 'cat', 'kind' => 'int', 'editTag' => 'SELECT', 'lookup' => ['table' => 'cats',
            'object' => 'cats', 'schema' => '', 'link' => 'id', 'linkKind' => 'int', 'display' => ['name'],
            'order' => '', 'orderType' => '', 'distinct' => false, 'filter' => '', 'parents' => [], 'autoFill' => [],
            'allowAdd' => false, 'sortSearch' => false, 'textSearch' => false, 'forceSelection' => false,
            'modal' => false, 'multiple' => false]];
        $rights = ['permissions' => [0 => 0, 1 => 8 | 32 | 4 | 1], 'anonymous' => 0];
        $app = AppFixture::create(['type' => 'sqlite', 'dsn' => 'sqlite:' . $database, 'user' => null,
            'password' => null, 'schemas' => []], [
            'items' => ['name' => 'items', 'key' => ['id'], 'fields' => \array_merge([$id, ['name' => 'name']],
                $lookupLabels ? [$cat] : []), 'security' => ['name' => 'items'] + $rights],
            'cats' => ['name' => 'cats', 'key' => ['id'], 'fields' => [$id, ['name' => 'name']],
                'security' => ['name' => 'cats'] + $rights],
        ], ['security' => ['mode' => 'Both', 'hashed' => true, 'caseSensitive' => false,
            'userTable' => ['table' => 'users', 'login' => 'login', 'password' => 'pwd', 'level' => 'lvl'],
            'register' => ['enabled' => false], 'login' => ['trackRetry' => false], 'dynamic' => null]]);
        $app->writePage('login.php', 'login', '');
        \file_put_contents($app->root . '/counting-router.php', self::ROUTER);
        $server = new HttpServer($app->root, $app->root . '/counting-router.php');
        try {
            $form = $server->get('login.php');
            \preg_match('/name="token" value="([0-9a-f]+)"/', $form['body'], $token);
            $login = $server->post('login.php', ['username' => 'sam', 'password' => 'sam-secret',
                'token' => $token[1] ?? '']);
            self::assertSame(303, $login['status'], $login['body']);
            @\unlink($app->root . '/reads.log');
            $list = $server->get('itemslist.php');
            self::assertSame(200, $list['status'], $list['body']);
            self::assertStringContainsString('two', $list['body']);
            if ($lookupLabels) {
                self::assertStringContainsString('Tools', $list['body']);
            }
            self::assertSame(['itemslist.php'], \file($app->root . '/reads.log', FILE_IGNORE_NEW_LINES));
        } finally {
            $server->stop();
            $app->remove();
            \unlink($database);
        }
    }
}
