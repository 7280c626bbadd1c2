<?php
declare(strict_types=1);

namespace Varnisto\Tests;

/**
 * What a login is worth after it happened, over HTTP on each database: the user table's own pages
 * store the password as registration does and never show it; a signed-in user's rights come from
 * the user's row on every request (a demoted, deactivated or deleted user has the new rights at
 * the next request); a new password ends the user's other sessions; logins are throttled per name
 * and per client address, the hard-coded administrator and unknown names alike.
 */
final class SessionTrustTest extends DatabaseTestCase
{
    private const THROTTLED = 'Too many failed logins. Please wait a while before trying again.';

    private string $users = '';
    private array $config = [];

    /** An application with the user table (its own pages too) and an orders table, served. */
    private function serveApp(string $type): HttpServer
    {
        $this->config = $this->config($type);
        $db = self::connect($this->config);
        $this->users = Databases::tableName('trust_users');
        $orders = Databases::tableName('trust_orders');
        $bool = Databases::type($type, 'bool');
        [, $quotedOrders] = $this->createTables($db, $type, [
            $this->users => "login VARCHAR(40), pwd VARCHAR(255), lvl INTEGER, active $bool",
            $orders => 'item VARCHAR(40)']);
        $db->query("INSERT INTO $quotedOrders (item) VALUES ('first')");
        $id = ['name' => 'id', 'kind' => 'int', 'key' => true, 'nullable' => false, 'autoIncrement' => true,
            'hasDefault' => true, 'add' => false, 'edit' => false];
        $hash = trim((string)shell_exec('node -e ' . escapeshellarg('process.stdout.write(require(' .
            json_encode(dirname(__DIR__, 3) . '/template/node_modules/varnisto/security.js') .
            ').adminHash("admin-secret"))')));
        $app = $this->app($this->config + ['security' => ['adminLogin' => 'admin', 'adminHash' => $hash]], [
            'users' => ['name' => $this->users, 'caption' => 'Users', 'key' => ['id'],
                'export' => ['list' => true, 'view' => true, 'csv' => true, 'type' => 'ALL'],
                'fields' => [$id, ['name' => 'login'], ['name' => 'pwd', 'quickSearch' => true],
                    ['name' => 'lvl', 'kind' => 'int'], ['name' => 'active', 'kind' => 'bool']],
                'security' => ['name' => $this->users, 'permissions' => [0 => 0, 1 => 0], 'anonymous' => 0]],
            'orders' => ['name' => $orders, 'caption' => 'Orders', 'key' => ['id'],
                'fields' => [$id, ['name' => 'item']],
                'security' => ['name' => $orders, 'permissions' => [0 => 8 | 32, 1 => 8 | 32 | 4 | 1],
                    'anonymous' => 0]],
        ], ['security' => ['mode' => 'Both', 'hashed' => true, 'caseSensitive' => false,
            'userTable' => ['table' => $this->users, 'login' => 'login', 'password' => 'pwd', 'level' => 'lvl',
                'activated' => 'active'],
            'register' => ['enabled' => false, 'activate' => true], 'changePassword' => ['enabled' => true],
            'login' => ['trackRetry' => false], 'dynamic' => null]]);
        foreach (['login', 'logout', 'changepwd'] as $kind) {
            $app->writePage($kind . '.php', $kind, '');
        }
        return $this->serve($app);
    }

    private function db(): \Varnisto\Db
    {
        return self::connect($this->config);
    }

    private function addUser(string $name, string $password, int $level): void
    {
        $q = [$this->db()->dialect(), 'quoteIdentifier'];
        $this->db()->query('INSERT INTO ' . $q($this->users) . ' (login, pwd, lvl, active) VALUES (?, ?, ?, ?)',
            [$name, password_hash($password, PASSWORD_DEFAULT), $level, true]);
    }

    private function row(string $name): array
    {
        $q = [$this->db()->dialect(), 'quoteIdentifier'];
        return $this->db()->query('SELECT * FROM ' . $q($this->users) . ' WHERE login = ?', [$name])
            ->fetch(\PDO::FETCH_ASSOC) ?: [];
    }

    private function change(string $sql, array $values): void
    {
        $q = [$this->db()->dialect(), 'quoteIdentifier'];
        $this->db()->query(sprintf($sql, $q($this->users)), $values);
    }

    private static function token(string $body): string
    {
        preg_match('/name="token" value="([0-9a-f]+)"/', $body, $m);
        return $m[1] ?? '';
    }

    /** The hidden inputs of the page's form with these fields posted. */
    private static function submit(HttpServer $server, string $page, array $fields): array
    {
        $form = $server->get($page);
        preg_match_all('/<input type="hidden" name="([^"]+)" value="([^"]*)"/', $form['body'], $m, PREG_SET_ORDER);
        $hidden = [];
        foreach ($m as [, $name, $value]) {
            $hidden[$name] = html_entity_decode($value);
        }
        return $server->post(explode('?', $page)[0], $fields + $hidden + ['token' => self::token($form['body'])]);
    }

    private static function login(HttpServer $server, string $name, string $password): array
    {
        return self::submit($server, 'login.php', ['username' => $name, 'password' => $password]);
    }

