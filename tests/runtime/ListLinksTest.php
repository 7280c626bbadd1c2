<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Html;

/**
 * The list's links, which it builds once a page and completes once a row: every record action
 * names its row by the whole key, whatever the key's text holds, and the pager keeps the
 * search and the sort.
 */
final class ListLinksTest extends TestCase
{
    /** Key texts that a link must carry exactly: query syntax, quotes, markup, spaces, non-ASCII. */
    private const CODES = ['a&b=c', 'say "hi"', '<i>x</i>', 'two words', 'näyttö', '100%', '+plus', '#hash'];

    private static AppFixture $app;
    private static HttpServer $server;
    private static string $database;

    public static function setUpBeforeClass(): void
    {
        self::$database = \sys_get_temp_dir() . '/varnisto-links-' . \bin2hex(\random_bytes(6)) . '.db';
        $pdo = new \PDO('sqlite:' . self::$database);
        $pdo->exec('CREATE TABLE parts (code VARCHAR(20) NOT NULL, n INTEGER NOT NULL, label VARCHAR(20), ' .
            'PRIMARY KEY (code, n))');
        $insert = $pdo->prepare('INSERT INTO parts (code, n, label) VALUES (?, ?, ?)');
        foreach (self::CODES as $i => $code) {
            $insert->execute([$code, $i + 1, 'part ' . $i]);
        }
        self::$app = AppFixture::create(
            ['type' => 'sqlite', 'dsn' => 'sqlite:' . self::$database, 'user' => null, 'password' => null,
                'schemas' => []],
            ['parts' => ['name' => 'parts', 'key' => ['code', 'n'], 'paging' => ['inlineDelete' => true], 'fields' => [
                ['name' => 'code', 'key' => true, 'nullable' => false, 'quickSearch' => true],
                ['name' => 'n', 'kind' => 'int', 'key' => true, 'nullable' => false],
                ['name' => 'label', 'quickSearch' => true],
            ]]],
            ['pageSize' => 100]
        );
        self::$server = new HttpServer(self::$app->root);
    }

    public static function tearDownAfterClass(): void
    {
        self::$server->stop();
        self::$app->remove();
        \unlink(self::$database);
    }

    /** The hrefs of the list's record actions, by the page they go to. */
    private static function actionLinks(string $body): array
    {
        \preg_match_all('/<a class="btn btn-sm btn-outline-[a-z]+" href="([^"]*)"/', $body, $m);
        $links = [];
        foreach ($m[1] as $href) {
            $url = \html_entity_decode($href, ENT_QUOTES | ENT_HTML5, 'UTF-8');
            $links[\strtok($url, '?')][] = $url;
        }
        return $links;
    }

    public function testEveryActionNamesItsRowByTheWholeKey(): void
    {
        $body = self::$server->get('partslist.php?sort=n')['body'];
        $links = self::actionLinks($body);
        foreach (self::CODES as $i => $code) {
            $key = ['k_code' => $code, 'k_n' => (string)($i + 1)];
            foreach (['partsview.php', 'partsedit.php', 'partsdelete.php'] as $page) {
                self::assertSame(Html::url($page, $key), $links[$page][$i] ?? null, $page . ' of ' . $code);
            }
            self::assertSame(Html::url('partsadd.php', ['copy' => '1'] + $key), $links['partsadd.php'][$i] ?? null);
            // Each link finds its own record.
            $view = self::$server->get($links['partsview.php'][$i]);
            self::assertSame(200, $view['status'], $code);
            self::assertStringContainsString('part ' . $i, $view['body'], $code);
            self::assertStringContainsString(Html::e($code), $view['body']);
        }
        // The delete button carries the same key for the modal's form.
        self::assertStringContainsString('data-varnisto-delete="' .
            Html::e(Html::json(['k_code' => 'a&b=c', 'k_n' => '1'])) . '"', $body);
    }

    public function testThePagerKeepsTheSearchAndTheSort(): void
    {
        self::$app->writeArray('meta/app.php', ['name' => 'Runtime test', 'startPage' => '', 'pageSize' => 2,
            'menu' => [], 'styles' => [], 'scripts' => [], 'language' => 'en', 'direction' => 'ltr']);
        try {
            $body = self::$server->get('partslist.php?q=part&sort=n&dir=DESC&page=2')['body'];
            \preg_match_all('/<a class="page-link" href="([^"]*)">([^<]*)</', $body, $m, PREG_SET_ORDER);
            $pager = [];
            foreach ($m as [, $href, $label]) {
                $pager[$label] = \html_entity_decode($href, ENT_QUOTES | ENT_HTML5, 'UTF-8');
            }
            $state = ['q' => 'part', 'sort' => 'n', 'dir' => 'DESC'];
            self::assertSame(Html::url('partslist.php', $state), $pager['First'] ?? null);
            self::assertSame(Html::url('partslist.php', $state), $pager['1'] ?? null);
            self::assertSame(Html::url('partslist.php', $state + ['page' => '3']), $pager['Next'] ?? null);
            self::assertSame(Html::url('partslist.php', $state + ['page' => '4']), $pager['Last'] ?? null);
            // Page 3 of the descending list holds the fourth and third codes' rows.
            $third = self::actionLinks(self::$server->get($pager['Next'])['body'])['partsview.php'] ?? [];
            self::assertSame([Html::url('partsview.php', ['k_code' => self::CODES[3], 'k_n' => '4']),
                Html::url('partsview.php', ['k_code' => self::CODES[2], 'k_n' => '3'])], $third);
        } finally {
            self::$app->writeArray('meta/app.php', ['name' => 'Runtime test', 'startPage' => '', 'pageSize' => 100,
                'menu' => [], 'styles' => [], 'scripts' => [], 'language' => 'en', 'direction' => 'ltr']);
        }
    }
}
