<?php
declare(strict_types=1);

namespace Varnisto\Tests;

require_once __DIR__ . '/SessionTrustCase.php';

/**
 * What a login is worth after it happened, over HTTP on each database: the user table's own pages
 * store the password as registration does and never show it; a signed-in user's rights come from
 * the user's row on every request (a demoted, deactivated or deleted user has the new rights at
 * the next request); a new password ends the user's other sessions. The throttling of logins is
 * LoginThrottleTest's.
 */
final class SessionTrustTest extends SessionTrustCase
{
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
}
