<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\App;
use Varnisto\Language;
use Varnisto\Menu;
use Varnisto\Pages\AccountPage;
use Varnisto\Phrases;
use Varnisto\Security;
use Varnisto\UserListActions;

/**
 * The menu by rights: a signed-in user sees only the items whose object it may List (static and
 * dynamic levels), groups and parents left empty go, custom URLs stay; the generator's part of
 * it; the visitor's Login link; the user list's actions in the active language.
 */
final class MenuRightsTest extends TestCase
{
    private const L = Security::LIST;

    private static function item(int $id, string $text, string $url, string $object, array $more = []): array
    {
        return $more + ['id' => $id, 'text' => $text, 'url' => $url, 'object' => $object, 'icon' => '',
            'group' => false, 'navbar' => false, 'anonymous' => false, 'children' => []];
    }

    /**
     * Orders; a group with the user table and a custom help page; a group of products only;
     * a parent with its own report page over the order lines; a top-bar dropdown of the users
     * alone; a group title that never had items.
     */
    private static function tree(): array
    {
        return [
            self::item(1, 'Orders', 'orderslist.php', 'orders', ['anonymous' => true]),
            self::item(2, 'Admin', '', '', ['group' => true, 'children' => [
                self::item(3, 'Users', 'userslist.php', 'users'),
                self::item(4, 'Help', 'https://example.org/help', ''),
            ]]),
            self::item(5, 'Stock', '', '', ['group' => true, 'children' => [
                self::item(6, 'Products', 'productslist.php', 'products'),
            ]]),
            self::item(7, 'Sales', 'salesreport.php', 'sales', ['children' => [
                self::item(8, 'Lines', 'lineslist.php', 'lines'),
            ]]),
            self::item(9, 'Tools', '', '', ['navbar' => true, 'children' => [
                self::item(10, 'Accounts', 'userslist.php', 'users'),
            ]]),
            self::item(11, 'Section', '', '', ['group' => true]),
        ];
    }

    /** Default (0) and Sales (1) by object: List where the menu should show it. */
    private const STATIC_RIGHTS = [
        'orders' => ['anonymous' => self::L, 'permissions' => [0 => self::L | Security::VIEW, 1 => self::L]],
        'users' => ['anonymous' => 0, 'permissions' => [0 => Security::VIEW, 1 => 0]],
        'products' => ['anonymous' => 0, 'permissions' => [0 => Security::ADD, 1 => self::L]],
        'sales' => ['anonymous' => 0, 'permissions' => [0 => 0, 1 => self::L]],
        'lines' => ['anonymous' => 0, 'permissions' => [0 => self::L]],
    ];

    private static function application(?string $levelField = 'lvl', array $rights = self::STATIC_RIGHTS,
        ?array $dynamic = null, string $mode = 'Both'): array
    {
        return ['menu' => self::tree(), 'security' => ['mode' => $mode,
            'userTable' => ['table' => 'users', 'level' => (string)$levelField], 'dynamic' => $dynamic,
            'menuRights' => $rights]];
    }

    /** Every shown item's text, depth first, in the sidebar's and the top bar's order. */
    private static function shown(Menu $menu): array
    {
        $texts = [];
        $walk = static function (array $items) use (&$walk, &$texts): void {
            foreach ($items as $item) {
                $texts[] = $item['text'];
                $walk((array)$item['children']);
            }
        };
        $walk($menu->items());
        return $texts;
    }

