<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Html;

/**
 * The list's table-specific variants over HTTP: sorting by several columns (and forged sort
 * parameters that change nothing), the previous and next record of the view and edit pages in
 * the list's order and search, the view page's export, the layouts (cards, links on the right,
 * buttons as links, a drop-down of actions), multi-page view and search forms, and links for
 * rights the user lacks left out.
 */
final class ListVariantsTest extends TestCase
{
    private const ROWS = [[1, 'pear', 2], [2, 'apple', 3], [3, 'fig', 2], [4, 'kiwi', 1], [5, 'lime', 3]];

    private static AppFixture $app;
    private static HttpServer $server;
    private static string $database;

    public static function setUpBeforeClass(): void
    {
        self::$database = \sys_get_temp_dir() . '/varnisto-variants-' . \bin2hex(\random_bytes(6)) . '.db';
        $pdo = new \PDO('sqlite:' . self::$database);
        $pdo->exec('CREATE TABLE fruit (id INTEGER PRIMARY KEY, name VARCHAR(20) NOT NULL, qty INTEGER NOT NULL, ' .
            'secret VARCHAR(20))');
        $insert = $pdo->prepare('INSERT INTO fruit (id, name, qty, secret) VALUES (?, ?, ?, ?)');
        foreach (self::ROWS as [$id, $name, $qty]) {
            $insert->execute([$id, $name, $qty, 's' . $id]);
        }
        $fields = [
            ['name' => 'id', 'kind' => 'int', 'key' => true, 'nullable' => false, 'pageNo' => 0],
            ['name' => 'name', 'caption' => 'Name', 'nullable' => false, 'quickSearch' => true, 'pageNo' => 1,
                'advancedSearch' => true],
            ['name' => 'qty', 'caption' => 'Quantity', 'kind' => 'int', 'nullable' => false, 'pageNo' => 2,
                'advancedSearch' => true],
            ['name' => 'secret', 'list' => false, 'view' => false, 'pageNo' => 2],
        ];
        $object = static fn(array $paging, array $more = []) => $more + ['name' => 'fruit', 'key' => ['id'],
            'fields' => $fields, 'paging' => $paging];
        $multiPage = ['on' => true, 'view' => true, 'search' => true, 'type' => 'Tabs', 'pageCount' => 2,
            'labels' => ['Naming', '']];
        self::$app = AppFixture::create(
            ['type' => 'sqlite', 'dsn' => 'sqlite:' . self::$database, 'user' => null, 'password' => null,
                'schemas' => []],
            [
                'several' => $object(['sortType' => 2]),
                'one' => $object(['sortType' => 1]),
                'paged' => $object(['viewPagePager' => true, 'editPagePager' => true],
                    ['export' => ['view' => true, 'csv' => true, 'xml' => true]]),
                'cards' => $object(['multiColumn' => 2]),
                'right' => $object(['linksOnLeft' => false, 'linkButton' => true]),
                'menu' => $object(['listOptionBtnDropdown' => true, 'inlineDelete' => true]),
                'pages' => $object([], ['multiPage' => $multiPage, 'pages' => ['list' => 'pageslist.php',
                    'view' => 'pagesview.php', 'add' => 'pagesadd.php', 'edit' => 'pagesedit.php',
                    'delete' => 'pagesdelete.php', 'search' => 'pagessearch.php']]),
                'guarded' => $object(['multiDelete' => true], ['security' => ['anonymous' => 8 | 32]]),
            ],
            ['pageSize' => 100]
        );
        self::$app->writePage('pagessearch.php', 'search', 'pages');
        self::$server = new HttpServer(self::$app->root);
    }

    public static function tearDownAfterClass(): void
    {
        self::$server->stop();
        self::$app->remove();
        \unlink(self::$database);
    }

    /** The names of the fruit a page lists, in order. */
    private static function names(string $body): string
    {
        \preg_match_all('/<td>(pear|apple|fig|kiwi|lime)<\/td>/', $body, $m);
        return \implode(' ', $m[1]);
    }

    private static function href(string $body, string $pattern): ?string
    {
        return \preg_match($pattern, $body, $m) ? \html_entity_decode($m[1], ENT_QUOTES | ENT_HTML5, 'UTF-8') : null;
    }

    private static function get(string $path): string
    {
        $answer = self::$server->get($path);
        self::assertSame(200, $answer['status'], $path . ': ' . \substr($answer['body'], 0, 300));
        return $answer['body'];
    }

