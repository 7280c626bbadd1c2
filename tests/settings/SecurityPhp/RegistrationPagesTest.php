<?php
declare(strict_types=1);

namespace Varnisto\Tests;

require_once __DIR__ . '/AccountPagesCase.php';

/**
 * The registration pages of a secured application over HTTP on each database: registration at
 * level 0 whatever is posted, activation by a mailed single-use link, the confirm step and its
 * drafts, the pages of a multi-page registration and the page it returns to.
 */
final class RegistrationPagesTest extends AccountPagesCase
{
    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testRegistrationActivatesOnceAtLevelZero(string $type): void
    {
        $server = $this->serveApp($type, ['register' => ['enabled' => true, 'activate' => true,
            'fields' => [['name' => 'city', 'caption' => 'City'], ['name' => 'lvl', 'caption' => 'Level']]]]);
        $db = self::connect($this->configOf($type));
        $mismatch = self::submit($server, 'register.php', ['username' => 'newbie', 'password' => 'secret-pw-1',
            'confirm' => 'secret-pw-2', 'email' => 'newbie@example.com']);
        $this->assertStringContainsString('The passwords do not match.', $mismatch['body']);
        $short = self::submit($server, 'register.php', ['username' => 'newbie', 'password' => 'seven77',
            'confirm' => 'seven77', 'email' => 'newbie@example.com']);
        $this->assertStringContainsString('The password must be at least 8 characters long.', $short['body']);
        $this->assertSame(0, $this->userCount($db, 'newbie'));
        $answer = self::submit($server, 'register.php', ['username' => 'newbie', 'password' => 'secret-pw',
            'confirm' => 'secret-pw', 'email' => 'newbie@example.com', 'f_city' => 'Oulu', 'lvl' => '-1',
            'f_lvl' => '-1', 'active' => '1']);
        $this->assertSame(200, $answer['status']);
        $this->assertStringContainsString('activate your account has been sent', $answer['body']);
        $row = $this->row($db, 'newbie');
        $this->assertSame(0, (int)$row['lvl']);
        $this->assertSame('Oulu', $row['city']);
        $this->assertFalse($db->dialect()->readBool($row['active']));
        $this->assertTrue(password_verify('secret-pw', $row['pwd']));
        $this->assertStringContainsString('Incorrect', self::login($server, 'newbie', 'secret-pw')['body']);
        $taken = self::submit($server, 'register.php', ['username' => 'newbie', 'password' => 'secret-pw-x', 'confirm' => 'secret-pw-x',
            'email' => 'other@example.com']);
        $this->assertStringContainsString('The user name is already in use.', $taken['body']);

        $mails = $this->mails();
        $this->assertCount(1, $mails);
        [$to, $text] = $mails[0];
        $this->assertSame('newbie@example.com', $to);
        $this->assertStringNotContainsString('secret-pw', $text);
        $link = self::linkOf($text, 'activate.php');
        $this->assertNotSame('', $link);
        $forged = preg_replace('/s=[0-9a-f]{4}/', 's=0000', $link);
        $this->assertStringContainsString('not valid', $server->get($forged)['body']);
        $form = $server->get($link);
        $this->assertStringContainsString('name="n"', $form['body']);
        parse_str((string)parse_url($link, PHP_URL_QUERY), $parts);
        $this->assertSame(303, $server->post('activate.php', ['token' => self::token($form['body'])] + $parts)['status']);
        $this->assertTrue($db->dialect()->readBool($this->row($db, 'newbie')['active']));
        $this->assertSame(303, self::login($server, 'newbie', 'secret-pw')['status']);
        $again = $server->post('activate.php', ['token' => self::token($server->get('login.php')['body'])] + $parts);
        $this->assertStringContainsString('not valid', $again['body']);
    }

