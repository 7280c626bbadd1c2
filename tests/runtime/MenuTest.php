<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Language;
use Varnisto\Menu;
use Varnisto\View;

/** The sidebar and top bar of the application's menu, drawn from the generator's tree. */
final class MenuTest extends TestCase
{
    private static function item(int $id, string $text, string $url = '', array $more = []): array
    {
        return $more + ['id' => $id, 'text' => $text, 'url' => $url, 'icon' => '', 'group' => false,
            'navbar' => false, 'anonymous' => false, 'children' => []];
    }

    private static function tree(): array
    {
        return [
            self::item(1, 'Customers', 'customerslist.php', ['anonymous' => true]),
            self::item(2, 'Reports', '', ['group' => true, 'children' => [
                self::item(3, 'Sales', 'saleslist.php', ['anonymous' => true]),
            ]]),
            self::item(4, 'Shop', 'shop.php', ['children' => [
                self::item(5, 'Orders', 'orderslist.php', ['icon' => 'fas fa-box', 'anonymous' => true]),
                self::item(6, 'Lines', 'lineslist.php'),
            ]]),
            self::item(7, 'Help', '', ['navbar' => true, 'anonymous' => true, 'children' => [
                self::item(8, 'About', 'about.php'),
            ]]),
            self::item(9, 'Site', 'https://example.org/', ['navbar' => true]),
        ];
    }

    /** The texts in the order the markup shows them. */
    private static function texts(string $html): array
    {
        \preg_match_all('~<(?:p|li class="nav-header"|a class="[^"]*"[^>]*|h6[^>]*)>(?:<i[^>]*></i>)?([^<]+)~', $html,
            $found);
        return \array_map('trim', $found[1]);
    }

    public function testSidebarNestsInTheGivenOrder(): void
    {
        $html = (string)(new Menu(self::tree(), null))->sidebar();
        self::assertSame(['Customers', 'Reports', 'Sales', 'Shop', 'Orders', 'Lines'], self::texts($html));
        self::assertStringContainsString('<li class="nav-header">Reports</li>', $html);
        self::assertStringContainsString('<ul class="nav nav-treeview">', $html);
        self::assertStringContainsString('<i class="nav-icon fas fa-box"></i>', $html);
        self::assertStringNotContainsString('Help', $html, 'navbar items stay out of the sidebar');
        self::assertStringNotContainsString('<script', $html);
    }

    public static function activeCases(): array
    {
        return [
            'top level' => ['customerslist.php', [1]],
            'child and its parent' => ['lineslist.php', [4, 6]],
            'under a group' => ['saleslist.php', [2, 3]],
            'no such page' => ['other.php', []],
            'none' => [null, []],
        ];
    }

    /** @dataProvider activeCases */
    public function testMarksTheCurrentItemAndItsParents(?string $page, array $ids): void
    {
        $menu = new Menu(self::tree(), $page);
        $active = $menu->activeIds();
        \sort($active);
        self::assertSame($ids, $active);
        if (\in_array(4, $ids, true)) {
            self::assertStringContainsString('<li class="nav-item menu-open">', (string)$menu->sidebar());
        }
    }

    public function testNavbarMakesADropdownOfAnItemWithChildren(): void
    {
        $html = (string)(new Menu(self::tree(), 'about.php'))->navbar();
        self::assertStringContainsString('<li class="nav-item dropdown"><a class="nav-link dropdown-toggle active" href="#" '
            . 'role="button" data-toggle="dropdown"', $html);
        self::assertStringContainsString('<a class="dropdown-item active" href="about.php">About</a>', $html);
        self::assertStringContainsString('<a class="nav-link" href="https://example.org/">Site</a>', $html);
    }

    /** A dropdown item with sub-items of its own opens them beside it, at any depth. */
    public function testADropdownItemKeepsItsOwnSubItems(): void
    {
        $tree = [self::item(1, 'Help', '', ['navbar' => true, 'children' => [
            self::item(2, 'Guides', 'guides.php', ['children' => [
                self::item(3, 'Install', 'install.php'),
                self::item(4, 'Deep', '', ['children' => [self::item(5, 'Upgrade', 'upgrade.php')]]),
            ]]),
            self::item(6, 'Topics', '', ['group' => true, 'children' => [self::item(7, 'FAQ', 'faq.php')]]),
            self::item(8, 'About', 'about.php'),
        ]])];
        $html = (string)(new Menu($tree, 'upgrade.php'))->navbar();
        self::assertSame(['Help', 'Guides', 'Install', 'Deep', 'Upgrade', 'Topics', 'FAQ', 'About'], self::texts($html));
        self::assertStringContainsString('<div class="dropdown-submenu"><a class="dropdown-item dropdown-toggle active" '
            . 'href="#" role="button" data-toggle="dropdown" aria-haspopup="true" aria-expanded="false">Guides</a>'
            . '<div class="dropdown-menu"><a class="dropdown-item" href="install.php">Install</a>'
            . '<div class="dropdown-submenu"><a class="dropdown-item dropdown-toggle active" href="#"', $html);
        self::assertStringContainsString('<a class="dropdown-item active" href="upgrade.php">Upgrade</a></div></div>'
            . '</div></div><h6 class="dropdown-header">Topics</h6><a class="dropdown-item" href="faq.php">FAQ</a>', $html);
        self::assertSame(2, substr_count($html, 'class="dropdown-submenu"'));
    }

