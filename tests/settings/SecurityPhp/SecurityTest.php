<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\App;
use Varnisto\LoginThrottle;
use Varnisto\Security;

/** Password checks, the administrator's PBKDF2 hash, the login throttle and the rights table. */
final class SecurityTest extends TestCase
{
    public static function passwordCases(): array
    {
        $bcrypt = password_hash('Secret1', PASSWORD_DEFAULT);
        return [
            'hashed matches' => ['Secret1', $bcrypt, true, false, [true, false]],
            'hashed wrong' => ['secret1', $bcrypt, true, false, [false, false]],
            'legacy md5 matches and is replaced' => ['Secret1', md5('Secret1'), true, false, [true, true]],
            'legacy md5 upper-case digest' => ['Secret1', strtoupper(md5('Secret1')), true, false, [true, true]],
            'legacy md5 wrong' => ['secret1', md5('Secret1'), true, false, [false, false]],
            'plain case-sensitive' => ['Secret1', 'Secret1', false, true, [true, false]],
            'plain case-sensitive wrong case' => ['secret1', 'Secret1', false, true, [false, false]],
            'plain ignoring case' => ['SECRET1', 'Secret1', false, false, [true, false]],
            'plain empty stored never matches' => ['', '', false, false, [false, false]],
            'hashed empty stored never matches' => ['', '', true, false, [false, false]],
        ];
    }

    /** @dataProvider passwordCases */
    public function testPasswordChecks(string $typed, string $stored, bool $hashed, bool $case, array $expected): void
    {
        $this->assertSame($expected, Security::passwordMatches($typed, $stored, $hashed, $case));
    }

    /** The generator's node code writes the hash; PHP must verify exactly that form. */
    public function testAdministratorHashFromTheGenerator(): void
    {
        $module = dirname(__DIR__, 3) . '/template/node_modules/varnisto/security.js';
        $command = 'node -e ' . escapeshellarg('process.stdout.write(require(' . json_encode($module) .
            ').adminHash("pä\$s w0rd"))');
        $hash = (string)shell_exec($command);
        $this->assertMatchesRegularExpression('/^pbkdf2_sha256\$\d+\$[A-Za-z0-9+\/=]+\$[A-Za-z0-9+\/=]+$/', $hash);
        $this->assertStringNotContainsString('w0rd', $hash);
        $this->assertTrue(Security::adminPasswordMatches('pä$s w0rd', $hash));
        $this->assertFalse(Security::adminPasswordMatches('pä$s w0rD', $hash));
        foreach (['', 'plain', 'pbkdf2_sha256$x$a$b', 'md5$1$a$b', 'pbkdf2_sha256$0$YQ==$YQ=='] as $bad) {
            $this->assertFalse(Security::adminPasswordMatches('plain', $bad), $bad);
        }
    }

    public function testAccountLinksExpireAndDieWithTheirState(): void
    {
        $links = new \Varnisto\AccountLinks(str_repeat('k', 64));
        $now = 1_000_000;
        $link = $links->make(\Varnisto\AccountLinks::RECOVER, 'ann', 'stored-hash', $now);
        $this->assertSame('ann', $link['u']);
        $this->assertNotSame($link['n'], $links->make(\Varnisto\AccountLinks::RECOVER, 'ann', 'stored-hash', $now)['n']);
        // case => [link, purpose, state, time, valid]
        $cases = [
            'fresh' => [$link, 'recover', 'stored-hash', $now + 10, true],
            'at its last second' => [$link, 'recover', 'stored-hash', $now + 3600, true],
            'expired' => [$link, 'recover', 'stored-hash', $now + 3601, false],
            'used (the state changed)' => [$link, 'recover', 'new-hash', $now + 10, false],
            'other purpose' => [$link, 'activate', 'stored-hash', $now + 10, false],
            'other user' => [['u' => 'bob'] + $link, 'recover', 'stored-hash', $now + 10, false],
            'later expiry' => [['e' => (string)($now + 3000)] + $link, 'recover', 'stored-hash', $now + 10, false],
            'far expiry' => [['e' => (string)($now + 999999)] + $link, 'recover', 'stored-hash', $now + 10, false],
            'missing signature' => [['s' => null] + $link, 'recover', 'stored-hash', $now + 10, false],
        ];
        foreach ($cases as $case => [$given, $purpose, $state, $time, $valid]) {
            $this->assertSame($valid, $links->verify($purpose, $given, $state, $time), $case);
        }
        $this->assertFalse((new \Varnisto\AccountLinks(str_repeat('x', 64)))->verify('recover', $link, 'stored-hash',
            $now + 10), 'another key');
        $this->expectException(\LogicException::class);
        new \Varnisto\AccountLinks('');
    }