    // Catches a second sort column ignored, a header that does not add itself after the others
    // or turn its own direction, and sort parameters naming what is no sortable list field
    // (a hidden column, SQL) reaching the query or the links.
    public function testSeveralColumnsSortAndForgedParametersChangeNothing(): void
    {
        self::assertSame('kiwi fig pear apple lime', self::names(self::get('severallist.php?sort=qty,name&dir=ASC,ASC')));
        self::assertSame('apple lime fig pear kiwi', self::names(self::get('severallist.php?sort=qty,name&dir=DESC,ASC')));
        $body = self::get('severallist.php?sort=qty&dir=DESC');
        self::assertSame(Html::url('severallist.php', ['sort' => 'qty,name', 'dir' => 'DESC,ASC']),
            self::href($body, '/<a href="([^"]*)">\s*Name<\/a>/'), 'a new header goes after the others');
        self::assertSame(Html::url('severallist.php', ['sort' => 'qty', 'dir' => 'ASC']),
            self::href($body, '/<a href="([^"]*)">\s*Quantity<\/a>/'), 'the header clicked again turns');

        $plain = self::get('severallist.php?sort=qty&dir=DESC');
        foreach (['sort=qty,secret&dir=DESC,DESC', 'sort=qty,name%20DESC;--&dir=DESC,ASC', 'sort=qty,1&dir=DESC,x'] as $forged) {
            $body = self::get('severallist.php?' . $forged);
            self::assertSame(self::names($plain), self::names($body), $forged);
            self::assertStringNotContainsString('secret', $body, $forged);
            self::assertStringNotContainsString('DROP', $body, $forged);
        }
        // One column only under sort type 1: the second is left out.
        self::assertSame(self::names(self::get('onelist.php?sort=qty&dir=ASC')),
            self::names(self::get('onelist.php?sort=qty,name&dir=ASC,DESC')));
        self::assertSame(Html::url('onelist.php', ['sort' => 'name', 'dir' => 'ASC']),
            self::href(self::get('onelist.php?sort=qty&dir=ASC'), '/<a href="([^"]*)">\s*Name<\/a>/'));
    }

    // Catches record links that lose the list's query, previous and next taken in the key's
    // order instead of the list's, records outside the search reached, and links at both ends.
    public function testPreviousAndNextFollowTheListsOrderAndSearch(): void
    {
        $list = self::get('pagedlist.php?q=i&sort=name&dir=DESC');
        self::assertSame('lime kiwi fig', self::names($list));
        $state = ['q' => 'i', 'sort' => 'name', 'dir' => 'DESC'];
        $view = self::href($list, '/<a class="btn btn-sm btn-outline-secondary" href="(pagedview\.php[^"]*k_id=4)"/');
        self::assertSame(Html::url('pagedview.php', $state + ['k_id' => '4']), $view);
        $pager = static function (string $body): array {
            $links = [];
            foreach (['prev', 'next'] as $rel) {
                $links[$rel] = self::href($body, '/rel="' . $rel . '" href="([^"]*)"/');
            }
            return $links;
        };
        self::assertSame(['prev' => Html::url('pagedview.php', ['k_id' => '5'] + $state),
            'next' => Html::url('pagedview.php', ['k_id' => '3'] + $state)], $pager(self::get($view)));
        // At the ends of the search's rows: the other link is disabled.
        self::assertSame(['prev' => '#', 'next' => Html::url('pagedview.php', ['k_id' => '4'] + $state)],
            $pager(self::get(Html::url('pagedview.php', $state + ['k_id' => '5']))));
        self::assertSame(['prev' => Html::url('pagedview.php', ['k_id' => '4'] + $state), 'next' => '#'],
            $pager(self::get(Html::url('pagedview.php', $state + ['k_id' => '3']))));
        // The edit page in the default order (the key), without a search.
        $edit = self::get('pagededit.php?k_id=2');
        self::assertSame(['prev' => Html::url('pagededit.php', ['k_id' => '1']),
            'next' => Html::url('pagededit.php', ['k_id' => '3'])], $pager($edit));
        self::assertStringContainsString('name="k_id" value="2"', $edit, 'the form stays under the pager');
        // Without the option there is no pager, and the list's links carry no query.
        self::assertStringNotContainsString('varnisto-record-pager', self::get('oneview.php?k_id=2'));
        self::assertStringContainsString('href="oneview.php?k_id=2"', self::get('onelist.php?q=a'));
    }

    // Catches a view page export that is not offered, exports other records or other fields.
    public function testTheViewPageExportsItsRecord(): void
    {
        $view = self::get('pagedview.php?k_id=3');
        self::assertStringContainsString('pagedview.php?k_id=3&amp;export=csv', $view);
        self::assertStringNotContainsString('export=excel', $view);
        $csv = self::$server->get('pagedview.php?k_id=3&export=csv');
        self::assertStringStartsWith('text/csv', $csv['headers']['content-type'][0] ?? '');
        self::assertSame("id,Name,Quantity\r\n3,fig,2\r\n", $csv['body']);
        $xml = self::$server->get('pagedview.php?k_id=3&export=xml')['body'];
        self::assertStringContainsString('fig', $xml);
        self::assertStringNotContainsString('pear', $xml);
        self::assertStringNotContainsString('s3', $xml, 'a field the view does not show');
        // A format the object does not offer shows the page.
        self::assertStringContainsString('<table class="table table-sm varnisto-record',
            self::$server->get('pagedview.php?k_id=3&export=excel')['body']);
        self::assertStringNotContainsString('export=', self::get('oneview.php?k_id=3'));
    }

