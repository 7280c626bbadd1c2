<?php
declare(strict_types=1);

namespace Varnisto\Tests;

require_once __DIR__ . '/AccountPagesCase.php';

/**
 * The account pages of a secured application over HTTP on each database: recovery with one
 * answer for every address, change password and password expiry, concurrent login limits, modal
 * account pages, "Remember me" and the CAPTCHA. Mails go to an SMTP sink on 127.0.0.1 and never
 * hold a password; the registration is RegistrationPagesTest's, the user list's actions
 * UserListActionsTest's.
 */
final class AccountPagesTest extends AccountPagesCase
{
    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testRecoveryLinkSetsANewPasswordOnce(string $type): void
    {
        $server = $this->serveApp($type, ['recover' => ['enabled' => true]]);
        $db = self::connect($this->configOf($type));
        $this->addUser($db, 'ann', 'old-pw');
        $unknown = self::submit($server, 'recover.php', ['email' => 'nobody@example.com']);
        $known = self::submit($server, 'recover.php', ['email' => 'ANN@example.com']);
        $this->assertStringContainsString('If the address belongs to a user', $unknown['body']);
        $this->assertSame(preg_replace('/value="[0-9a-f]+"/', '', $unknown['body']),
            preg_replace('/value="[0-9a-f]+"/', '', $known['body']));
        $mails = $this->mails();
        $this->assertCount(1, $mails);
        $this->assertStringNotContainsString('old-pw', $mails[0][1]);
        $link = self::linkOf($mails[0][1], 'recover.php');
        parse_str((string)parse_url($link, PHP_URL_QUERY), $parts);
        $form = $server->get($link);
        $this->assertStringContainsString('name="confirm"', $form['body']);
        $this->assertSame(303, $server->post('recover.php', ['token' => self::token($form['body']),
            'password' => 'new-secret-pw', 'confirm' => 'new-secret-pw'] + $parts)['status']);
        $this->assertStringContainsString('Incorrect', self::login($server, 'ann', 'old-pw')['body']);
        $server->forgetCookies();
        $this->assertSame(303, self::login($server, 'ann', 'new-secret-pw')['status']);
        $server->forgetCookies();
        $reuse = $server->post('recover.php', ['token' => self::token($server->get('login.php')['body']),
            'password' => 'evil-secret-pw', 'confirm' => 'evil-secret-pw'] + $parts);
        $this->assertStringContainsString('not valid', $reuse['body']);
        $this->assertSame(303, self::login($server, 'ann', 'new-secret-pw')['status']);
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testExpiredPasswordIsChangedBeforeTheLogin(string $type): void
    {
        $server = $this->serveApp($type, ['login' => ['expiryDays' => 30],
            'changePassword' => ['enabled' => true, 'sendMail' => true]]);
        $db = self::connect($this->configOf($type));
        $this->addUser($db, 'bob', 'bob-pw', ['passwordChanged' => time() - 31 * 86400]);
        $answer = self::login($server, 'bob', 'bob-pw');
        $this->assertSame(303, $answer['status']);
        $this->assertSame('changepwd.php', $answer['headers']['location'][0]);
        $this->assertSame(303, $server->get('userslist.php')['status'], 'not signed in yet');
        $wrong = self::submit($server, 'changepwd.php', ['old' => 'nope', 'password' => 'n1-secret', 'confirm' => 'n1-secret']);
        $this->assertStringContainsString('The present password is not correct.', $wrong['body']);
        $done = self::submit($server, 'changepwd.php', ['old' => 'bob-pw', 'password' => 'bob-new-secret', 'confirm' => 'bob-new-secret']);
        $this->assertSame(303, $done['status']);
        $list = $server->get('userslist.php');
        $this->assertSame(200, $list['status']);
        // The top bar's user menu names the user and leads to the page; no permissions page
        // without dynamic levels.
        $this->assertMatchesRegularExpression('~id="varnisto-user-menu"[^>]*>bob<.*href="changepwd.php">Change password<~s',
            $list['body']);
        $this->assertStringNotContainsString('href="permissions.php"', $list['body']);
        $profile = json_decode((string)$this->row($db, 'bob')['profile'], true);
        $this->assertGreaterThan(time() - 60, $profile['passwordChanged']);
        $mails = $this->mails();
        $this->assertCount(1, $mails);
        $this->assertStringNotContainsString('bob-new-secret', $mails[0][1]);
        // A signed-in user changes the password again from the page itself.
        $this->assertSame(303, self::submit($server, 'changepwd.php', ['old' => 'bob-new-secret', 'password' => 'bob-3-secret',
            'confirm' => 'bob-3-secret'])['status']);
        $server->forgetCookies();
        $this->assertSame(303, self::login($server, 'bob', 'bob-3-secret')['status']);
        $this->assertSame('index.php', self::login($server, 'bob', 'bob-3-secret')['headers']['location'][0] ?? 'index.php');
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testConcurrentLoginIsRefusedUntilLogout(string $type): void
    {
        $server = $this->serveApp($type, ['login' => ['noConcurrent' => true, 'sessionTimeout' => 20]]);
        $db = self::connect($this->configOf($type));
        $this->addUser($db, 'cat', 'cat-pw');
        $this->assertSame(303, self::login($server, 'cat', 'cat-pw')['status']);
        $first = self::cookies($server);
        $server->forgetCookies();
        $this->assertStringContainsString('already logged in', self::login($server, 'cat', 'cat-pw')['body']);
        self::setCookies($server, $first);
        $logout = $server->get('logout.php');
        $this->assertSame(303, $server->post('logout.php', ['token' => self::token($logout['body'])])['status']);
        $server->forgetCookies();
        $this->assertSame(303, self::login($server, 'cat', 'cat-pw')['status']);
    }

    /** The links to a "Modal" account page open it in a dialog; the others stay plain links. */
    public function testModalAccountPagesAreOpenedFromTheirLinks(): void
    {
        $server = $this->serveApp('sqlite', ['register' => ['enabled' => true], 'recover' => ['enabled' => true],
            'changePassword' => ['enabled' => true],
            'modal' => ['login' => true, 'register' => true, 'changePassword' => true, 'recover' => false]]);
        $this->addUser(self::connect($this->configOf('sqlite')), 'cat', 'cat-pw');
        $login = $server->get('login.php')['body'];
        $this->assertStringContainsString('<a href="register.php" data-varnisto-modal="account">', $login);
        $this->assertStringContainsString('<a href="recover.php">', $login);
        $this->assertStringContainsString('href="login.php" data-varnisto-modal="account"', $login);
        $this->assertStringContainsString('<a href="login.php" data-varnisto-modal="account">',
            $server->get('register.php')['body']);
        $this->assertSame(303, self::login($server, 'cat', 'cat-pw')['status']);
        $this->assertStringContainsString('href="changepwd.php" data-varnisto-modal="account"',
            $server->get('register.php')['body']);
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testRememberMeSignsInANewClientOncePerToken(string $type): void
    {
        $server = $this->serveApp($type, ['login' => ['remember' => true]]);
        $db = self::connect($this->configOf($type));
        $this->addUser($db, 'dan', 'dan-pw');
        $answer = self::login($server, 'dan', 'dan-pw', true);
        $this->assertSame(303, $answer['status']);
        $cookie = self::cookies($server)['varnisto_remember'] ?? '';
        $this->assertMatchesRegularExpression('/^[A-Za-z0-9_-]+\.[0-9a-f]{64}$/', $cookie);
        $profile = (string)$this->row($db, 'dan')['profile'];
        $this->assertStringNotContainsString(explode('.', $cookie)[1], $profile, 'only the hash is kept');
        // A new client with nothing but the cookie is signed in, and gets a new token.
        $server->forgetCookies();
        self::setCookies($server, ['varnisto_remember' => $cookie]);
        $list = $server->get('userslist.php');
        $this->assertSame(200, $list['status']);
        $this->assertStringContainsString('dan', $list['body'], 'the first request sees the rows already');
        $this->assertNotSame($cookie, self::cookies($server)['varnisto_remember'] ?? $cookie);
        // The used token does not work again.
        $server->forgetCookies();
        self::setCookies($server, ['varnisto_remember' => $cookie]);
        $this->assertSame(303, $server->get('userslist.php')['status']);
        // A token is good only with the password it was given with (set on the user table's page).
        $server->forgetCookies();
        self::login($server, 'dan', 'dan-pw', true);
        $cookie = self::cookies($server)['varnisto_remember'] ?? '';
        $q = [$db->dialect(), 'quoteIdentifier'];
        $db->query('UPDATE ' . $q($this->users) . ' SET pwd = ? WHERE login = ?',
            [password_hash('set-by-admin', PASSWORD_DEFAULT), 'dan']);
        $server->forgetCookies();
        self::setCookies($server, ['varnisto_remember' => $cookie]);
        $this->assertSame(303, $server->get('userslist.php')['status']);
    }

    /** The CAPTCHA of the login and registration pages, only with the CAPTCHA extension. */
    public function testCaptchaGuardsLoginAndRegistration(): void
    {
        $options = ['login' => ['captcha' => true], 'register' => ['enabled' => true, 'captcha' => true]];
        $server = $this->serveApp('sqlite', $options);
        $this->assertStringNotContainsString('captcha_id', $server->get('login.php')['body'], 'no extension, no CAPTCHA');
        $this->rewriteApp(static fn(array $app) => ['extensions' => ['CAPTCHA' => ['settings' => []]]] + $app);
        $db = self::connect($this->configOf('sqlite'));
        $this->addUser($db, 'eve', 'eve-pw');
        $wrong = self::submit($server, 'login.php', ['username' => 'eve', 'password' => 'eve-pw', 'captcha' => 'zzzz',
            'captcha_id' => str_repeat('0', 32)]);
        $this->assertSame(200, $wrong['status']);
        $this->assertStringContainsString('Please enter the characters shown in the picture.', $wrong['body']);
        foreach (['login.php' => ['username' => 'eve', 'password' => 'eve-pw'],
            'register.php' => ['username' => 'new', 'password' => 'secret-pw-p', 'confirm' => 'secret-pw-p', 'email' => 'new@example.com']]
            as $page => $fields) {
            $form = $server->get($page);
            preg_match('/name="captcha_id" value="([0-9a-f]+)"/', $form['body'], $id);
            preg_match('/src="(data:image\/png;base64,[^"]+)"/', $form['body'], $picture);
            $this->assertNotEmpty($id, $page);
            $answer = $server->post($page, ['token' => self::token($form['body']), 'captcha_id' => $id[1],
                'captcha' => CaptchaReader::read($picture[1])] + $fields);
            $this->assertSame(303, $answer['status'], $page);
        }
    }
}
