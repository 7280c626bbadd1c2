<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;

/**
 * The page kinds served by php -S from a hand-written application on SQLite: headers, the 404
 * guard, tokens and methods, the session, the write rules end to end, errors and escaping. The
 * runtime's files included without the runtime are RuntimeModulesGuardTest's and
 * RuntimePagesGuardTest's.
 */
final class PagesTest extends TestCase
{
    private static AppFixture $app;
    private static HttpServer $server;
    private static string $database;

    public static function setUpBeforeClass(): void
    {
        self::$database = sys_get_temp_dir() . '/varnisto-pages-' . bin2hex(random_bytes(6)) . '.db';
        self::$app = ItemsApp::create(self::$database);
        self::$app->writePage('itemsbare.php', 'list', 'items', ['noHeaderFooter' => true]);
        self::$server = new HttpServer(self::$app->root);
    }

    public static function tearDownAfterClass(): void
    {
        self::$server->stop();
        self::$app->remove();
        @unlink(self::$database);
    }

    protected function setUp(): void
    {
        self::$server->forgetCookies();
    }

    private static function db(): \PDO
    {
        $pdo = new \PDO('sqlite:' . self::$database);
        $pdo->setAttribute(\PDO::ATTR_ERRMODE, \PDO::ERRMODE_EXCEPTION);
        return $pdo;
    }

    private static function item(int $id): ?array
    {
        $statement = self::db()->prepare('SELECT * FROM items WHERE id = ?');
        $statement->execute([$id]);
        return $statement->fetch(\PDO::FETCH_ASSOC) ?: null;
    }

    private static function itemCount(): int
    {
        return (int)self::db()->query('SELECT COUNT(*) FROM items')->fetchColumn();
    }

    /** The session's token, as the page that shows a form hands it out. */
    private function token(string $page): string
    {
        $response = self::$server->get($page);
        self::assertSame(200, $response['status'], $page);
        self::assertSame(1, preg_match('/name="token" value="([0-9a-f]{64})"/', $response['body'], $m), $page);
        return $m[1];
    }

    public static function pages(): array
    {
        return [
            'list' => ['itemslist.php', 200],
            'list searched and sorted' => ['itemslist.php?q=b&sort=qty&dir=DESC&page=2', 200],
            'view' => ['itemsview.php?k_id=1', 200],
            'add' => ['itemsadd.php', 200],
            'copy' => ['itemsadd.php?copy=1&k_id=1', 200],
            'edit' => ['itemsedit.php?k_id=1', 200],
            'delete' => ['itemsdelete.php?k_id=2', 200],
            'index' => ['index.php', 200],
            'record not found' => ['itemsview.php?k_id=999', 404],
            'key that is no number' => ['itemsedit.php?k_id=abc', 404],
            'key missing' => ['itemsview.php', 400],
            'array-valued parameter' => ['itemslist.php?q[]=x', 400],
            'oversized parameter' => ['itemslist.php?q=' . str_repeat('x', 1001), 400],
        ];
    }

    /** @dataProvider pages */
    public function testEveryPageSendsTheSecurityHeaders(string $page, int $status): void
    {
        $response = self::$server->get($page);
        self::assertSame($status, $response['status']);
        $csp = $response['headers']['content-security-policy'][0] ?? '';
        self::assertStringContainsString("script-src 'self'", $csp);
        self::assertStringContainsString("frame-ancestors 'self'", $csp);
        self::assertStringNotContainsString('unsafe-inline', $csp);
        self::assertSame(['SAMEORIGIN'], $response['headers']['x-frame-options'] ?? []);
        self::assertSame(['nosniff'], $response['headers']['x-content-type-options'] ?? []);
        self::assertSame(['same-origin'], $response['headers']['referrer-policy'] ?? []);
        self::assertStringContainsString('main-sidebar sidebar-dark-primary', $response['body'], 'in the layout');
        self::assertDoesNotMatchRegularExpression('/<script(?![^>]*\ssrc=)/i', $response['body'], 'no inline script');
        self::assertDoesNotMatchRegularExpression('/\sstyle=|<style/i', $response['body'], 'no inline style');
        self::assertStringNotContainsString('<b>bold</b>', $response['body'], 'data escaped');
        if ($status !== 200) {
            self::assertStringNotContainsString('Exception', $response['body']);
        }
    }