    /** The generator's login options and account pages, from a generation script. */
    public function testGeneratorWritesTheAccountPages(): void
    {
        $module = dirname(__DIR__, 3) . '/template/node_modules/varnisto/security.js';
        $script = ['Project' => ['SecurityMode' => 'Use Table', 'SecurityTable' => 'users', 'LoginNameField' => 'login',
            'PasswordField' => 'pwd', 'UserEmailField' => 'email', 'UserActivatedField' => 'active',
            'RegPage' => true, 'RegPageActivation' => true, 'PwdRecoveryPage' => true, 'ChgPwdPage' => false,
            'LoginOptions' => 'AUTO', 'NoConcurrentLogin' => true, 'PasswordExpiry' => true,
            'PasswordExpiryDays' => 90, 'RegPageCaptcha' => true, 'ResetConcurrentUser' => true,
            'ResetLoginRetry' => true, 'SetPasswordExpired' => true, 'ResendRegisterEmail' => 'True',
            'ModalLogin' => true, 'ModalRegister' => 'True', 'ModalChangePassword' => true],
            'Database' => ['UserLevelField' => 'lvl', 'UserProfileField' => 'profile'], 'Extensions' => []];
        $raw = [['TblName' => 'users', 'Fields' => [['Name' => 'login'], ['Name' => 'city', 'OnRegisterPage' => true,
            'Caption' => 'City']]]];
        $code = 'const s = require(' . json_encode($module) . '); const warnings = [];' .
            'const objects = [{ description: {} }];' .
            'const r = s.plan(' . json_encode($script) . ', objects, ' . json_encode($raw) .
            ', { warn: (w) => warnings.push(w), PUBLIC_MODE: 0o644, DENY_FOLDER: "" });' .
            'process.stdout.write(JSON.stringify({ security: r.appKeys.security, files: r.files.map((f) => f.name),' .
            ' errors: r.errors, warnings, config: r.config }));';
        $out = json_decode((string)shell_exec('node -e ' . escapeshellarg($code)), true);
        $this->assertSame([], $out['errors']);
        $this->assertSame(['login.php', 'logout.php', 'register.php', 'activate.php', 'changepwd.php', 'recover.php'],
            $out['files']);
        $security = $out['security'];
        $this->assertSame(['email', 'active'], [$security['userTable']['email'], $security['userTable']['activated']]);
        $this->assertSame([['name' => 'city', 'caption' => 'City']], $security['register']['fields']);
        $this->assertTrue($security['register']['activate']);
        $this->assertSame([true, true, 90], [$security['login']['remember'], $security['login']['noConcurrent'],
            $security['login']['expiryDays']]);
        $this->assertSame(64, strlen($out['config']['linkKey']));
        $this->assertStringContainsString('CAPTCHA extension', implode("\n", $out['warnings']));
        // The user list's actions whose login option is on; failed attempts are not tracked.
        $this->assertSame(['resetSessions' => true, 'expirePassword' => true, 'resendActivation' => true],
            $security['userList']);
        $this->assertStringContainsString('"Reset login failed attempts" needs its login option',
            implode("\n", $out['warnings']));
        // "Modal" of a page that is not generated stays off.
        $this->assertSame(['login' => true, 'register' => true, 'changePassword' => false, 'recover' => false],
            $security['modal']);

        // Dynamic levels with an object on the permissions page give the page; without the
        // level table's names, an error.
        $script['Database'] += ['DynamicUserLevels' => true, 'PermissionTable' => 'perms',
            'PermissionTableNameField' => 'obj', 'PermissionUserLevelField' => 'lvl', 'PermissionField' => 'mask'];
        $raw[0]['OnPermissionPage'] = true;
        $run = static fn(array $script) => json_decode((string)shell_exec('node -e ' . escapeshellarg(
            'const s = require(' . json_encode($module) . ');' .
            'const objects = [{ name: "users", description: { caption: "Users" } }];' .
            'const r = s.plan(' . json_encode($script) . ', objects, ' . json_encode($raw) .
            ', { warn: () => {}, PUBLIC_MODE: 0o644, DENY_FOLDER: "" });' .
            'process.stdout.write(JSON.stringify({ page: r.appKeys.security.permissionPage,' .
            ' files: r.files.map((f) => f.name), errors: r.errors }));')), true);
        $this->assertSame(['The permissions page needs the user level table with its ID and name fields.'],
            $run($script)['errors']);
        $script['Database'] += ['UserLevelTable' => 'levels', 'UserLevelIdField' => 'id', 'UserLevelNameField' => 'name'];
        $out = $run($script);
        $this->assertSame([], $out['errors']);
        $this->assertSame([['name' => 'users', 'caption' => 'Users']], $out['page']);
        $this->assertContains('permissions.php', $out['files']);
    }

