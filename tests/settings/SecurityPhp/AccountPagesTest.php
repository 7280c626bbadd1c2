<?php
declare(strict_types=1);

namespace Varnisto\Tests;

require_once dirname(__DIR__, 2) . '/runtime/CaptchaReader.php';

/**
 * The account pages of a secured application over HTTP on each database: registration at level
 * 0 whatever is posted, activation by a mailed single-use link, recovery with one answer for
 * every address, change password and password expiry, concurrent login limits and "Remember
 * me". Mails go to an SMTP sink on 127.0.0.1 and never hold a password.
 */
final class AccountPagesTest extends DatabaseTestCase
{
    private const KEY = '0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef';
    private const EXPIRED = 'The registration has expired. Please enter your details again.';
    private const THROTTLED = 'Too many failed logins. Please wait a while before trying again.';

    private string $users = '';
    private array $configs = [];
    private string $root = '';
    private string $mailOut = '';
    /** @var resource|null */
    private $sink = null;

    protected function tearDown(): void
    {
        if (\is_resource($this->sink)) {
            proc_terminate($this->sink);
            proc_close($this->sink);
        }
        @unlink($this->mailOut);
        parent::tearDown();
    }

    /** The application with the user table "users" and these security options, served. */
    private function serveApp(string $type, array $security): HttpServer
    {
        $config = $this->configs[$type] = $this->config($type);
        $db = self::connect($config);
        $this->users = Databases::tableName('acc_users');
        $bool = Databases::type($type, 'bool');
        $this->createTables($db, $type, [$this->users => 'login VARCHAR(40), pwd VARCHAR(255), lvl INTEGER, ' .
            "email VARCHAR(80), active $bool, profile TEXT, city VARCHAR(40)"]);
        [$port, $this->mailOut, $this->sink] = self::sink();
        $fields = [['name' => 'id', 'kind' => 'int', 'key' => true, 'nullable' => false], ['name' => 'login'],
            ['name' => 'active', 'kind' => 'bool', 'list' => false]];
        $app = $this->app($config + ['security' => ['adminLogin' => 'admin', 'adminHash' => '', 'linkKey' => self::KEY]],
            ['users' => ['name' => $this->users, 'caption' => 'Users', 'key' => ['id'], 'fields' => $fields,
                'pages' => ['list' => 'users_list.php'],
                'security' => ['name' => $this->users, 'permissions' => [0 => 8, 1 => 8], 'anonymous' => 0]]],
            ['mail' => ['smtpServer' => '127.0.0.1', 'smtpPort' => $port, 'sender' => 'app@example.com'],
                'security' => array_replace_recursive(['mode' => 'Use Table', 'hashed' => true, 'caseSensitive' => false,
                    'userTable' => ['table' => $this->users, 'login' => 'login', 'password' => 'pwd', 'level' => 'lvl',
                        'profile' => 'profile', 'email' => 'email', 'activated' => 'active'],
                    'login' => ['trackRetry' => false], 'dynamic' => null], $security)]);
        foreach (['login', 'logout', 'register', 'activate', 'changepwd', 'recover'] as $kind) {
            $app->writePage($kind . '.php', $kind, '');
        }
        $app->writePage('users_list.php', 'list', 'users');
        $this->root = $app->root;
        return $this->serve($app);
    }

    private static function token(string $body): string
    {
        preg_match('/name="token" value="([0-9a-f]+)"/', $body, $m);
        return $m[1] ?? '';
    }

    /** Gets the form at $page and posts $fields with its token. */
    private static function submit(HttpServer $server, string $page, array $fields): array
    {
        $form = $server->get($page);
        return $server->post(explode('?', $page)[0], ['token' => self::token($form['body'])] + $fields);
    }

    private static function login(HttpServer $server, string $name, string $password, bool $remember = false): array
    {
        return self::submit($server, 'login.php', ['username' => $name, 'password' => $password] +
            ($remember ? ['remember' => '1'] : []));
    }

    /** The mails the sink received: [to, text]. */
    private function mails(): array
    {
        usleep(100000);
        $mails = [];
        foreach (file($this->mailOut, FILE_IGNORE_NEW_LINES) ?: [] as $line) {
            $record = json_decode($line, true);
            $mails[] = [$record['to'][0] ?? '', (string)$record['data']];
        }
        return $mails;
    }

    /** The link a mail holds, as the path and query of this server. */
    private static function linkOf(string $mail, string $page): string
    {
        preg_match('~http://127\.0\.0\.1:\d+/(' . preg_quote($page, '~') . '\?[^\s]+)~', $mail, $m);
        return $m[1] ?? '';
    }

    private function row(\Varnisto\Db $db, string $name): array
    {
        $q = [$db->dialect(), 'quoteIdentifier'];
        return $db->query('SELECT * FROM ' . $q($this->users) . ' WHERE login = ?', [$name])->fetch(\PDO::FETCH_ASSOC) ?: [];
    }

    private function addUser(\Varnisto\Db $db, string $name, string $password, array $profile = [], ?string $email = null): void
    {
        $q = [$db->dialect(), 'quoteIdentifier'];
        $db->query('INSERT INTO ' . $q($this->users) . ' (login, pwd, lvl, email, active, profile) VALUES (?, ?, 1, ?, ?, ?)',
            [$name, password_hash($password, PASSWORD_DEFAULT), $email ?? $name . '@example.com', true,
                json_encode((object)$profile)]);
    }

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

    /** The confirm step's id of a registration, from the page that shows it. */
    private static function draft(string $body): string
    {
        preg_match('/name="draft" value="([0-9a-f]+)"/', $body, $m);
        return $m[1] ?? '';
    }

    private function userCount(\Varnisto\Db $db, string $name): int
    {
        $q = [$db->dialect(), 'quoteIdentifier'];
        return (int)$db->query('SELECT COUNT(*) FROM ' . $q($this->users) . ' WHERE login = ?', [$name])->fetchColumn();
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

    /** Changes the served application's meta/app.php. */
    private function rewriteApp(callable $change): void
    {
        $file = $this->root . '/meta/app.php';
        $app = (static fn() => require $file)();
        (new AppFixture($this->root))->writeArray('meta/app.php', $change($app));
    }

    private function configOf(string $type): array
    {
        return $this->configs[$type];
    }

    /** The client's cookies (HttpServer keeps them to itself). */
    private static function cookies(HttpServer $server): array
    {
        return (new \ReflectionProperty($server, 'cookies'))->getValue($server);
    }

    private static function setCookies(HttpServer $server, array $cookies): void
    {
        (new \ReflectionProperty($server, 'cookies'))->setValue($server, $cookies);
    }

    /** The mailer tests' SMTP sink on a free port: [port, its output file, the process]. */
    private static function sink(): array
    {
        $socket = stream_socket_server('tcp://127.0.0.1:0');
        $name = stream_socket_get_name($socket, false);
        fclose($socket);
        $port = (int)substr($name, strrpos($name, ':') + 1);
        $out = sys_get_temp_dir() . '/vrt_account_mail_' . $port . '.jsonl';
        $python = is_executable('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';
        $process = proc_open([$python, dirname(__DIR__) . '/mail/smtp_sink.py', '--port', (string)$port,
            '--out', $out], [1 => ['pipe', 'w'], 2 => ['pipe', 'w']], $pipes);
        if (fgets($pipes[1]) !== "READY\n") {
            throw new \RuntimeException('the SMTP sink did not start: ' . stream_get_contents($pipes[2]));
        }
        return [$port, $out, $process];
    }
}