    public static function guardedFiles(): array
    {
        return [
            'bootstrap' => ['lib/bootstrap.php'],
            'a module' => ['lib/Db.php'],
            'a page kind' => ['lib/Pages/ListPage.php'],
            'a dialect' => ['lib/Dialects/SQLite.php'],
            'a view' => ['lib/views/layout.php'],
            'config' => ['config.php'],
            'application description' => ['meta/app.php'],
            'object description' => ['meta/items.php'],
            'default values' => ['events/items_defaults.php'],
        ];
    }

    /** @dataProvider guardedFiles */
    public function testFilesOfTheRuntimeAnswer404WhenRequested(string $file): void
    {
        $response = self::$server->get($file);
        self::assertSame(404, $response['status']);
        self::assertSame('', $response['body']);
    }

    public static function forgedPosts(): array
    {
        return [
            'add without token' => ['itemsadd.php', ['x_name' => 'forged']],
            'add with a wrong token' => ['itemsadd.php', ['x_name' => 'forged', 'token' => str_repeat('0', 64)]],
            'add with an array token' => ['itemsadd.php', ['x_name' => 'forged', 'token' => ['a']]],
            'edit without token' => ['itemsedit.php', ['k_id' => '1', 'x_name' => 'forged']],
            'delete without token' => ['itemsdelete.php', ['k_id' => '1']],
            'delete with an empty token' => ['itemsdelete.php', ['k_id' => '1', 'token' => '']],
        ];
    }

    /** @dataProvider forgedPosts */
    public function testPostsWithoutTheSessionsTokenChangeNothing(string $page, array $fields): void
    {
        $before = self::db()->query('SELECT * FROM items ORDER BY id')->fetchAll(\PDO::FETCH_ASSOC);
        $this->token('itemsadd.php');
        $response = self::$server->post($page, $fields);
        self::assertContains($response['status'], [400, 403]);
        self::assertSame($before, self::db()->query('SELECT * FROM items ORDER BY id')->fetchAll(\PDO::FETCH_ASSOC));
    }

    public function testStateNeverChangesByGetOrOtherMethods(): void
    {
        self::$server->get('itemsdelete.php?k_id=3&token=' . $this->token('itemsadd.php'));
        self::assertNotNull(self::item(3), 'GET of the delete page deleted');
        $response = self::$server->request('DELETE', 'itemsdelete.php?k_id=3');
        self::assertSame(405, $response['status']);
        self::assertNotNull(self::item(3));
        self::assertSame(405, self::$server->request('PUT', 'itemslist.php')['status']);
    }

    public function testReadingPagesCreateNoSessionAndTheCookieIsGuarded(): void
    {
        $stored = self::$server->sessionFiles();
        foreach (['itemsview.php?k_id=1', 'index.php', 'itemsview.php?k_id=999'] as $page) {
            self::assertArrayNotHasKey('set-cookie', self::$server->get($page)['headers'], $page);
        }
        self::assertSame($stored, self::$server->sessionFiles(), 'no session file for a request without a cookie');
        $cookie = self::$server->get('itemsadd.php')['headers']['set-cookie'][0] ?? '';
        self::assertCount(count($stored) + 1, self::$server->sessionFiles(), 'the form page stored its token');
        self::assertStringContainsStringIgnoringCase('HttpOnly', $cookie);
        self::assertStringContainsStringIgnoringCase('SameSite=Lax', $cookie);
        self::assertStringNotContainsStringIgnoringCase('Secure', $cookie, 'plain HTTP');
        self::assertArrayNotHasKey('set-cookie', self::$server->get('itemsview.php?k_id=1')['headers'],
            'a known session is read, not renewed');
        self::$server->get('itemslist.php');
        $stored = self::$server->sessionFiles();
        // A session written again (even unchanged) gets a new time of change; times count seconds.
        sleep(1);
        self::$server->get('itemslist.php');
        self::assertSame($stored, self::$server->sessionFiles(), 'a page that only reads stores nothing');
    }

