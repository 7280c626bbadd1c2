<?php
declare(strict_types=1);

namespace Varnisto\Tests;

require_once __DIR__ . '/AccountPagesCase.php';

/** The user list's account actions of a secured application over HTTP on each database. */
final class UserListActionsTest extends AccountPagesCase
{
    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testUserListActionsAreTheAdministratorsOnly(string $type): void
    {
        $server = $this->serveApp($type, ['login' => ['noConcurrent' => true, 'sessionTimeout' => 20,
            'trackRetry' => true, 'maxRetry' => 2, 'retryWindow' => 10, 'expiryDays' => 90],
            'register' => ['enabled' => true, 'activate' => true],
            'userList' => ['resetSessions' => true, 'resetRetry' => true, 'expirePassword' => true,
                'resendActivation' => true]]);
        $db = self::connect($this->configOf($type));
        $q = [$db->dialect(), 'quoteIdentifier'];
        foreach (['boss', 'cat', 'dog', 'newbie'] as $name) {
            $this->addUser($db, $name, $name . '-pw');
        }
        $db->query('UPDATE ' . $q($this->users) . ' SET lvl = -1 WHERE login = ?', ['boss']);
        $db->query('UPDATE ' . $q($this->users) . ' SET active = ? WHERE login = ?', [false, 'newbie']);
        $profile = fn(string $name) => json_decode((string)$this->row($db, $name)['profile'], true);
        $act = static fn(string $action, string $name, ?string $token = null) => $server->post('users_list.php',
            ['token' => $token ?? self::token($server->get('users_list.php')['body']), 'useraction' => $action,
                'u' => $name]);

        // cat is signed in elsewhere, dog is locked out.
        $this->assertSame(303, self::login($server, 'cat', 'cat-pw')['status']);
        $catClient = self::cookies($server);
        $server->forgetCookies();
        foreach ([1, 2] as $n) {
            self::login($server, 'dog', 'wrong');
        }
        $this->assertStringContainsString(self::THROTTLED, self::login($server, 'dog', 'dog-pw')['body']);
        $server->forgetCookies();

        // A visitor is sent to the login page, a user who is not the Administrator and a forged
        // token get 403; nothing changes.
        $visitor = $server->post('users_list.php', ['token' => 'x', 'useraction' => 'resetRetry', 'u' => 'dog']);
        $this->assertSame(303, $visitor['status']);
        self::setCookies($server, $catClient);
        $list = $server->get('users_list.php');
        $this->assertSame(200, $list['status']);
        $this->assertStringNotContainsString('useraction', $list['body']);
        $this->assertSame(403, $act('resetRetry', 'dog')['status']);
        $server->forgetCookies();
        $this->assertSame(303, self::login($server, 'boss', 'boss-pw')['status']);
        $list = $server->get('users_list.php');
        foreach (['Reset concurrent user session count', 'Reset login failed attempts', 'Set password expired']
            as $caption) {
            $this->assertStringContainsString($caption, $list['body']);
        }
        // The first page's users are activated: no activation mail is offered for them.
        $this->assertStringNotContainsString('Resend registration email', $list['body']);
        $this->assertStringContainsString('Resend registration email', $server->get('users_list.php?page=2')['body']);
        $this->assertSame(403, $act('resetRetry', 'dog', str_repeat('0', 64))['status']);

        // dog's failures, more of them than a test waits for, in the login throttle's store.
        $throttle = \Varnisto\LoginThrottle::inFolder(\Varnisto\App::load($this->root, 'login', '', []),
            $server->sessions);
        foreach (range(1, 10) as $n) {
            $throttle->failed('dog', time());
        }
        \Varnisto\Security::reset();
        $boss = self::cookies($server);
        $server->forgetCookies();
        $this->assertStringContainsString(self::THROTTLED, self::login($server, 'dog', 'dog-pw')['body']);
        self::setCookies($server, $boss);

        // The Administrator's actions: each changes the profile it names.
        foreach ([['resetRetry', 'dog'], ['resetSessions', 'cat'], ['expirePassword', 'dog']] as [$action, $name]) {
            $answer = $act($action, $name);
            $this->assertSame([303, 'users_list.php'], [$answer['status'], $answer['headers']['location'][0] ?? '']);
        }
        $this->assertStringContainsString('is set expired', $server->get('users_list.php')['body']);
        $this->assertTrue($profile('dog')['passwordExpired']);
        $server->forgetCookies();
        $this->assertSame('changepwd.php', self::login($server, 'dog', 'dog-pw')['headers']['location'][0] ?? '',
            'failures reset');
        self::setCookies($server, $boss);
        $this->assertArrayNotHasKey('sessions', $profile('cat'));
        $act('resendActivation', 'cat');
        $this->assertStringContainsString('already activated', $server->get('users_list.php')['body']);

        // Resent to a user not yet activated, the link activates the account once.
        $act('resendActivation', 'newbie');
        $mails = $this->mails();
        $this->assertSame('newbie@example.com', $mails[0][0] ?? '');
        $this->assertStringNotContainsString('newbie-pw', $mails[0][1]);
        $this->assertCount(1, $mails);
        $link = self::linkOf($mails[0][1], 'activate.php');
        $this->assertNotSame('', $link);
        $server->forgetCookies();
        $form = $server->get($link);
        parse_str((string)parse_url($link, PHP_URL_QUERY), $parts);
        $this->assertSame(303, $server->post('activate.php', ['token' => self::token($form['body'])] + $parts)['status']);
        $this->assertTrue($db->dialect()->readBool($this->row($db, 'newbie')['active']));
        // With the session count reset, cat signs in on a second client.
        $this->assertSame(303, self::login($server, 'cat', 'cat-pw')['status']);
    }
}