    public function testTheStartPagesMenuHidesFromVisitorsAsTheSidebarDoes(): void
    {
        $database = sys_get_temp_dir() . '/varnisto-menu-index-' . bin2hex(random_bytes(6)) . '.db';
        $app = AppFixture::create(
            ['type' => 'sqlite', 'dsn' => 'sqlite:' . $database, 'user' => null, 'password' => null, 'schemas' => []],
            [], ['menu' => self::tree(), 'security' => ['mode' => 'Static']]);
        $server = new HttpServer($app->root);
        try {
            $response = $server->get('index.php');
            self::assertSame(200, $response['status']);
            $list = \substr($response['body'], (int)\strpos($response['body'], 'varnisto-menu'));
            foreach (['Customers', 'Help'] as $shown) {
                self::assertStringContainsString('>' . $shown . '<', $list);
            }
            foreach (['Reports', 'Sales', 'Shop', 'Orders', 'Lines', 'About', 'Site'] as $hidden) {
                self::assertStringNotContainsString('>' . $hidden . '<', $list);
            }
        } finally {
            $server->stop();
            $app->remove();
            @unlink($database);
        }
    }

    public static function signInCases(): array
    {
        return [
            'secured, no item for visitors' => [['mode' => 'Static'], [], '<a href="login.php">'],
            'secured, modal login' => [['mode' => 'Static', 'modal' => ['login' => true]], self::tree(),
                '<a href="login.php" data-varnisto-modal="account">'],
            'no security' => [['mode' => 'None'], self::tree(), null],
        ];
    }

    /**
     * A visitor of a secured application finds the way to the login page on the start page.
     *
     * @dataProvider signInCases
     */
    public function testTheStartPageOffersAVisitorTheLoginPage(array $security, array $menu, ?string $link): void
    {
        $database = sys_get_temp_dir() . '/varnisto-menu-signin-' . bin2hex(random_bytes(6)) . '.db';
        $app = AppFixture::create(
            ['type' => 'sqlite', 'dsn' => 'sqlite:' . $database, 'user' => null, 'password' => null, 'schemas' => []],
            [], ['menu' => $menu, 'security' => $security]);
        $server = new HttpServer($app->root);
        try {
            $response = $server->get('index.php');
            self::assertSame(200, $response['status']);
            $card = \substr($response['body'], (int)\strpos($response['body'], 'varnisto-menu'));
            if ($link === null) {
                self::assertStringNotContainsString('varnisto-sign-in', $card);
                return;
            }
            self::assertStringContainsString('<p class="m-3 varnisto-sign-in">' . $link
                . 'Sign in to use the application.</a></p>', $card);
        } finally {
            $server->stop();
            $app->remove();
            @unlink($database);
        }
    }

    public function testVisitorsSeeOnlyTheAnonymousItems(): void
    {
        $menu = new Menu(self::tree(), null, true);
        self::assertSame(['Customers'], self::texts((string)$menu->sidebar()), 'a hidden item hides its children');
        self::assertSame([], self::texts((string)(new Menu([self::item(2, 'Reports', '', ['group' => true,
            'children' => [self::item(3, 'Sales', 'x.php', ['anonymous' => true])]])], null, true))->sidebar()));
        self::assertTrue(Menu::hidesFromVisitors(['security' => ['mode' => 'Static']]));
        self::assertFalse(Menu::hidesFromVisitors(['security' => ['mode' => 'None']]));
        self::assertFalse(Menu::hidesFromVisitors([]));
    }

    public static function hostile(): array
    {
        return [
            'text' => ['text', 'A "b" <c> & d', 'A &quot;b&quot; &lt;c&gt; &amp; d'],
            'url' => ['url', 'x.php?a="1"&b=<2>', 'href="x.php?a=&quot;1&quot;&amp;b=&lt;2&gt;"'],
            'icon class' => ['icon', 'fa" onclick="x<&', 'class="nav-icon fa&quot; onclick=&quot;x&lt;&amp;"'],
        ];
    }

    /** @dataProvider hostile */
    public function testEscapesTextsUrlsAndClasses(string $key, string $value, string $expected): void
    {
        $item = self::item(1, 'Item', 'a.php');
        $item[$key] = $value;
        foreach ([(string)(new Menu([$item], null))->sidebar(),
                  (string)(new Menu([['navbar' => true] + $item], null))->navbar(),
                  (new View())->render('menu_list', ['items' => [$item]])] as $html) {
            if ($key === 'icon' && \strpos($html, 'nav-icon') === false) {
                $expected = \str_replace('nav-icon', 'mr-1', $expected);
            }
            if ($key === 'icon' && \strpos($html, '<i') === false) {
                continue; // the start page's list shows no icons
            }
            self::assertStringContainsString($expected, $html);
            self::assertStringNotContainsString((string)$value, $html);
        }
    }

    public function testTextsComeFromTheActiveLanguage(): void
    {
        Language::setCurrent(new Language('de', ['MenuText.1' => 'Kunden']));
        try {
            self::assertSame('Kunden', Menu::text(self::item(1, 'Customers')));
            self::assertSame('Orders', Menu::text(self::item(2, 'Orders')));
        } finally {
            Language::setCurrent(null);
        }
    }
}