    public function testTheSessionCookieIsSecureUnderHttps(): void
    {
        $router = self::$app->root . '.https.php';
        file_put_contents($router, "<?php\n\$_SERVER['HTTPS'] = 'on';\n" .
            "\$file = \$_SERVER['DOCUMENT_ROOT'] . parse_url(\$_SERVER['REQUEST_URI'], PHP_URL_PATH);\n" .
            "\$_SERVER['SCRIPT_FILENAME'] = \$file;\nrequire \$file;\n");
        $https = new HttpServer(self::$app->root, $router);
        try {
            $cookie = $https->get('itemsadd.php')['headers']['set-cookie'][0] ?? '';
            self::assertMatchesRegularExpression('/;\s*secure(;|$)/i', $cookie);
        } finally {
            $https->stop();
            unlink($router);
        }
    }

    public function testAddLeavesOutDefaultsStoresNullAndFlashesOnce(): void
    {
        $token = $this->token('itemsadd.php');
        $response = self::$server->post('itemsadd.php', ['token' => $token, 'x_name' => 'new one', 'x_note' => '',
            'x_qty' => '', 'x_born' => '', 'x_code' => 'N1']);
        self::assertSame(303, $response['status']);
        self::assertSame(['itemslist.php'], $response['headers']['location']);
        $row = self::db()->query("SELECT * FROM items WHERE code = 'N1'")->fetch(\PDO::FETCH_ASSOC);
        self::assertSame(['new one', null, 5, 0, null], [$row['name'], $row['note'], (int)$row['qty'],
            (int)$row['active'], $row['born']]);
        $list = self::$server->get('itemslist.php');
        self::assertStringContainsString('alert alert-success alert-dismissible', $list['body']);
        self::assertStringContainsString('The record was added.', $list['body']);
        self::assertStringNotContainsString('The record was added.', self::$server->get('itemslist.php')['body']);
    }

    public function testAddRefusesAnEmptyRequiredFieldBeforeAnySql(): void
    {
        $count = self::itemCount();
        $response = self::$server->post('itemsadd.php', ['token' => $this->token('itemsadd.php'), 'x_name' => '',
            'x_note' => 'typed <i>text</i>']);
        self::assertSame(200, $response['status']);
        self::assertMatchesRegularExpression('/class="form-control is-invalid" id="x_name"/', $response['body']);
        self::assertStringContainsString('<div class="invalid-feedback">This field is required.</div>',
            $response['body']);
        self::assertStringContainsString('typed &lt;i&gt;text&lt;/i&gt;</textarea>', $response['body'], 'input kept');
        self::assertSame($count, self::itemCount());
    }

    public function testAFailedWriteShowsTheFormAgainAndLogsTheDatabasesText(): void
    {
        $count = self::itemCount();
        $response = self::$server->post('itemsadd.php', ['token' => $this->token('itemsadd.php'),
            'x_name' => 'duplicate', 'x_code' => 'A']);
        self::assertSame(200, $response['status']);
        self::assertStringContainsString('alert alert-danger', $response['body']);
        self::assertStringContainsString('The record could not be added.', $response['body']);
        self::assertStringContainsString('value="duplicate"', $response['body'], 'input kept');
        self::assertStringNotContainsStringIgnoringCase('unique', $response['body'], 'no database text shown');
        self::assertSame($count, self::itemCount());
        self::assertStringContainsStringIgnoringCase('UNIQUE constraint failed',
            (string)file_get_contents(self::$server->errorLog));
    }

