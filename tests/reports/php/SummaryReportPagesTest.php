<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Db;
use Varnisto\Dialect;

/**
 * Summary report pages served by php -S on SQLite: the AdminLTE card with its group headers,
 * summaries and pagination; a group value holding markup shown escaped; forged page and sort
 * parameters; "Summary only" and the compact view; and, with security on, the List right that
 * opens the page and the Search right that shows its panel.
 */
final class SummaryReportPagesTest extends TestCase
{
    private static AppFixture $open;
    private static AppFixture $secured;
    private static HttpServer $openServer;
    private static HttpServer $securedServer;
    private static string $database;

    public static function setUpBeforeClass(): void
    {
        self::$database = sys_get_temp_dir() . '/varnisto-summary-' . bin2hex(random_bytes(6)) . '.db';
        $db = new Db(new \PDO('sqlite:' . self::$database), Dialect::forType('sqlite'));
        $rows = SalesFixture::ROWS;
        $rows[] = [7, '<script>alert(1)</script>', 'Xyz', '2024-07-07', 1];
        $table = SalesFixture::create($db, 'sqlite', $rows);
        $db->pdo()->exec('CREATE TABLE users (login VARCHAR(40) PRIMARY KEY, pwd VARCHAR(255), lvl INTEGER)');
        $db->pdo()->prepare('INSERT INTO users VALUES (?, ?, 1)')->execute(['sam', password_hash('sam-pw', PASSWORD_DEFAULT)]);
        $config = ['type' => 'sqlite', 'dsn' => 'sqlite:' . self::$database, 'user' => null, 'password' => null,
            'schemas' => []];
        $fields = SalesFixture::fields();
        $fields[2]['extendedSearch'] = true;
        $fields[3] += ['extendedSearch' => true, 'relativePeriods' => ['Relative Years'], 'dateInterval' => 'Month'];
        $reports = [
            'sales' => SalesFixture::report($table, [SalesFixture::group(SalesFixture::REGION)],
                ['groupPerPage' => 2, 'showPageSummary' => true, 'showGrandSummary' => true, 'fields' => $fields,
                    'options' => ['extendedSearch' => true], 'security' => ['anonymous' => 8, 'permissions' => [1 => 8]]]),
            'searched' => SalesFixture::report($table, [SalesFixture::group(SalesFixture::REGION)],
                ['fields' => $fields, 'options' => ['extendedSearch' => true], 'security' => ['anonymous' => 8 | 64]]),
            'compact' => SalesFixture::report($table, [SalesFixture::group(SalesFixture::REGION),
                SalesFixture::group(SalesFixture::DATE, 'ASC', 'y')], ['showDetails' => false, 'showCompact' => true]),
            'closed' => SalesFixture::report($table, [SalesFixture::group('city')], ['security' => ['anonymous' => 0, 'permissions' => [1 => 32]]]),
        ];
        self::$open = self::application($config, $reports, []);
        self::$secured = self::application($config, $reports, ['security' => ['mode' => 'Use Table', 'hashed' => true,
            'caseSensitive' => false, 'userTable' => ['table' => 'users', 'login' => 'login', 'password' => 'pwd',
                'level' => 'lvl', 'profile' => ''], 'login' => [], 'dynamic' => null]]);
        self::$secured->writePage('login.php', 'login', '');
        self::$openServer = new HttpServer(self::$open->root);
        self::$securedServer = new HttpServer(self::$secured->root);
    }

    private static function application(array $config, array $reports, array $app): AppFixture
    {
        $menu = [];
        foreach (\array_keys($reports) as $i => $name) {
            $menu[] = ['id' => $i + 1, 'text' => \ucfirst($name), 'url' => $name . 'summary.php'];
        }
        $fixture = AppFixture::create($config, [], $app + ['menu' => $menu]);
        foreach ($reports as $name => $report) {
            $report['pages'] = ['summary' => $name . 'summary.php'];
            $fixture->writeArray('meta/' . $name . '.php', $report);
            $fixture->writePage($name . 'summary.php', 'summary', $name);
        }
        return $fixture;
    }

    public static function tearDownAfterClass(): void
    {
        self::$openServer->stop();
        self::$securedServer->stop();
        self::$open->remove();
        self::$secured->remove();
        @unlink(self::$database);
    }