    /** The client's cookies, to switch between two clients of one server. */
    private static function cookies(HttpServer $server, ?array $set = null): array
    {
        $jar = new \ReflectionProperty(HttpServer::class, 'cookies');
        $jar->setAccessible(true);
        if ($set !== null) {
            $jar->setValue($server, $set);
        }
        return $jar->getValue($server);
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testUserTablePagesHashThePasswordAndNeverShowIt(string $type): void
    {
        $server = $this->serveApp($type);
        $this->assertSame(303, self::login($server, 'admin', 'admin-secret')['status']);
        $added = self::submit($server, 'usersadd.php', ['x_login' => 'neo', 'x_pwd' => 'neo-secret-1', 'x_lvl' => '1',
            'x_active' => '1']);
        $this->assertSame(303, $added['status'], $added['body']);
        $row = $this->row('neo');
        $this->assertNotSame('neo-secret-1', $row['pwd']);
        $this->assertTrue(password_verify('neo-secret-1', (string)$row['pwd']));
        $hash = (string)$row['pwd'];
        $pages = ['userslist.php', 'usersview.php?k_id=' . $row['id'], 'usersedit.php?k_id=' . $row['id'],
            'userslist.php?export=csv', 'usersview.php?k_id=' . $row['id'] . '&export=csv',
            'userslist.php?q=' . rawurlencode(substr($hash, 0, 12))];
        foreach ($pages as $page) {
            $answer = $server->get($page);
            $this->assertSame(200, $answer['status'], $page);
            $this->assertStringNotContainsString(substr($hash, 7), $answer['body'], $page);
        }
        $this->assertStringContainsString('neo', $server->get('userslist.php')['body']);
        $this->assertMatchesRegularExpression('/<input[^>]*type="password"[^>]*value=""/',
            $server->get('usersedit.php?k_id=' . $row['id'])['body']);

        // An empty password keeps the stored one, a typed one is stored hashed.
        $edit = 'usersedit.php?k_id=' . $row['id'];
        $this->assertSame(303, self::submit($server, $edit, ['x_login' => 'neo', 'x_pwd' => '', 'x_lvl' => '1',
            'x_active' => '1'])['status']);
        $this->assertSame($hash, $this->row('neo')['pwd']);
        $this->assertSame(303, self::submit($server, $edit, ['x_login' => 'neo', 'x_pwd' => 'neo-secret-2',
            'x_lvl' => '1', 'x_active' => '1'])['status']);
        $this->assertTrue(password_verify('neo-secret-2', (string)$this->row('neo')['pwd']));
        $server->forgetCookies();
        $this->assertSame(303, self::login($server, 'neo', 'neo-secret-2')['status']);
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testRightsFollowTheUsersRowOnEveryRequest(string $type): void
    {
        $server = $this->serveApp($type);
        $this->addUser('sam', 'sam-secret', 1);
        $before = self::token($server->get('login.php')['body']);
        $this->assertSame(303, self::login($server, 'sam', 'sam-secret')['status']);
        $edit = $server->get('ordersedit.php?k_id=1');
        $this->assertSame(200, $edit['status']);
        $this->assertNotSame($before, self::token($edit['body']), 'the form token is renewed at login');

        // step => [the change, ordersedit's answer, orderslist's answer]
        $steps = [
            'demoted' => ['UPDATE %s SET lvl = 0 WHERE login = ?', 403, 200],
            'promoted' => ['UPDATE %s SET lvl = 1 WHERE login = ?', 200, 200],
            'deactivated' => ['UPDATE %s SET active = ' . ($type === 'pgsql' ? 'false' : '0') . ' WHERE login = ?',
                303, 303],
        ];
        foreach ($steps as $step => [$sql, $editStatus, $listStatus]) {
            $this->change($sql, ['sam']);
            $this->assertSame($editStatus, $server->get('ordersedit.php?k_id=1')['status'], $step);
            $this->assertSame($listStatus, $server->get('orderslist.php')['status'], $step);
        }
        // Signed out for good: active again, the old session stays out.
        $this->change('UPDATE %s SET active = ' . ($type === 'pgsql' ? 'true' : '1') . ' WHERE login = ?', ['sam']);
        $this->assertSame(303, $server->get('orderslist.php')['status'], 'reactivated');
        $this->assertSame(303, self::login($server, 'sam', 'sam-secret')['status']);
        $this->assertSame(200, $server->get('orderslist.php')['status']);
        $this->change('DELETE FROM %s WHERE login = ?', ['sam']);
        $this->assertSame(303, $server->get('orderslist.php')['status'], 'deleted');
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testNewPasswordEndsTheUsersOtherSessions(string $type): void
    {
        $server = $this->serveApp($type);
        $this->addUser('sam', 'sam-secret', 1);
        $this->assertSame(303, self::login($server, 'sam', 'sam-secret')['status']);
        $first = self::cookies($server);
        $server->forgetCookies();
        $this->assertSame(303, self::login($server, 'sam', 'sam-secret')['status']);
        $short = self::submit($server, 'changepwd.php', ['old' => 'sam-secret', 'password' => 'seven77',
            'confirm' => 'seven77']);
        $this->assertStringContainsString('The password must be at least 8 characters long.', $short['body']);
        $this->assertTrue(password_verify('sam-secret', (string)$this->row('sam')['pwd']));
        $this->assertSame(303, self::submit($server, 'changepwd.php', ['old' => 'sam-secret',
            'password' => 'sam-secret-2', 'confirm' => 'sam-secret-2'])['status']);
        $this->assertSame(200, $server->get('orderslist.php')['status'], 'the session that changed it');
        self::cookies($server, $first);
        $this->assertSame(303, $server->get('orderslist.php')['status'], 'the other session');

        // A new password set by the administrator on the user table's page ends them too.
        $server->forgetCookies();
        $this->assertSame(303, self::login($server, 'sam', 'sam-secret-2')['status']);
        $sams = self::cookies($server);
        $server->forgetCookies();
        self::login($server, 'admin', 'admin-secret');
        $this->assertSame(303, self::submit($server, 'usersedit.php?k_id=' . $this->row('sam')['id'],
            ['x_login' => 'sam', 'x_pwd' => 'set-by-admin', 'x_lvl' => '1', 'x_active' => '1'])['status']);
        self::cookies($server, $sams);
        $this->assertSame(303, $server->get('orderslist.php')['status']);
    }

    /**
     * Five failures for a name throttle it, whoever it is: a table user, an unknown name, the
     * hard-coded administrator; the right password is refused too until the delay has passed. The
     * counts are kept outside the database, so SQLite stands for the three.
     */
    public function testLoginsAreThrottledPerName(): void
    {
        $server = $this->serveApp('sqlite');
        $this->addUser('sam', 'sam-secret', 1);
        $names = ['sam' => 'sam-secret', 'ghost' => 'ghost-secret', 'admin' => 'admin-secret'];
        $alerts = [];
        foreach ($names as $name => $password) {
            for ($n = 1; $n <= 5; $n++) {
                $answer = self::login($server, $name, 'wrong-' . $n);
                $this->assertStringContainsString('Incorrect user name or password.', $answer['body'], "$name $n");
            }
            $answer = self::login($server, $name, $password);
            $this->assertSame(200, $answer['status'], $name);
            $this->assertStringContainsString(self::THROTTLED, $answer['body'], $name);
            preg_match('~<div class="alert[^"]*"[^>]*>(.*?)</div>~s', $answer['body'], $m);
            $alerts[$name] = $m[1] ?? '';
        }
        $this->assertStringContainsString(self::THROTTLED, $alerts['sam']);
        $this->assertSame($alerts['ghost'], $alerts['sam'], 'one answer for a known and an unknown name');
        $this->assertSame($alerts['ghost'], $alerts['admin']);
        $this->assertStringContainsString('Incorrect', self::login($server, 'other', 'x')['body'], 'other names are free');
        sleep(2);
        $this->assertSame(303, self::login($server, 'sam', 'sam-secret')['status']);
        $server->forgetCookies();
        $this->assertSame(303, self::login($server, 'admin', 'admin-secret')['status']);
        // A success clears the name's failures.
        $server->forgetCookies();
        $this->assertStringContainsString('Incorrect', self::login($server, 'admin', 'wrong')['body']);
        $this->assertSame(303, self::login($server, 'admin', 'admin-secret')['status']);
    }

    /**
     * A wrong password takes as long for the hard-coded administrator, a user of the table and an
     * unknown name: the quickest of four tries of each, so that a busy machine does not decide.
     */
    public function testWrongPasswordsTakeTheSameTimeForEveryName(): void
    {
        $server = $this->serveApp('sqlite');
        $this->addUser('sam', 'sam-secret', 1);
        // The names take turns, so that a busy machine slows each of them alike; the quickest of
        // each name's tries is its own cost.
        $quickest = ['admin' => INF, 'sam' => INF, 'ghost' => INF];
        foreach (range(1, 4) as $n) {
            foreach (array_keys($quickest) as $name) {
                $form = $server->get('login.php');
                $start = hrtime(true);
                $server->post('login.php', ['token' => self::token($form['body']), 'username' => $name,
                    'password' => 'wrong-' . $n]);
                $quickest[$name] = min($quickest[$name], (hrtime(true) - $start) / 1e9);
            }
        }
        $this->assertLessThan(1.5, max($quickest) / min($quickest), json_encode($quickest));
    }

    /** Twenty failures from one address throttle every name from it. */
    public function testLoginsAreThrottledPerAddress(): void
    {
        $server = $this->serveApp('sqlite');
        $this->addUser('sam', 'sam-secret', 1);
        for ($n = 1; $n <= 20; $n++) {
            $this->assertStringContainsString('Incorrect', self::login($server, 'guess' . $n, 'x')['body'], (string)$n);
        }
        $this->assertStringContainsString(self::THROTTLED, self::login($server, 'sam', 'sam-secret')['body']);
        $this->assertStringNotContainsString('sam-secret', implode("\n", array_map(
            static fn(array $f) => $f[0], $server->sessionFiles())));
    }
}