    public function testEditWritesOnlyWhatThePostCarries(): void
    {
        self::db()->exec("UPDATE items SET note = 'keep me', active = 1, secret = 'pw' WHERE id = 4");
        $response = self::$server->post('itemsedit.php', ['token' => $this->token('itemsedit.php?k_id=4'),
            'k_id' => '4', 'x_name' => 'dave 2', 'x_secret' => '', 'x_id' => '77']);
        self::assertSame(303, $response['status']);
        $row = self::item(4);
        self::assertSame(['dave 2', 'keep me', 0, 'pw'], [$row['name'], $row['note'], (int)$row['active'],
            $row['secret']], 'left-out field kept, shown check box off, empty password kept');
        self::assertNull(self::item(77), 'read-only key ignored');
    }

    public function testEditOfAMissingRecordIsNotFound(): void
    {
        $response = self::$server->post('itemsedit.php', ['token' => $this->token('itemsadd.php'), 'k_id' => '999',
            'x_name' => 'x']);
        self::assertSame(404, $response['status']);
        self::assertStringContainsString('The record was not found.', $response['body']);
    }

    public function testCopyStartsFromTheRecordWithoutItsNumber(): void
    {
        $body = self::$server->get('itemsadd.php?copy=1&k_id=1')['body'];
        self::assertStringContainsString('value="Émile"', $body);
        self::assertStringContainsString('first &lt;b&gt;bold&lt;/b&gt;</textarea>', $body);
        self::assertStringContainsString('value="2024-01-02"', $body, 'date shown plainly');
        self::assertStringNotContainsString('name="k_id"', $body, 'a copy is a new record');
        $blank = self::$server->get('itemsadd.php')['body'];
        self::assertStringContainsString('>from default</textarea>', $blank, 'DefaultValue in a blank form');
    }

    public function testDeleteThroughTheConfirmationForm(): void
    {
        self::db()->exec("INSERT INTO items (id, name) VALUES (50, 'to delete')");
        $page = self::$server->get('itemsdelete.php?k_id=50');
        self::assertStringContainsString('btn btn-danger', $page['body']);
        self::assertStringContainsString('<input type="hidden" name="k_id" value="50">', $page['body']);
        preg_match('/name="token" value="([0-9a-f]{64})"/', $page['body'], $m);
        $response = self::$server->post('itemsdelete.php', ['token' => $m[1], 'k_id' => '50']);
        self::assertSame(303, $response['status']);
        self::assertNull(self::item(50));
        self::assertStringContainsString('The record was deleted.', self::$server->get('itemslist.php')['body']);
        self::assertSame(404, self::$server->post('itemsdelete.php', ['token' => $m[1], 'k_id' => '50'])['status']);
    }

    public function testListOffersTheDeleteModalAndStartsNoSession(): void
    {
        // A client without a session: the modal is there without a token (the script takes it
        // from the delete page when the modal opens), and the list stores nothing.
        self::$server->forgetCookies();
        $before = self::$server->sessionFiles();
        $response = self::$server->get('itemslist.php');
        $body = $response['body'];
        self::assertStringContainsString('id="varnisto-delete-modal"', $body);
        self::assertStringContainsString('<form class="modal-content" method="post" action="itemsdelete.php">',
            $body);
        self::assertStringContainsString('<input type="hidden" name="token" value="">', $body);
        self::assertStringContainsString('data-varnisto-delete="{&quot;k_id&quot;:&quot;', $body);
        self::assertStringContainsString('<script src="js/varnisto.js"></script>', $body);
        self::assertSame($before, self::$server->sessionFiles());
        self::assertArrayNotHasKey('set-cookie', array_change_key_case($response['headers'] ?? []));
        // The modal names the record by its first shown field.
        self::assertMatchesRegularExpression('/data-varnisto-delete-name="[^"]+"/', $body);
        // The delete page starts the session; the list then carries its token.
        preg_match('/name="token" value="([0-9a-f]{64})"/', self::$server->get('itemsdelete.php?k_id=1')['body'], $m);
        self::assertNotEmpty($m);
        self::assertStringContainsString('name="token" value="' . $m[1] . '"', self::$server->get('itemslist.php')['body']);
    }