    public function testThrottleDelayGrowsToTheCap(): void
    {
        // failures => delay with 5 free and a cap of 900 s
        $cases = [0 => 0, 4 => 0, 5 => 2, 6 => 4, 7 => 8, 13 => 512, 14 => 900, 40 => 900, 10_000 => 900];
        foreach ($cases as $failures => $delay) {
            $this->assertSame($delay, LoginThrottle::delay($failures, 5, 900), (string)$failures);
        }
    }

    public function testThrottleCountsNamesAndAddressesInItsStore(): void
    {
        $folder = sys_get_temp_dir() . '/vrt_throttle_' . bin2hex(random_bytes(4));
        mkdir($folder);
        $app = new App();
        $app->root = $folder;
        $app->app = ['security' => ['login' => ['trackRetry' => false]]];
        $_SERVER['REMOTE_ADDR'] = '192.0.2.7';
        $throttle = LoginThrottle::inFolder($app, $folder);
        $now = 1_000_000;
        try {
            foreach (range(1, 4) as $n) {
                $throttle->failed('Dora', $now);
            }
            $this->assertSame(0, $throttle->wait('dora', $now), 'four failures are free');
            $throttle->failed(' dora ', $now);
            $this->assertSame(2, $throttle->wait('DORA', $now), 'the name is trimmed and case-folded');
            $this->assertSame(0, $throttle->wait('dora', $now + 2));
            $this->assertSame(0, $throttle->wait('other', $now), 'another name from the address');
            $throttle->failed('dora', $now + 2);
            $this->assertSame(4, $throttle->wait('dora', $now + 2), 'doubled');
            $throttle->forget('Dora', $now + 3);
            $this->assertSame(0, $throttle->wait('dora', $now + 3));
            // The address's count is not reset by a success: fifteen more failures make twenty.
            foreach (range(1, 14) as $n) {
                $throttle->failed('name' . $n, $now + 3);
            }
            $this->assertSame(2, $throttle->wait('anyone', $now + 3));
            $_SERVER['REMOTE_ADDR'] = '2001:db8:1:2::9';
            $this->assertSame(0, LoginThrottle::inFolder($app, $folder)->wait('anyone', $now + 3));
            // A count is forgotten when no failure came for the cap's time.
            LoginThrottle::inFolder($app, $folder)->failed('eve', $now + 3 + 901);
            $this->assertSame(0, $throttle->wait('anyone', $now + 3 + 901));
            // Retry tracking sets the free failures and the cap.
            $app->app['security']['login'] = ['trackRetry' => true, 'maxRetry' => 2, 'retryWindow' => 1];
            $tracked = LoginThrottle::inFolder($app, $folder);
            foreach (range(1, 30) as $n) {
                $tracked->failed('fay', $now + 2000);
            }
            $this->assertSame(60, $tracked->wait('fay', $now + 2000));
            [$file] = glob($folder . '/varnisto-logins-*.json');
            $this->assertSame('600', decoct(fileperms($file) & 0777));
            $this->assertStringNotContainsString('fay', (string)file_get_contents($file));
        } finally {
            unset($_SERVER['REMOTE_ADDR']);
            array_map('unlink', glob($folder . '/*') ?: []);
            rmdir($folder);
        }
    }

    public function testSafeReturnKeepsThisApplicationsPages(): void
    {
        $this->assertSame('orderslist.php?page=2', Security::safeReturn('orderslist.php?page=2'));
        foreach (['https://evil.example/x.php', '//evil.example/a.php', '../x.php', 'a.php?x=<b>', '', null] as $bad) {
            $this->assertNull(Security::safeReturn($bad));
        }
    }

