<?php
declare(strict_types=1);

namespace Varnisto\Tests;

/**
 * User ID security reaches the detail tables and the lookups: a master's view page lists, and a
 * lookup of the secured table offers, only the rows of the signed-in user (and of its children),
 * on each database, over HTTP.
 */
final class UserIdDetailsTest extends DatabaseTestCase
{
    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testDetailsAndLookupsShowOnlyTheUsersRows(string $type): void
    {
        $config = $this->config($type);
        $db = self::connect($config);
        $users = Databases::tableName('uidd_users');
        $customers = Databases::tableName('uidd_customers');
        $orders = Databases::tableName('uidd_orders');
        [$qu, $qc, $qo] = $this->createTables($db, $type, [
            $users => 'login VARCHAR(40), pwd VARCHAR(255), lvl INTEGER, uid INTEGER, boss INTEGER',
            $customers => 'name VARCHAR(40), best_order INTEGER',
            $orders => 'customer_id INTEGER, owner INTEGER, item VARCHAR(40)',
        ]);
        $insert = $db->pdo()->prepare("INSERT INTO $qu (login, pwd, lvl, uid, boss) VALUES (?, ?, 1, ?, ?)");
        foreach ([['sam', 1, null], ['tia', 2, 1], ['uma', 3, null]] as [$name, $uid, $boss]) {
            $insert->execute([$name, password_hash($name . '-pw', PASSWORD_DEFAULT), $uid, $boss]);
        }
        $db->query("INSERT INTO $qc (name) VALUES ('Acme')");
        $db->query("INSERT INTO $qo (customer_id, owner, item) VALUES (1, 1, 'sams order'), (1, 2, 'tias order'), " .
            "(1, 3, 'umas order')");
        $field = static fn(string $name, string $kind = 'int', bool $key = false) => ['name' => $name, 'kind' => $kind,
            'key' => $key, 'adoType' => $kind === 'int' ? 3 : 202];
        $pair = ['masterField' => 'id', 'masterParam' => 'id', 'detailField' => 'customer_id',
            'detailParam' => 'customer_id'];
        $rights = ['permissions' => [1 => 8 | 32 | 4], 'anonymous' => 0];
        $bestOrder = ['editTag' => 'SELECT', 'lookup' => self::lookup($orders, ['display' => ['item'],
            'userIdField' => 'owner', 'allowViewAll' => 0])] + $field('best_order');
        $app = $this->app($config + ['security' => ['adminLogin' => '', 'adminHash' => '']], [
            'customers' => ['name' => $customers, 'metaName' => 'customers', 'key' => ['id'],
                'fields' => [$field('id', 'int', true), $field('name', 'text'), $bestOrder],
                'details' => [['detail' => 'orders', 'pairs' => [$pair], 'integrity' => false, 'cascadeDelete' => false,
                    'cascadeUpdate' => false, 'add' => false, 'edit' => false, 'view' => true,
                    'showMultiple' => false, 'showCount' => false]],
                'security' => ['name' => $customers] + $rights],
            'orders' => ['name' => $orders, 'metaName' => 'orders', 'key' => ['id'],
                'fields' => [$field('id', 'int', true), $field('customer_id'), $field('owner'), $field('item', 'text')],
                'masters' => [['master' => 'customers', 'pairs' => [$pair], 'integrity' => false,
                    'cascadeDelete' => false, 'cascadeUpdate' => false]],
                'security' => ['name' => $orders, 'userIdField' => 'owner', 'allowViewAll' => 0] + $rights],
        ], ['security' => ['mode' => 'Use Table', 'hashed' => true, 'caseSensitive' => false,
            'userTable' => ['table' => $users, 'login' => 'login', 'password' => 'pwd', 'level' => 'lvl',
                'userId' => 'uid', 'parentUserId' => 'boss'], 'login' => [], 'dynamic' => null]]);
        $app->writePage('login.php', 'login', '');
        $server = $this->serve($app);
        // user => orders seen on the customer's view page
        $cases = ['sam' => ['sams order', 'tias order'], 'tia' => ['tias order'], 'uma' => ['umas order']];
        foreach ($cases as $name => $seen) {
            $server->forgetCookies();
            $form = $server->get('login.php');
            preg_match('/name="token" value="([0-9a-f]+)"/', $form['body'], $m);
            $this->assertSame(303, $server->post('login.php', ['token' => $m[1] ?? '', 'username' => $name,
                'password' => $name . '-pw'])['status'], $name);
            $page = $server->get('customersview.php?k_id=1');
            $this->assertSame(200, $page['status'], $name);
            // The same rows on the view page's detail list and in the edit page's lookup.
            $edit = $server->get('customersedit.php?k_id=1');
            $this->assertSame(200, $edit['status'], $name);
            foreach (['sams order', 'tias order', 'umas order'] as $item) {
                $this->assertSame(in_array($item, $seen, true), str_contains($page['body'], $item), $name . ': ' . $item);
                $this->assertSame(in_array($item, $seen, true), str_contains($edit['body'], '>' . $item . '<'),
                    $name . ' lookup: ' . $item);
            }
        }
    }
}