    private static function page(string $path, HttpServer $server = null): string
    {
        $response = ($server ?? self::$openServer)->get($path);
        self::assertSame(200, $response['status'], $path . "\n" . $response['body']);
        return $response['body'];
    }

    public function testReportPageShowsGroupsSummariesAndPagination(): void
    {
        $body = self::page('salessummary.php');
        self::assertStringContainsString('class="table table-sm', $body);
        self::assertStringContainsString('varnisto-group-header varnisto-group-level-1', $body);
        self::assertStringContainsString('Page Summary', $body);
        self::assertStringContainsString('Grand Summary', $body);
        self::assertStringContainsString('class="pagination', $body);
        self::assertStringContainsString('href="salessummary.php?page=2"', $body);
        self::assertStringNotContainsString(' style=', $body);
        // The NULL group and the markup ("<" sorts before letters) on the first page, East and West on the second.
        self::assertStringContainsString('Summary for Region: &lt;script&gt;alert(1)&lt;/script&gt;', $body);
        self::assertStringNotContainsString('<script>alert', $body);
        self::assertStringNotContainsString('Region: East', $body);
        $second = self::page('salessummary.php?page=2');
        self::assertStringContainsString('Summary for Region: East', $second);
        self::assertStringContainsString('Region: West', $second);
    }

    public function testForgedParametersChangeNothing(): void
    {
        $first = self::page('salessummary.php');
        foreach (['sort=id&dir=DESC', 'page=abc', 'page=0', 'page=-3', 'order=x%27%3B--'] as $forged) {
            self::assertSame($first, self::page('salessummary.php?' . $forged), $forged);
        }
        self::assertSame(self::page('salessummary.php?page=2'), self::page('salessummary.php?page=99999999999999999999'));
        self::assertSame(400, self::$openServer->get('salessummary.php?page[]=2')['status']);
        self::assertSame(405, self::$openServer->post('salessummary.php', ['page' => '2'])['status']);
    }

    public function testSummaryOnlyCompactViewHasOneRowPerGroup(): void
    {
        $body = self::page('compactsummary.php');
        self::assertStringNotContainsString('varnisto-detail-row', $body);
        // The NULL region, East 2024 and 2025, West 2024, the markup region 2024.
        self::assertSame(5, \substr_count($body, 'varnisto-compact-row'));
        self::assertStringContainsString('&lt;script&gt;alert(1)&lt;/script&gt;', $body);
    }

    public function testSecurityRightsOpenThePageAndShowTheSearchPanel(): void
    {
        $closed = self::$securedServer->get('closedsummary.php?page=2');
        self::assertSame(303, $closed['status']);
        self::assertSame(['login.php?return=closedsummary.php%3Fpage%3D2'], $closed['headers']['location']);
        $listOnly = self::page('salessummary.php', self::$securedServer);
        self::assertStringNotContainsString('varnisto-search-panel', $listOnly);
        // Without the Search right a search in the address is not applied.
        self::assertSame($listOnly, self::page('salessummary.php?as=1&x_city=Cde', self::$securedServer));
        $searched = self::page('searchedsummary.php?as=1&x_city=Cde', self::$securedServer);
        self::assertStringContainsString('varnisto-search-panel', $searched);
        self::assertStringContainsString('<option value="LastYear">Last year</option>', $searched);
        self::assertStringContainsString('name="iy_order"', $searched);
        self::assertStringContainsString('name="im_order"', $searched);
        self::assertStringContainsString('href="searchedsummary.php?as=1">Show all', $searched);
        self::assertStringContainsString('Region: West', $searched);
        self::assertStringNotContainsString('Region: East', $searched);
    }

    public function testSignedInUserWithoutTheListRightIsRefused(): void
    {
        self::$securedServer->forgetCookies();
        $form = self::$securedServer->get('login.php');
        self::assertSame(1, \preg_match('/name="token" value="([0-9a-f]{64})"/', $form['body'], $m));
        $login = self::$securedServer->post('login.php', ['token' => $m[1], 'username' => 'sam', 'password' => 'sam-pw',
            'return' => '']);
        self::assertSame(303, $login['status']);
        self::assertSame(403, self::$securedServer->get('closedsummary.php')['status']);
        self::assertStringContainsString('Region: West', self::page('salessummary.php?page=2', self::$securedServer));
        self::$securedServer->forgetCookies();
    }
}