    private static function app(array $object, ?string $levelField = 'level', ?array $dynamic = null,
        array $config = []): App
    {
        $app = new App();
        $app->root = sys_get_temp_dir();
        $app->kind = 'list';
        $app->config = $config;
        $app->pageOptions = [];
        $app->app = ['security' => ['mode' => 'Both', 'userTable' => ['level' => (string)$levelField],
            'dynamic' => $dynamic]];
        $app->object = ['security' => $object];
        return $app;
    }

    public function testRightsTable(): void
    {
        $orders = ['name' => 'orders', 'permissions' => [0 => Security::LIST | Security::VIEW,
            1 => Security::LIST | Security::VIEW | Security::ADD | Security::EDIT], 'anonymous' => Security::LIST];
        $cases = [
            // user, right, expected
            'anonymous list' => [null, Security::LIST, true],
            'anonymous view' => [null, Security::VIEW, false],
            'default view' => [['level' => 0], Security::VIEW, true],
            'default edit' => [['level' => 0], Security::EDIT, false],
            'sales edit' => [['level' => 1], Security::EDIT, true],
            'sales delete' => [['level' => 1], Security::DELETE, false],
            'unknown level has nothing' => [['level' => 7], Security::LIST, false],
            'level -2 is anonymous' => [['level' => -2], Security::VIEW, false],
            'level -1 has all' => [['level' => -1], Security::DELETE, true],
            'hard-coded administrator' => [['admin' => true, 'level' => -1], Security::IMPORT, true],
        ];
        foreach ($cases as $name => [$user, $right, $expected]) {
            $this->assertSame($expected, Security::allows(self::app($orders), $user, $right), $name);
        }
        // Without a level field every signed-in user has every right; Anonymous keeps its mask.
        $this->assertTrue(Security::allows(self::app($orders, ''), ['level' => 0], Security::DELETE));
        $this->assertFalse(Security::allows(self::app($orders, ''), null, Security::DELETE));
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testDynamicLevelsReadThePermissionTable(string $type): void
    {
        $config = Databases::config($type, $this);
        if ($type === 'sqlite') {
            $config['dsn'] = 'sqlite:' . sys_get_temp_dir() . '/varnisto-sec-' . bin2hex(random_bytes(4)) . '.db';
        }
        $db = new \Varnisto\Db(new \PDO($config['dsn'], $config['user'], $config['password']),
            \Varnisto\Dialect::forType($type));
        $table = Databases::tableName('sec_perms');
        $q = [$db->dialect(), 'quoteIdentifier'];
        $db->pdo()->exec('DROP TABLE IF EXISTS ' . $q($table));
        $db->pdo()->exec('CREATE TABLE ' . $q($table) . ' (lvl INTEGER, tname VARCHAR(80), perm INTEGER)');
        try {
            $id = '{11111111-2222-3333-4444-555555555555}';
            $insert = $db->pdo()->prepare('INSERT INTO ' . $q($table) . ' VALUES (?, ?, ?)');
            $insert->execute([1, $id . 'orders', Security::LIST | Security::EDIT]);
            $insert->execute([1, $id . 'products', Security::LIST]);
            $insert->execute([0, $id . 'orders', Security::LIST]);
            $dynamic = ['table' => $table, 'nameField' => 'tname', 'levelField' => 'lvl', 'maskField' => 'perm',
                'projectId' => $id];
            $app = self::app(['name' => 'orders', 'permissions' => [1 => 0], 'anonymous' => 0], 'level',
                $dynamic, ['type' => $type, 'dsn' => $config['dsn'], 'user' => $config['user'],
                    'password' => $config['password'], 'schemas' => []]);
            Security::reset();
            $this->assertTrue(Security::allows($app, ['level' => 1], Security::EDIT));
            $this->assertFalse(Security::allows($app, ['level' => 0], Security::EDIT));
            $this->assertTrue(Security::allows($app, ['level' => 0], Security::LIST));
            $this->assertFalse(Security::allows($app, ['level' => 3], Security::LIST));
        } finally {
            $db->pdo()->exec('DROP TABLE ' . $q($table));
            Security::reset();
        }
    }
}
