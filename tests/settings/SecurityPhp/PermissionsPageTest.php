<?php
declare(strict_types=1);

namespace Varnisto\Tests;

/**
 * The Administrator's permissions page with dynamic user levels, on each database over HTTP:
 * only the Administrator reaches it, a post replaces the level's rows of the listed objects,
 * and the rights take effect at the next request.
 */
final class PermissionsPageTest extends DatabaseTestCase
{
    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testTheAdministratorSetsALevelsRights(string $type): void
    {
        $config = $this->config($type);
        $db = self::connect($config);
        $users = Databases::tableName('perm_users');
        $levels = Databases::tableName('perm_levels');
        $rights = Databases::tableName('perm_rights');
        $orders = Databases::tableName('perm_orders');
        [$qu, $ql, $qr] = $this->createTables($db, $type, [
            $users => 'login VARCHAR(40), pwd VARCHAR(255), lvl INTEGER',
            $levels => 'lvl_id INTEGER, lvl_name VARCHAR(40)',
            $rights => 'obj VARCHAR(80), lvl_id INTEGER, mask INTEGER',
            $orders => 'item VARCHAR(40)',
        ]);
        $db->query("INSERT INTO $qu (login, pwd, lvl) VALUES (?, ?, 0)", ['dora', password_hash('dora-pw', PASSWORD_DEFAULT)]);
        $db->query("INSERT INTO $ql (lvl_id, lvl_name) VALUES (-2, 'Anonymous'), (0, 'Default'), (1, 'Sales')");
        // A row of an object not on the page stays as it is.
        $db->query("INSERT INTO $qr (obj, lvl_id, mask) VALUES ('P1other', 0, 8)");
        $hash = trim((string)shell_exec('node -e ' . escapeshellarg('process.stdout.write(require(' .
            json_encode(dirname(__DIR__, 3) . '/template/node_modules/varnisto/security.js') .
            ').adminHash("admin-pw"))')));
        $fields = [['name' => 'id', 'kind' => 'int', 'key' => true, 'nullable' => false], ['name' => 'item']];
        $app = $this->app($config + ['security' => ['adminLogin' => 'admin', 'adminHash' => $hash]],
            ['orders' => ['name' => $orders, 'caption' => 'Orders', 'key' => ['id'], 'fields' => $fields,
                'security' => ['name' => $orders, 'permissions' => [], 'anonymous' => 0]]],
            ['security' => ['mode' => 'Both', 'hashed' => true, 'caseSensitive' => false,
                'userTable' => ['table' => $users, 'login' => 'login', 'password' => 'pwd', 'level' => 'lvl'],
                'login' => [], 'dynamic' => ['table' => $rights, 'nameField' => 'obj', 'levelField' => 'lvl_id',
                    'maskField' => 'mask', 'projectId' => 'P1', 'levelTable' => $levels, 'levelIdField' => 'lvl_id',
                    'levelNameField' => 'lvl_name'],
                'permissionPage' => [['name' => $orders, 'caption' => 'Orders']]]]);
        $app->writePage('login.php', 'login', '');
        $app->writePage('permissions.php', 'permissions', '');
        $server = $this->serve($app);
        $login = static function (string $name, string $password) use ($server): void {
            $server->forgetCookies();
            $form = $server->get('login.php');
            preg_match('/name="token" value="([0-9a-f]+)"/', $form['body'], $m);
            $server->post('login.php', ['token' => $m[1] ?? '', 'username' => $name, 'password' => $password]);
        };

        $this->assertSame(303, $server->get('permissions.php')['status'], 'Anonymous');
        $login('dora', 'dora-pw');
        $this->assertSame(403, $server->get('permissions.php')['status'], 'a user');
        $this->assertSame(403, $server->get('orderslist.php')['status'], 'no row yet');

        $login('admin', 'admin-pw');
        $page = $server->get('permissions.php?level=0');
        $this->assertSame(200, $page['status']);
        $this->assertStringContainsString('>Sales</option>', $page['body']);
        $this->assertStringNotContainsString('>Anonymous</option>', $page['body']);
        // The top bar's user menu leads the Administrator to the page; the hard-coded
        // administrator has no password of the user table to change.
        $this->assertMatchesRegularExpression('~varnisto-user-menu.*href="permissions.php">Permissions<.*' .
            'href="logout.php">Logout<~s', $page['body']);
        $this->assertStringNotContainsString('href="changepwd.php"', $page['body']);
        $this->assertSame(404, $server->get('permissions.php?level=7')['status'], 'a level not in the table');
        preg_match('/name="token" value="([0-9a-f]+)"/', $page['body'], $m);
        $posted = $server->request('POST', 'permissions.php', http_build_query(['token' => $m[1], 'level' => '0']) .
            '&r%5B%5D=0_8&r%5B%5D=0_32&r%5B%5D=5_8&r%5B%5D=0_999');
        $this->assertSame(303, $posted['status']);
        $this->assertSame([['P1other', 8], [$this->entry($orders), 40]], array_map(
            static fn($r) => [(string)$r[0], (int)$r[1]],
            $db->query("SELECT obj, mask FROM $qr WHERE lvl_id = 0 ORDER BY obj")->fetchAll(\PDO::FETCH_NUM)));
        $this->assertStringContainsString('checked', $server->get('permissions.php?level=0')['body']);
        // Saving again replaces the row instead of adding one.
        $again = $server->get('permissions.php?level=0');
        preg_match('/name="token" value="([0-9a-f]+)"/', $again['body'], $m);
        $server->request('POST', 'permissions.php', http_build_query(['token' => $m[1], 'level' => '0']) .
            '&r%5B%5D=0_8&r%5B%5D=0_32');
        $this->assertSame(2, (int)$db->query("SELECT COUNT(*) FROM $qr WHERE lvl_id = 0")->fetchColumn());

        $login('dora', 'dora-pw');
        $this->assertSame(200, $server->get('orderslist.php')['status'], 'the new rights count');
        $this->assertSame(403, $server->get('ordersadd.php')['status']);
    }

    private function entry(string $object): string
    {
        return 'P1' . $object;
    }
}
