<?php
declare(strict_types=1);

namespace Varnisto\Tests;

/**
 * A signed-in user of the user table with dynamic levels, on each database over HTTP: the
 * user's row and its level's rights come from one statement a request, whatever the fields and
 * rows of the page, and they are the rights the permission table gives (a page without the right
 * is refused, the menu leaves it out, a changed mask holds from the next request on).
 */
final class SignedInRightsTest extends DatabaseTestCase
{
    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testTheUserAndItsRightsAreReadInOneStatement(string $type): void
    {
        $config = $this->config($type);
        $db = self::connect($config);
        $users = Databases::tableName('sr_users');
        $perms = Databases::tableName('sr_perms');
        $items = Databases::tableName('sr_items');
        [$qu, $qp, $qi] = $this->createTables($db, $type, [
            $users => 'login VARCHAR(40), pwd VARCHAR(255), lvl INTEGER',
            $perms => 'obj VARCHAR(80), lvl_id INTEGER, mask INTEGER',
            $items => 'name VARCHAR(40), city VARCHAR(40), note VARCHAR(40)',
        ]);
        $db->query("INSERT INTO $qu (login, pwd, lvl) VALUES ('sam', 'sam-pw', 1), ('ann', 'ann-pw', 2)");
        $db->query("INSERT INTO $qp (obj, lvl_id, mask) VALUES ('appitems', 1, 8), ('appsecret', 1, 0), " .
            "('appsecret', 2, 8), ('appitems', 2, 40)");
        $db->query("INSERT INTO $qi (name, city, note) VALUES ('a', 'x', 'n1'), ('b', 'y', 'n2'), ('c', 'z', 'n3')");
        $field = static fn(string $name, string $kind = 'text', bool $key = false) => ['name' => $name,
            'kind' => $kind, 'key' => $key, 'adoType' => $kind === 'int' ? 3 : 202];
        $fields = [$field('id', 'int', true), $field('name'), $field('city'), $field('note')];
        $object = static fn(string $name) => ['name' => $items, 'key' => ['id'], 'kinds' => ['list', 'view'],
            'fields' => $fields, 'security' => ['name' => $name, 'anonymous' => 0]];
        $menu = [['id' => 1, 'text' => 'Items', 'url' => 'itemslist.php', 'object' => 'items'],
            ['id' => 2, 'text' => 'Secret', 'url' => 'secretlist.php', 'object' => 'secret']];
        $app = $this->app($config + ['security' => ['adminLogin' => '', 'adminHash' => '']],
            ['items' => $object('items'), 'secret' => $object('secret')],
            ['menu' => $menu, 'security' => ['mode' => 'Use Table', 'hashed' => false, 'caseSensitive' => true,
                'userTable' => ['table' => $users, 'login' => 'login', 'password' => 'pwd', 'level' => 'lvl'],
                'login' => [], 'menuRights' => ['items' => ['anonymous' => 0], 'secret' => ['anonymous' => 0]],
                'dynamic' => ['table' => $perms, 'nameField' => 'obj', 'levelField' => 'lvl_id', 'maskField' => 'mask',
                    'projectId' => 'app']]]);
        $app->writePage('login.php', 'login', '');
        \putenv('VARNISTO_BENCH_COUNT=1');
        try {
            $server = $this->serve($app);
        } finally {
            \putenv('VARNISTO_BENCH_COUNT');
        }

        $this->signIn($server, 'sam', 'sam-pw');
        // Two statements: the user with its rights, then the list's page of rows with their count.
        foreach (['itemslist.php', 'itemslist.php?sort=name&dir=DESC&q=n'] as $page) {
            $answer = $server->get($page);
            $this->assertSame(200, $answer['status'], $page);
            $this->assertSame(['2'], $answer['headers']['x-varnisto-statements'] ?? null, $page);
        }
        $this->assertSame(403, $server->get('secretlist.php')['status']);
        $list = $server->get('itemslist.php');
        $this->assertStringContainsString('href="itemslist.php"', $list['body']);
        $this->assertStringNotContainsString('href="secretlist.php"', $list['body']);
        $this->assertStringNotContainsString('itemsview.php', $list['body'], 'no View right, no View link');

        // The rights are read afresh by each request.
        $db->query("UPDATE $qp SET mask = 8 WHERE obj = 'appsecret' AND lvl_id = 1");
        $this->assertSame(200, $server->get('secretlist.php')['status']);

        // Another level's rights: its own rows only.
        $server->forgetCookies();
        $this->signIn($server, 'ann', 'ann-pw');
        $this->assertStringContainsString('itemsview.php', $server->get('itemslist.php')['body']);
        $this->assertSame(200, $server->get('secretlist.php')['status']);
    }
}