    public static function staticCases(): array
    {
        $everything = ['Orders', 'Admin', 'Users', 'Help', 'Stock', 'Products', 'Sales', 'Lines', 'Tools',
            'Accounts', 'Section'];
        return [
            // Sales stays for its child but loses its own link; Tools loses its only item.
            'Default' => [self::application(), ['level' => 0],
                ['Orders', 'Admin', 'Help', 'Sales', 'Lines', 'Section']],
            'Sales' => [self::application(), ['level' => 1],
                ['Orders', 'Admin', 'Help', 'Stock', 'Products', 'Sales', 'Section']],
            'a level without masks' => [self::application(), ['level' => 7], ['Admin', 'Help', 'Section']],
            'level -2 is anonymous' => [self::application(), ['level' => -2], ['Orders', 'Admin', 'Help', 'Section']],
            'hard-coded administrator' => [self::application(), ['admin' => true, 'level' => -1], $everything],
            'level -1' => [self::application(), ['level' => -1], $everything],
            'no level field' => [self::application(''), ['level' => 0], $everything],
            'an object missing from the table has no rights' => [self::application('lvl', []), ['level' => 0],
                ['Admin', 'Help', 'Section']],
            'visitors keep the anonymous flag' => [self::application(), null, ['Orders']],
            'without security nothing changes' => [self::application('lvl', [], null, 'None'), ['level' => 7],
                $everything],
        ];
    }

    /** @dataProvider staticCases */
    public function testStaticLevelsDecideTheItems(array $app, ?array $user, array $expected): void
    {
        $this->assertSame($expected, self::shown(Menu::forUser($app, $user, null)));
    }