    // Catches the layout options drawn as the default table: records per row as cards, the
    // actions' column on the right, the actions as links, or in a drop-down; and the delete
    // asked in the list's modal only for an object that deletes inline.
    public function testTheLayoutVariants(): void
    {
        $cards = self::get('cardslist.php');
        self::assertSame(5, \substr_count($cards, 'varnisto-record-card'));
        self::assertSame(5, \substr_count($cards, 'class="col-md-6 mb-3"'));
        self::assertStringNotContainsString('varnisto-list"', $cards);
        self::assertStringContainsString('href="cardsedit.php?k_id=1"', $cards);

        $right = self::get('rightlist.php');
        self::assertMatchesRegularExpression('/<td>3<\/td>\s*<td class="varnisto-actions/', $right,
            'the actions after the last field');
        self::assertStringContainsString('<a class="btn btn-sm btn-link" href="rightview.php?k_id=1"', $right);
        self::assertStringNotContainsString('btn-outline-secondary" href="rightview', $right);

        $menu = self::get('menulist.php');
        self::assertSame(5, \substr_count($menu, 'varnisto-actions-menu'));
        self::assertStringContainsString('<a class="dropdown-item" href="menuedit.php?k_id=2"', $menu);
        self::assertStringContainsString('class="dropdown-item" href="menudelete.php?k_id=2" data-varnisto-delete=', $menu);
        self::assertStringContainsString('id="varnisto-delete-modal"', $menu);
        // Without inline delete the delete link opens the delete page: no modal asks on the list.
        $one = self::get('onelist.php');
        self::assertStringContainsString('<a class="btn btn-sm btn-outline-danger" href="onedelete.php?k_id=2">', $one);
        self::assertStringNotContainsString('data-varnisto-delete', $one);
        self::assertStringNotContainsString('varnisto-delete-modal', $one);
        // The default keeps the buttons on the left.
        self::assertMatchesRegularExpression('/<td class="varnisto-actions[^>]*>\s*<a class="btn btn-sm btn-outline-secondary"/',
            self::get('onelist.php'));
    }

    // Catches a multi-page view or search form drawn on one page, without its labels, or with
    // fields on the wrong page.
    public function testMultiPageViewAndSearch(): void
    {
        $view = self::get('pagesview.php?k_id=2');
        self::assertStringContainsString('nav-tabs', $view);
        self::assertMatchesRegularExpression('/data-varnisto-page-tab="varnisto-page-1"[^>]*>Naming</', $view);
        self::assertMatchesRegularExpression('/data-varnisto-page-tab="varnisto-page-2"[^>]*>Page 2</', $view);
        self::assertMatchesRegularExpression('/id="varnisto-page-1".*apple.*id="varnisto-page-2".*>3</s', $view);
        self::assertStringNotContainsString('s2', $view);

        $search = self::get('pagessearch.php');
        self::assertMatchesRegularExpression('/id="varnisto-page-1".*name="x_name".*id="varnisto-page-2".*name="x_qty"/s',
            $search);
        self::assertStringContainsString('>Naming<', $search);
        // The search still reaches the list.
        self::assertSame('apple lime', self::names(self::get('pageslist.php?as=1&x_qty=3&z_qty=%3D')));
    }

    // Catches buttons drawn for pages the user may not open, and a multiple delete posted by a
    // user without the Delete right.
    public function testLinksForMissingRightsAreNotDrawn(): void
    {
        // The session's token, taken while every page may be opened: the forged delete below
        // carries a valid one, so that only the missing right refuses it.
        $token = (string)self::href(self::get('guardededit.php?k_id=1'), '/name="token" value="([^"]*)"/');
        self::assertNotSame('', $token);
        self::$app->writeArray('meta/app.php', ['name' => 'Runtime test', 'startPage' => '', 'pageSize' => 100,
            'menu' => [], 'styles' => [], 'scripts' => [], 'language' => 'en', 'direction' => 'ltr',
            'security' => ['mode' => 'Hard Code']]);
        try {
            $list = self::get('guardedlist.php');
            self::assertSame('pear apple fig kiwi lime', self::names($list));
            self::assertStringContainsString('href="guardedview.php?k_id=1"', $list);
            foreach (['guardededit.php', 'guardeddelete.php', 'guardedadd.php', 'multidelete'] as $hidden) {
                self::assertStringNotContainsString($hidden, $list);
            }
            $view = self::get('guardedview.php?k_id=1');
            self::assertStringContainsString('href="guardedlist.php"', $view);
            self::assertStringNotContainsString('guardededit.php', $view);
            self::assertStringNotContainsString('guardedadd.php', $view);
            $forged = self::$server->post('guardedlist.php', ['multidelete' => '1', 'r' => ['k_id=1'],
                'token' => $token]);
            self::assertSame(403, $forged['status']);
            self::assertSame(5, (int)(new \PDO('sqlite:' . self::$database))->query('SELECT COUNT(*) FROM fruit')
                ->fetchColumn());
        } finally {
            self::$app->writeArray('meta/app.php', ['name' => 'Runtime test', 'startPage' => '', 'pageSize' => 100,
                'menu' => [], 'styles' => [], 'scripts' => [], 'language' => 'en', 'direction' => 'ltr']);
        }
    }
}
