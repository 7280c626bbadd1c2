<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;

/**
 * A secured application served by php -S on SQLite: the login page, the session id renewed at
 * login, the one answer for an unknown name and a wrong password, the login throttle, and the rights
 * of each level on direct URLs, posts and the lookup endpoint.
 */
final class SecurityPagesTest extends TestCase
{
    private static AppFixture $app;
    private static HttpServer $server;
    private static string $database;

    public static function setUpBeforeClass(): void
    {
        self::$database = sys_get_temp_dir() . '/varnisto-secpages-' . bin2hex(random_bytes(6)) . '.db';
        $pdo = new \PDO('sqlite:' . self::$database);
        $pdo->exec("CREATE TABLE users (login VARCHAR(40) PRIMARY KEY, pwd VARCHAR(255), lvl INTEGER,
            profile TEXT);
            CREATE TABLE orders (id INTEGER PRIMARY KEY, item VARCHAR(40));
            INSERT INTO orders VALUES (1, 'first'), (2, 'second');");
        $insert = $pdo->prepare('INSERT INTO users VALUES (?, ?, ?, NULL)');
        $insert->execute(['dora', password_hash('dora-pw', PASSWORD_DEFAULT), 0]);
        $insert->execute(['sam', password_hash('sam-pw', PASSWORD_DEFAULT), 1]);
        $insert->execute(['old', md5('old-pw'), 1]);
        $fields = [
            ['name' => 'id', 'kind' => 'int', 'key' => true, 'nullable' => false],
            ['name' => 'item', 'caption' => 'Item'],
        ];
        $hash = trim((string)shell_exec('node -e ' . escapeshellarg('process.stdout.write(require(' .
            json_encode(dirname(__DIR__, 3) . '/template/node_modules/varnisto/security.js') .
            ').adminHash("admin-pw"))')));
        self::$app = AppFixture::create(
            ['type' => 'sqlite', 'dsn' => 'sqlite:' . self::$database, 'user' => null, 'password' => null,
                'schemas' => [], 'security' => ['adminLogin' => 'admin', 'adminHash' => $hash]],
            ['orders' => ['name' => 'orders', 'caption' => 'Orders', 'key' => ['id'], 'fields' => $fields,
                'security' => ['name' => 'orders', 'permissions' => [0 => 8 | 32, 1 => 8 | 32 | 4 | 1],
                    'anonymous' => 0]]],
            ['security' => ['mode' => 'Both', 'hashed' => true, 'caseSensitive' => false,
                'userTable' => ['table' => 'users', 'login' => 'login', 'password' => 'pwd', 'level' => 'lvl',
                    'profile' => 'profile'],
                'login' => ['trackRetry' => true, 'maxRetry' => 3, 'retryWindow' => 10], 'dynamic' => null,
                'menuRights' => ['orders' => ['anonymous' => 0, 'permissions' => [0 => 8, 1 => 8]],
                    'audit' => ['anonymous' => 0, 'permissions' => [1 => 8]]]],
                'menu' => [self::menuItem(1, 'Orders', 'orderslist.php', 'orders'),
                    self::menuItem(2, 'Audit', 'auditlist.php', 'audit')]]
        );
        self::$app->writePage('login.php', 'login', '');
        self::$app->writePage('logout.php', 'logout', '');
        self::$server = new HttpServer(self::$app->root);
    }

    private static function menuItem(int $id, string $text, string $url, string $object): array
    {
        return ['id' => $id, 'text' => $text, 'url' => $url, 'object' => $object, 'icon' => '', 'group' => false,
            'navbar' => false, 'anonymous' => false, 'children' => []];
    }

    public static function tearDownAfterClass(): void
    {
        self::$server->stop();
        self::$app->remove();
        @unlink(self::$database);
    }

    protected function setUp(): void
    {
        self::$server->forgetCookies();
    }

    private static function token(string $body): string
    {
        preg_match('/name="token" value="([0-9a-f]+)"/', $body, $m);
        return $m[1] ?? '';
    }

    /** Signs in and returns the POST's answer. */
    private function login(string $name, string $password, string $return = ''): array
    {
        $form = self::$server->get('login.php' . ($return !== '' ? '?return=' . rawurlencode($return) : ''));
        $this->assertSame(200, $form['status']);
        return self::$server->post('login.php', ['token' => self::token($form['body']), 'username' => $name,
            'password' => $password, 'return' => $return]);
    }

    public function testAnonymousIsSentToTheLoginPage(): void
    {
        foreach (['orderslist.php', 'ordersview.php?k_id=1', 'ordersedit.php?k_id=1'] as $page) {
            $answer = self::$server->get($page);
            $this->assertSame(303, $answer['status'], $page);
            $this->assertStringStartsWith('login.php?return=', $answer['headers']['location'][0], $page);
        }
        $this->assertStringNotContainsString('first', self::$server->get('orderslist.php')['body']);
    }