    public function testADeniedParentKeepsItsChildrenWithoutItsLink(): void
    {
        $menu = Menu::forUser(self::application(), ['level' => 0], 'lineslist.php');
        $sales = $menu->items()[2];
        $this->assertSame(['Sales', ''], [$sales['text'], $sales['url']]);
        $this->assertSame([7, 8], $menu->activeIds());
        $html = (string)$menu->sidebar();
        $this->assertStringNotContainsString('salesreport.php', $html);
        $this->assertStringNotContainsString('userslist.php', $html);
        $this->assertStringContainsString('href="lineslist.php"', $html);
        $this->assertSame('', (string)$menu->navbar(), 'the dropdown of denied items is gone');
        // Sales may open its report: the parent keeps its page though its child is gone.
        $sales = Menu::forUser(self::application(), ['level' => 1], null)->items()[3];
        $this->assertSame(['Sales', 'salesreport.php', []], [$sales['text'], $sales['url'], $sales['children']]);
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testDynamicLevelsReadThePermissionTableOnce(string $type): void
    {
        $config = Databases::config($type, $this);
        if ($type === 'sqlite') {
            $config['dsn'] = 'sqlite:' . sys_get_temp_dir() . '/varnisto-menu-' . bin2hex(random_bytes(4)) . '.db';
        }
        $db = new \Varnisto\Db(new \PDO($config['dsn'], $config['user'], $config['password']),
            \Varnisto\Dialect::forType($type));
        $table = Databases::tableName('menu_perms');
        $q = [$db->dialect(), 'quoteIdentifier'];
        $db->pdo()->exec('DROP TABLE IF EXISTS ' . $q($table));
        $db->pdo()->exec('CREATE TABLE ' . $q($table) . ' (lvl INTEGER, tname VARCHAR(80), perm INTEGER)');
        try {
            $id = '{99999999-2222-3333-4444-555555555555}';
            $insert = $db->pdo()->prepare('INSERT INTO ' . $q($table) . ' VALUES (?, ?, ?)');
            foreach ([[0, 'orders', self::L], [0, 'lines', self::L | Security::EDIT], [0, 'users', Security::VIEW],
                [1, 'products', self::L], [1, 'sales', self::L], [0, 'products', self::L, 'another project']]
                as $row) {
                $insert->execute([$row[0], ($row[3] ?? $id) . $row[1], $row[2]]);
            }
            $dynamic = ['table' => $table, 'nameField' => 'tname', 'levelField' => 'lvl', 'maskField' => 'perm',
                'projectId' => $id];
            // The generator writes no static masks with dynamic levels.
            $rights = array_map(static fn(array $r) => ['anonymous' => $r['anonymous']], self::STATIC_RIGHTS);
            $app = new App();
            $app->root = sys_get_temp_dir();
            $app->config = ['type' => $type, 'dsn' => $config['dsn'], 'user' => $config['user'],
                'password' => $config['password'], 'schemas' => []];
            $app->app = self::application('lvl', $rights, $dynamic);
            Security::reset();
            $this->assertSame(['Orders', 'Admin', 'Help', 'Sales', 'Lines', 'Section'],
                self::shown(Menu::forUser($app->app, ['level' => 0], null, $app)));
            // Read once a request: a row changed now counts at the next one.
            $db->pdo()->exec('UPDATE ' . $q($table) . ' SET perm = 0 WHERE lvl = 0');
            $this->assertContains('Orders', self::shown(Menu::forUser($app->app, ['level' => 0], null, $app)));
            Security::reset();
            $this->assertSame(['Admin', 'Help', 'Section'],
                self::shown(Menu::forUser($app->app, ['level' => 0], null, $app)));
            $this->assertSame(['Admin', 'Help', 'Stock', 'Products', 'Sales', 'Section'],
                self::shown(Menu::forUser($app->app, ['level' => 1], null, $app)));
            $this->assertCount(11, self::shown(Menu::forUser($app->app, ['admin' => true], null, $app)));
            // A request without the connection settings (the start page's) reads no table.
            $bare = clone $app;
            $bare->config = [];
            Security::reset();
            $this->assertSame(['Admin', 'Help', 'Section'],
                self::shown(Menu::forUser($app->app, ['level' => 1], null, $bare)));
        } finally {
            $db->pdo()->exec('DROP TABLE ' . $q($table));
            Security::reset();
            if ($type === 'sqlite') {
                @unlink(substr($config['dsn'], strlen('sqlite:')));
            }
        }
    }

    /** What the generator writes: each item's object and the rights of the objects in the menu. */
    public function testTheGeneratorWritesTheMenusObjectsAndTheirRights(): void
    {
        $folder = dirname(__DIR__, 3) . '/template/node_modules/varnisto/';
        $menu = [['Id' => 1, 'ParentId' => -1, 'Text' => 'Orders', 'Url' => 'ORDERS'],
            ['Id' => 2, 'ParentId' => -1, 'Text' => 'Charts', 'Group' => true],
            ['Id' => 3, 'ParentId' => 2, 'Text' => 'By month', 'Url' => 'orders|Monthly', 'Type' => 'Chart'],
            ['Id' => 4, 'ParentId' => 2, 'Text' => 'Site', 'Url' => 'https://example.org/', 'CustomUrl' => true],
            ['Id' => 5, 'ParentId' => -1, 'Text' => 'Sales', 'Url' => 'sales']];
        $script = ['Project' => ['SecurityMode' => 'Both', 'AdminLoginName' => 'admin', 'AdminPassword' => 'pw',
            'SecurityTable' => 'users', 'LoginNameField' => 'login', 'PasswordField' => 'pwd'],
            'Database' => ['UserLevelField' => 'lvl', 'UserLevels' => '0,"Default",8;1,"Sales",8'], 'Menu' => $menu];
        $raw = [['TblName' => 'orders', 'Permissions' => '0,"Default",8;1,"Sales",45', 'AnonymousPermission' => 8],
            ['TblName' => 'users', 'Permissions' => '0,"Default",0;1,"Sales",0'],
            ['TblName' => 'sales', 'Permissions' => '0,"Default",0;1,"Sales",8']];
        $objects = [['name' => 'orders', 'pages' => ['list' => ['fileName' => 'orderslist.php']],
            'chartPages' => ['Monthly' => 'orders_monthly.php'], 'description' => new \stdClass()],
            ['name' => 'users', 'pages' => ['list' => ['fileName' => 'userslist.php']],
                'description' => new \stdClass()],
            ['name' => 'sales', 'pages' => ['summary' => ['fileName' => 'salessummary.php']],
                'description' => new \stdClass()]];
        $run = static function (array $script) use ($folder, $raw, $objects): array {
            $code = 'const s = require(' . json_encode($folder . 'security.js') . ');' .
                'const m = require(' . json_encode($folder . 'menu.js') . ');' .
                'const script = ' . json_encode($script) . '; const objects = ' . json_encode($objects) . ';' .
                'const r = s.plan(script, objects, ' . json_encode($raw) .
                ', { warn: () => {}, PUBLIC_MODE: 0o644, DENY_FOLDER: "" });' .
                'const flat = (items) => items.flatMap((i) => [[i.text, i.url, i.object], ...flat(i.children)]);' .
                'process.stdout.write(JSON.stringify({ rights: r.appKeys.security.menuRights, errors: r.errors,' .
                ' items: flat(m.menuTree(script.Menu, objects)) }));';
            return json_decode((string)shell_exec('node -e ' . escapeshellarg($code)), true);
        };
        $out = $run($script);
        $this->assertSame([], $out['errors']);
        $this->assertSame([['Orders', 'orderslist.php', 'orders'], ['Charts', '', ''],
            ['By month', 'orders_monthly.php', 'orders'], ['Site', 'https://example.org/', ''],
            ['Sales', 'salessummary.php', 'sales']], $out['items']);
        // The user table is in no item: it is not in the table.
        $this->assertSame(['orders' => ['anonymous' => 8, 'permissions' => [8, 45]],
            'sales' => ['anonymous' => 0, 'permissions' => [0, 8]]], $out['rights']);
        $script['Database'] += ['DynamicUserLevels' => true, 'PermissionTable' => 'perms',
            'PermissionTableNameField' => 'obj', 'PermissionUserLevelField' => 'lvl', 'PermissionField' => 'mask'];
        $this->assertSame(['orders' => ['anonymous' => 8], 'sales' => ['anonymous' => 0]], $run($script)['rights']);
    }

    public function testTheLoginLinkIsAVisitorsWithAModalLogin(): void
    {
        $secured = ['security' => ['mode' => 'Both', 'modal' => ['login' => true]]];
        $cases = [
            'visitor, modal login' => [$secured, null, true],
            'signed in' => [$secured, ['name' => 'ann'], false],
            'login as a page' => [['security' => ['mode' => 'Both', 'modal' => ['login' => false]]], null, false],
            'no security' => [['security' => ['mode' => 'None', 'modal' => ['login' => true]]], null, false],
        ];
        foreach ($cases as $case => [$app, $user, $expected]) {
            $this->assertSame($expected, AccountPage::offersModalLogin($app, $user), $case);
        }
    }

    /** The user list's captions and messages come from the active language's phrases. */
    public function testUserListActionsSpeakTheActiveLanguage(): void
    {
        $app = new App();
        $app->app = ['security' => ['mode' => 'Both', 'userTable' => ['table' => 'users'],
            'userList' => ['resetSessions' => true, 'resetRetry' => true, 'expirePassword' => true,
                'resendActivation' => true]]];
        $app->object = ['security' => ['name' => 'users']];
        $english = UserListActions::offered($app, ['admin' => true]);
        $this->assertSame('Reset concurrent user session count', $english['resetSessions']);
        $phrases = array_merge(UserListActions::DONE, [UserListActions::NO_USER, UserListActions::ACTIVATED,
            UserListActions::NOT_SENT]);
        try {
            foreach (['de-DE', 'fr-FR'] as $file) {
                $shipped = [];
                foreach (simplexml_load_file(dirname(__DIR__, 3) . "/base/languages/$file.xml")->phrase as $p) {
                    $shipped[(string)$p['id']] = (string)$p['value'];
                }
                Language::setCurrent(new Language(substr($file, 0, 2), $shipped));
                $shown = UserListActions::offered($app, ['admin' => true]);
                $this->assertSame(array_keys($english), array_keys($shown));
                foreach ($shown as $key => $caption) {
                    $this->assertNotSame($english[$key], $caption, "$file $key");
                }
                foreach ($phrases as $id) {
                    $this->assertNotSame(Phrases::ENGLISH[$id], Language::current()->phrase($id), "$file $id");
                }
            }
        } finally {
            Language::setCurrent(null);
        }
        $this->assertSame([], UserListActions::offered($app, ['level' => 0]), 'only the Administrator');
    }
}
