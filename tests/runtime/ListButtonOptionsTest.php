<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;

/**
 * The list's button options over HTTP: the export formats as a drop-down or as buttons
 * ('export' 'dropdown'), and the page sizes as a selector or as a button drop-down of links
 * that keep the list's search ('paging' 'pagerBtnDropdown').
 */
final class ListButtonOptionsTest extends TestCase
{
    private static AppFixture $app;
    private static HttpServer $server;
    private static string $database;

    public static function setUpBeforeClass(): void
    {
        self::$database = \sys_get_temp_dir() . '/varnisto-buttons-' . \bin2hex(\random_bytes(6)) . '.db';
        $pdo = new \PDO('sqlite:' . self::$database);
        $pdo->exec('CREATE TABLE fruit (id INTEGER PRIMARY KEY, name VARCHAR(20))');
        foreach (['apple', 'pear', 'plum', 'peach', 'fig', 'kiwi'] as $i => $name) {
            $pdo->exec("INSERT INTO fruit VALUES (" . ($i + 1) . ", '$name')");
        }
        $object = static fn(array $paging, array $export) => ['name' => 'fruit', 'key' => ['id'],
            'fields' => [['name' => 'id', 'kind' => 'int', 'key' => true], ['name' => 'name', 'quickSearch' => true]],
            'defaultSort' => [['field' => 'id', 'dir' => 'ASC']],
            'paging' => $paging + ['recPerPage' => 2, 'pageSizes' => [2, 5, -1], 'bottomPager' => true],
            'export' => $export + ['list' => true, 'csv' => true, 'print' => true, 'type' => 'PAGE']];
        self::$app = AppFixture::create(
            ['type' => 'sqlite', 'dsn' => 'sqlite:' . self::$database, 'user' => null, 'password' => null,
                'schemas' => []],
            ['menu' => $object(['pagerBtnDropdown' => true], ['dropdown' => true]),
                'buttons' => $object([], ['dropdown' => false])]
        );
        self::$server = new HttpServer(self::$app->root);
    }

    public static function tearDownAfterClass(): void
    {
        self::$server->stop();
        self::$app->remove();
        \unlink(self::$database);
    }

    private static function body(string $path): string
    {
        $response = self::$server->get($path);
        self::assertSame(200, $response['status'], $path . ': ' . $response['body']);
        return $response['body'];
    }

    /** The part of a page inside its first element of this class. */
    private static function block(string $body, string $class): string
    {
        $start = \strpos($body, 'class="btn-group ' . $class . '"');
        self::assertNotFalse($start, $class . ' is on the page');
        return \substr($body, $start, 1500);
    }

    /** Catches the option doing nothing: the formats were always a drop-down. */
    public function testTheExportFormatsAreADropdownOrButtons(): void
    {
        $menu = self::block(self::body('menulist.php'), 'varnisto-export');
        self::assertStringContainsString('dropdown-toggle', $menu);
        self::assertMatchesRegularExpression('/<a class="dropdown-item" href="menulist\.php\?export=csv"/', $menu);
        $buttons = self::block(self::body('buttonslist.php'), 'varnisto-export');
        self::assertStringNotContainsString('dropdown', \substr($buttons, 0, \strpos($buttons, '</div>')));
        self::assertMatchesRegularExpression('/<a class="btn btn-outline-secondary btn-sm" ' .
            'href="buttonslist\.php\?export=csv" data-varnisto-export="csv">/', $buttons);
        self::assertStringContainsString('data-varnisto-export="print"', $buttons);
    }

    /**
     * Catches the page-size drop-down missing (the selector shown whatever the option) and its
     * links losing the list's search or taking its page along.
     */
    public function testThePageSizesAreADropdownOfLinksThatKeepTheSearch(): void
    {
        $body = self::body('menulist.php?q=p&page=2');
        self::assertStringNotContainsString('data-varnisto-page-size', $body);
        $sizes = self::block($body, 'mr-2 varnisto-page-size');
        \preg_match_all('/<a class="dropdown-item( active)?" href="([^"]*)">([^<]*)<\/a>/', $sizes, $m, PREG_SET_ORDER);
        self::assertSame([['menulist.php?recperpage=2&amp;q=p', '2', true],
            ['menulist.php?recperpage=5&amp;q=p', '5', false], ['menulist.php?recperpage=-1&amp;q=p', 'All', false]],
            \array_map(static fn(array $l) => [$l[2], \preg_replace('/ .*/', '', $l[3]), $l[1] !== ''], $m));
        $five = self::body(\html_entity_decode($m[1][2]));
        \preg_match_all('/<td>(apple|pear|plum|peach|fig|kiwi)<\/td>/', $five, $rows);
        self::assertSame(['apple', 'pear', 'plum', 'peach'], $rows[1]);
        // Without the option the selector stays.
        self::assertStringContainsString('data-varnisto-page-size', self::body('buttonslist.php'));
    }
}
