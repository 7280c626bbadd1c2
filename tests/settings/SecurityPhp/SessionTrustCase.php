<?php
declare(strict_types=1);

namespace Varnisto\Tests;

/**
 * What the tests of a login after it happened share: an application with the user table (its own
 * pages too) and an orders table over HTTP on each database, its users' rows and the client's
 * steps through its login form.
 */
abstract class SessionTrustCase extends DatabaseTestCase
{
    protected const THROTTLED = 'Too many failed logins. Please wait a while before trying again.';

    protected string $users = '';
    protected array $config = [];

    /** An application with the user table (its own pages too) and an orders table, served. */
    protected function serveApp(string $type): HttpServer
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

    protected function db(): \Varnisto\Db
    {
        return self::connect($this->config);
    }

    protected function addUser(string $name, string $password, int $level): void
    {
        $q = [$this->db()->dialect(), 'quoteIdentifier'];
        $this->db()->query('INSERT INTO ' . $q($this->users) . ' (login, pwd, lvl, active) VALUES (?, ?, ?, ?)',
            [$name, password_hash($password, PASSWORD_DEFAULT), $level, true]);
    }

    protected function row(string $name): array
    {
        $q = [$this->db()->dialect(), 'quoteIdentifier'];
        return $this->db()->query('SELECT * FROM ' . $q($this->users) . ' WHERE login = ?', [$name])
            ->fetch(\PDO::FETCH_ASSOC) ?: [];
    }

    protected function change(string $sql, array $values): void
    {
        $q = [$this->db()->dialect(), 'quoteIdentifier'];
        $this->db()->query(sprintf($sql, $q($this->users)), $values);
    }

    protected static function token(string $body): string
    {
        preg_match('/name="token" value="([0-9a-f]+)"/', $body, $m);
        return $m[1] ?? '';
    }

    /** The hidden inputs of the page's form with these fields posted. */
    protected static function submit(HttpServer $server, string $page, array $fields): array
    {
        $form = $server->get($page);
        preg_match_all('/<input type="hidden" name="([^"]+)" value="([^"]*)"/', $form['body'], $m, PREG_SET_ORDER);
        $hidden = [];
        foreach ($m as [, $name, $value]) {
            $hidden[$name] = html_entity_decode($value);
        }
        return $server->post(explode('?', $page)[0], $fields + $hidden + ['token' => self::token($form['body'])]);
    }

    protected static function login(HttpServer $server, string $name, string $password): array
    {
        return self::submit($server, 'login.php', ['username' => $name, 'password' => $password]);
    }

    /** The client's cookies, to switch between two clients of one server. */
    protected static function cookies(HttpServer $server, ?array $set = null): array
    {
        $jar = new \ReflectionProperty(HttpServer::class, 'cookies');
        $jar->setAccessible(true);
        if ($set !== null) {
            $jar->setValue($server, $set);
        }
        return $jar->getValue($server);
    }
}