    public function testTheStartPageListsWhatTheUserMayOpen(): void
    {
        // user => [the orders link, the audit link]
        foreach (['dora' => [true, false], 'sam' => [true, true], 'admin' => [true, true]] as $user => $links) {
            self::$server->forgetCookies();
            $this->login($user, $user . '-pw');
            $body = self::$server->get('index.php')['body'];
            $this->assertSame($links, [str_contains($body, 'href="orderslist.php"'),
                str_contains($body, 'href="auditlist.php"')], $user);
        }
    }

    public function testRightsPerLevel(): void
    {
        // page => [dora (Default), sam (Sales), admin]
        $table = [
            'orderslist.php' => [200, 200, 200],
            'ordersview.php?k_id=1' => [200, 200, 200],
            'ordersedit.php?k_id=1' => [403, 200, 200],
            'ordersadd.php' => [403, 200, 200],
            'ordersdelete.php?k_id=1' => [403, 403, 200],
        ];
        foreach ([0 => ['dora', 'dora-pw'], 1 => ['sam', 'sam-pw'], 2 => ['admin', 'admin-pw']] as $i => [$u, $p]) {
            self::$server->forgetCookies();
            $this->assertSame(303, $this->login($u, $p)['status'], $u);
            foreach ($table as $page => $expected) {
                $this->assertSame($expected[$i], self::$server->get($page)['status'], $u . ' ' . $page);
            }
        }
        // A post without the right changes nothing, token or not.
        self::$server->forgetCookies();
        $this->login('dora', 'dora-pw');
        $list = self::$server->get('orderslist.php');
        $answer = self::$server->post('ordersdelete.php', ['token' => self::token($list['body']), 'k_id' => '1']);
        $this->assertSame(403, $answer['status']);
        $pdo = new \PDO('sqlite:' . self::$database);
        $this->assertSame(2, (int)$pdo->query('SELECT COUNT(*) FROM orders')->fetchColumn());
    }

    public function testLoginRenewsTheSessionAndReturnsToThePage(): void
    {
        $form = self::$server->get('login.php?return=' . rawurlencode('ordersview.php?k_id=2'));
        preg_match('/PHPSESSID=([^;]+)/', implode("\n", $form['headers']['set-cookie'] ?? []), $before);
        $answer = self::$server->post('login.php', ['token' => self::token($form['body']), 'username' => 'sam',
            'password' => 'sam-pw', 'return' => 'ordersview.php?k_id=2']);
        $this->assertSame(303, $answer['status']);
        $this->assertSame('ordersview.php?k_id=2', $answer['headers']['location'][0]);
        preg_match('/PHPSESSID=([^;]+)/', implode("\n", $answer['headers']['set-cookie'] ?? []), $after);
        $this->assertNotEmpty($before[1] ?? '');
        $this->assertNotSame($before[1], $after[1] ?? $before[1]);
        // A foreign return address is dropped.
        self::$server->forgetCookies();
        $this->assertSame('index.php', $this->login('sam', 'sam-pw', 'https://evil.example/x.php')['headers']['location'][0]);
    }

    public function testOneAnswerForUnknownNameAndWrongPassword(): void
    {
        $unknown = $this->login('nobody', 'x');
        self::$server->forgetCookies();
        $wrong = $this->login('dora', 'x');
        $this->assertSame(200, $unknown['status']);
        $this->assertStringContainsString('Incorrect user name or password.', $unknown['body']);
        $this->assertStringContainsString('Incorrect user name or password.', $wrong['body']);
        $this->assertStringNotContainsString('dora-pw', $wrong['body']);
    }

    public function testLegacyDigestIsReplacedAtLogin(): void
    {
        $this->assertSame(303, $this->login('old', 'old-pw')['status']);
        $pdo = new \PDO('sqlite:' . self::$database);
        $stored = (string)$pdo->query("SELECT pwd FROM users WHERE login = 'old'")->fetchColumn();
        $this->assertTrue(password_verify('old-pw', $stored));
    }

    public function testThreeWrongPasswordsLockTheAccount(): void
    {
        $pdo = new \PDO('sqlite:' . self::$database);
        $pdo->exec("INSERT INTO users VALUES ('lock', '" . password_hash('lock-pw', PASSWORD_DEFAULT) . "', 0, NULL)");
        foreach ([1, 2, 3] as $n) {
            self::$server->forgetCookies();
            $this->assertStringContainsString('Incorrect', $this->login('lock', 'wrong' . $n)['body']);
        }
        self::$server->forgetCookies();
        $answer = $this->login('lock', 'lock-pw');
        $this->assertSame(200, $answer['status']);
        $this->assertStringContainsString('Too many failed logins.', $answer['body']);
    }

    public function testLogoutNeedsThePostAndEndsTheLogin(): void
    {
        $this->login('sam', 'sam-pw');
        $page = self::$server->get('logout.php');
        $this->assertSame(200, self::$server->get('orderslist.php')['status']);
        $this->assertSame(303, self::$server->post('logout.php', ['token' => self::token($page['body'])])['status']);
        $this->assertSame(303, self::$server->get('orderslist.php')['status']);
    }
}