    /**
     * A kept draft is given once, to its own id, within its lifetime; another id leaves it
     * waiting, an old draft is dropped.
     *
     * @runInSeparateProcess
     */
    public function testDraftIsGivenOnceToItsIdWithinItsLifetime(): void
    {
        $folder = sys_get_temp_dir() . '/vrt_drafts_' . bin2hex(random_bytes(4));
        mkdir($folder);
        $this->atEnd(static function () use ($folder): void {
            array_map('unlink', glob($folder . '/*') ?: []);
            rmdir($folder);
        });
        ini_set('session.save_path', $folder);
        ini_set('session.use_cookies', '0');
        $session = new \Varnisto\Session(new \Varnisto\Request([], [], []));
        $kept = [['username' => 'ann', 'email' => 'ann@example.com'], 'stored-hash'];
        $life = \Varnisto\RegistrationDraft::LIFETIME;
        $keep = static fn() => \Varnisto\RegistrationDraft::keep($session, $kept[0], $kept[1], 1000);
        $take = static fn(string $id, int $at) => \Varnisto\RegistrationDraft::take($session, $id, $at);
        $id = $keep();
        $this->assertMatchesRegularExpression('/^[0-9a-f]{32}$/', $id);
        $this->assertNull($take(str_repeat('0', 32), 1001), 'another id');
        $this->assertNull($take('', 1001), 'no id');
        $this->assertSame($kept, $take($id, 1000 + $life), 'its own id, at the end of its lifetime');
        $this->assertNull($take($id, 1001), 'used');
        $this->assertNotSame($id, $id = $keep(), 'a new id for every draft');
        $this->assertNull($take(str_repeat('0', 32), 1001 + $life), 'another id, too late');
        $this->assertNull($take($id, 1002), 'an old draft is dropped when it is seen');
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testConfirmStepWritesOnlyTheConfirmedDraftOnce(string $type): void
    {
        $server = $this->serveApp($type, ['register' => ['enabled' => true, 'confirm' => true,
            'fields' => [['name' => 'city', 'caption' => 'City']]]]);
        $db = self::connect($this->configOf($type));
        $typed = ['username' => 'newbie', 'password' => 'Typed-Secret-1', 'confirm' => 'Typed-Secret-1',
            'email' => 'newbie@example.com', 'f_city' => 'Oulu'];
        $step = self::submit($server, 'register.php', $typed);
        $this->assertSame(200, $step['status']);
        $this->assertStringContainsString('Please check your entries, then confirm the registration.', $step['body']);
        foreach (['newbie', 'newbie@example.com', 'Oulu', '********'] as $shown) {
            $this->assertStringContainsString('<td>' . $shown . '</td>', $step['body']);
        }
        $this->assertStringNotContainsString('Typed-Secret-1', $step['body']);
        preg_match_all('/<input type="hidden" name="([^"]+)"/', explode('varnisto-confirm', $step['body'])[1] ?? '',
            $carried);
        $this->assertSame(['token', 'draft'], $carried[1], 'the confirm form carries the token and the id only');
        $this->assertSame(0, $this->userCount($db, 'newbie'), 'nothing is written before Confirm');
        $token = self::token($step['body']);
        $post = static fn(string $draft, array $button, ?string $with = null) => $server->post('register.php',
            ['token' => $with ?? $token, 'draft' => $draft] + $button);

        // Back: the form with the values but the passwords; the id is then used up.
        $back = $post(self::draft($step['body']), ['back' => '1']);
        $this->assertStringContainsString('name="username" value="newbie"', $back['body']);
        $this->assertStringContainsString('name="f_city" value="Oulu"', $back['body']);
        $this->assertStringNotContainsString('Typed-Secret-1', $back['body']);
        $this->assertStringContainsString(self::EXPIRED,
            $post(self::draft($step['body']), ['confirm' => '1'])['body']);

        // Confirm needs the session's token and the draft's own id, and writes once.
        $draft = self::draft(self::submit($server, 'register.php', $typed)['body']);
        $this->assertSame(403, $post($draft, ['confirm' => '1'], str_repeat('0', 64))['status']);
        $this->assertStringContainsString(self::EXPIRED, $post(str_repeat('a', 32), ['confirm' => '1'])['body']);
        $this->assertSame(0, $this->userCount($db, 'newbie'));
        $done = $post($draft, ['confirm' => '1']);
        $this->assertSame([303, 'login.php'], [$done['status'], $done['headers']['location'][0] ?? '']);
        $row = $this->row($db, 'newbie');
        $this->assertSame([0, 'Oulu', 'newbie@example.com'], [(int)$row['lvl'], $row['city'], $row['email']]);
        $this->assertTrue(password_verify('Typed-Secret-1', $row['pwd']));
        $this->assertStringContainsString(self::EXPIRED, $post($draft, ['confirm' => '1'])['body']);
        $this->assertSame(1, $this->userCount($db, 'newbie'));
    }

    /**
     * Confirm checks the kept values again (another visitor may have taken the name meanwhile)
     * and does not ask the CAPTCHA a second time.
     */
    public function testConfirmChecksTheDraftAgainWithoutAskingTheCaptcha(): void
    {
        $server = $this->serveApp('sqlite', ['register' => ['enabled' => true, 'confirm' => true, 'captcha' => true]]);
        $this->rewriteApp(static fn(array $app) => ['extensions' => ['CAPTCHA' => ['settings' => []]]] + $app);
        $db = self::connect($this->configOf('sqlite'));
        $register = static function (string $email) use ($server): array {
            $form = $server->get('register.php');
            preg_match('/name="captcha_id" value="([0-9a-f]+)"/', $form['body'], $id);
            preg_match('/src="(data:image\/png;base64,[^"]+)"/', $form['body'], $picture);
            $step = $server->post('register.php', ['token' => self::token($form['body']), 'username' => 'sam',
                'password' => 'secret-pw-1', 'confirm' => 'secret-pw-1', 'email' => $email, 'captcha_id' => $id[1] ?? '',
                'captcha' => CaptchaReader::read($picture[1] ?? '')]);
            return ['token' => self::token($step['body']), 'draft' => self::draft($step['body']), 'confirm' => '1'];
        };
        $first = $register('first@example.com');
        $this->assertNotSame('', $first['draft']);
        $firstClient = self::cookies($server);
        $server->forgetCookies();
        $this->assertSame(303, $server->post('register.php', $register('second@example.com'))['status'],
            'no CAPTCHA is asked at Confirm');
        self::setCookies($server, $firstClient);
        $late = $server->post('register.php', $first);
        $this->assertSame(200, $late['status']);
        $this->assertStringContainsString('The user name is already in use.', $late['body']);
        $this->assertStringContainsString('name="email" value="first@example.com"', $late['body']);
        $this->assertSame(1, $this->userCount($db, 'sam'));
        $this->assertSame('second@example.com', $this->row($db, 'sam')['email']);
    }

    /** With "multiPage" the inputs are on the user table's pages, a refused one on its own page. */
    public function testMultiPageRegistrationPutsEachInputOnItsPage(): void
    {
        $server = $this->serveApp('sqlite', ['register' => ['enabled' => true,
            'fields' => [['name' => 'city', 'caption' => 'City']],
            'multiPage' => ['on' => true, 'type' => 'Pills', 'pageCount' => 2, 'labels' => ['Account', ''],
                'pageOf' => ['username' => 1, 'password' => 1, 'confirm' => 1, 'email' => 2, 'f_city' => 2]]]]);
        $page = $server->get('register.php')['body'];
        $this->assertStringContainsString('nav-pills', $page);
        $this->assertMatchesRegularExpression('~id="varnisto-page-1".*name="username".*name="password".*' .
            'name="confirm".*id="varnisto-page-2".*name="email".*name="f_city"~s', $page);
        $this->assertMatchesRegularExpression('~data-toggle="pill"[^>]*>Account<.*data-toggle="pill"[^>]*>Page 2<~s', $page);
        $refused = self::submit($server, 'register.php', ['username' => 'ann', 'password' => 'secret-pw-p', 'confirm' => 'secret-pw-p',
            'email' => 'not an address', 'f_city' => 'Oulu']);
        $this->assertMatchesRegularExpression('~id="varnisto-page-2".*class="form-control is-invalid" id="email"~s',
            $refused['body']);
        $this->assertStringContainsString('name="f_city" value="Oulu"', $refused['body']);
    }

    /**
     * "returnPage": where a registration that neither signs in nor waits for activation goes,
     * by the return-page rules of add and edit; the request never names it.
     */
    public function testRegistrationGoesToItsReturnPage(): void
    {
        $server = $this->serveApp('sqlite', ['register' => ['enabled' => true]]);
        $pages = ['list' => 'users_list.php', 'view' => 'users_view.php'];
        $cases = [
            'none' => [null, 'login.php'],
            'list key' => ['_list', 'users_list.php'],
            'record page with the new key' => ['_VIEW', 'users_view.php?k_id={id}'],
            'page the table lacks' => ['_ADD', 'users_list.php'],
            'typed address' => ['https://example.com/welcome?new=1', 'https://example.com/welcome?new=1'],
            'relative address' => ['welcome.php', 'welcome.php'],
            'script address' => ['javascript:alert(1)', 'users_list.php'],
        ];
        $db = self::connect($this->configOf('sqlite'));
        $n = 0;
        foreach ($cases as $case => [$to, $expected]) {
            $this->rewriteApp(static function (array $app) use ($to, $pages): array {
                $app['security']['register']['returnPage'] = $to === null ? null
                    : ['to' => $to, 'pages' => $pages, 'key' => ['k_id' => 'id']];
                return $app;
            });
            $name = 'user' . ++$n;
            $answer = self::submit($server, 'register.php?return=evil.php', ['username' => $name, 'password' => 'secret-pw-p',
                'confirm' => 'secret-pw-p', 'email' => $name . '@example.com', 'return' => 'https://evil.example/']);
            $id = (string)($this->row($db, $name)['id'] ?? '');
            $this->assertSame([303, str_replace('{id}', $id, $expected)],
                [$answer['status'], $answer['headers']['location'][0] ?? ''], $case);
        }
    }
}