    public function testEachRecordPageSaysWhatItDoesInItsHeader(): void
    {
        self::db()->exec("INSERT OR REPLACE INTO items (id, name) VALUES (60, 'header')");
        $cases = [
            ['itemslist.php', '<h1>Items</h1>'],
            ['itemsview.php?k_id=60', '<h1>Items: View</h1>'],
            ['itemsadd.php', '<h1>Items: Add</h1>'],
            ['itemsedit.php?k_id=60', '<h1>Items: Edit</h1>'],
            ['itemsdelete.php?k_id=60', '<h1>Items: Delete</h1>'],
        ];
        foreach ($cases as [$path, $header]) {
            self::assertStringContainsString($header, self::$server->get($path)['body'], $path);
        }
    }

    public function testListMarksTheDefaultSortInItsHeader(): void
    {
        $body = self::$server->get('itemslist.php')['body'];
        self::assertMatchesRegularExpression('~<th aria-sort="ascending">\s*<a href="[^"]*sort=name[^"]*dir=DESC~', $body);
        self::assertSame(1, substr_count($body, 'class="varnisto-sort"'));
    }

    public function testListPagesSortsSearchesAndTotalsEveryRecordFound(): void
    {
        self::db()->exec('DELETE FROM items WHERE id > 4');
        self::db()->exec("UPDATE items SET name = CASE id WHEN 1 THEN 'Émile' WHEN 2 THEN 'bob' " .
            "WHEN 3 THEN 'Carol 50%' " .
            "ELSE 'dave' END, qty = id");
        $body = self::$server->get('itemslist.php?sort=qty&dir=DESC')['body'];
        self::assertStringContainsString('Records 1 to 3 of 4', $body);
        self::assertStringContainsString('Total: 10', $body, 'over every record, not the page');
        self::assertStringContainsString('class="pagination pagination-sm m-0"', $body);
        self::assertMatchesRegularExpression(
            '/sort=qty&amp;dir=ASC">\s*qty<\/a>\s*<span class="varnisto-sort">&#9660;/', $body);
        self::assertLessThan(strpos($body, '>bob<'), strpos($body, '>dave<'), 'sorted by qty descending');
        $second = self::$server->get('itemslist.php?sort=qty&dir=DESC&page=2')['body'];
        self::assertStringContainsString('Records 4 to 4 of 4', $second);
        self::assertStringContainsString('<td>Émile</td>', $second);
        $found = self::$server->get('itemslist.php?q=' . rawurlencode('ÉMILE'))['body'];
        self::assertStringContainsString('Records 1 to 1 of 1', $found, 'case folded beyond ASCII');
        self::assertStringContainsString('Total: 1', $found);
        $literal = self::$server->get('itemslist.php?q=' . rawurlencode('%'))['body'];
        self::assertStringContainsString('Records 1 to 1 of 1', $literal, 'a % in the text is no wildcard');
        $none = self::$server->get('itemslist.php?q=nothing-like-it')['body'];
        self::assertStringContainsString('No records found.', $none);
        self::assertStringContainsString('Records 1 to 3 of 4', self::$server->get('itemslist.php?page=-3')['body']);
        self::assertStringContainsString('Records 4 to 4 of 4',
            self::$server->get('itemslist.php?page=99999999999999999999')['body']);
    }

    public function testAPageWithoutHeaderAndFooterKeepsTheStyleSheets(): void
    {
        $body = self::$server->get('itemsbare.php')['body'];
        self::assertStringNotContainsString('main-sidebar', $body);
        self::assertStringContainsString('varnisto-list', $body);
        self::assertStringContainsString('<link rel="stylesheet" href="css/varnisto.css">', $body);
    }
}
