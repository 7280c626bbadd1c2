<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;

/**
 * Crosstab, dashboard and drill-down pages served by php -S on SQLite: the crosstab's cells,
 * row sums and year choice, a column value holding markup escaped, forged years; lookup labels
 * of row headings and summary groups; drill-down links encoded and escaped, and the list they
 * open limited to their value (a value holding SQL only filters); the dashboard layouts; and,
 * with security on, user ID limits on the report pages.
 */
final class CrosstabPagesTest extends TestCase
{
    private static AppFixture $open;
    private static AppFixture $secured;
    private static HttpServer $openServer;
    private static HttpServer $securedServer;
    private static string $database;

    private const SCHEMA = <<<'SQL'
CREATE TABLE staff (code VARCHAR(20) PRIMARY KEY, fullname VARCHAR(40));
INSERT INTO staff VALUES ('ann', 'Ann Lee'), ('bob', 'Bob & Co');
CREATE TABLE orders (id INTEGER PRIMARY KEY, employee VARCHAR(20), placed DATE, amount INTEGER, owner VARCHAR(20));
INSERT INTO orders VALUES (1, 'ann', '2024-01-10', 10, 'sam'), (2, 'ann', '2025-02-01', 20, 'sam'),
    (3, 'bob', '2025-05-05', 5, 'kim'), (4, '<b>x</b>', '2025-07-07', 1, 'kim'), (5, 'Zoë #1&2', '2025-01-01', 3, 'sam');
CREATE TABLE users (login VARCHAR(40) PRIMARY KEY, pwd VARCHAR(255), lvl INTEGER);
SQL;

    public static function setUpBeforeClass(): void
    {
        self::$database = sys_get_temp_dir() . '/varnisto-crosstab-' . bin2hex(random_bytes(6)) . '.db';
        $pdo = new \PDO('sqlite:' . self::$database);
        $pdo->exec(self::SCHEMA);
        $pdo->prepare('INSERT INTO users VALUES (?, ?, 1)')->execute(['sam', password_hash('sam-pw', PASSWORD_DEFAULT)]);
        $config = ['type' => 'sqlite', 'dsn' => 'sqlite:' . self::$database, 'user' => null, 'password' => null,
            'schemas' => []];
        self::$open = self::application($config, []);
        self::$secured = self::application($config, ['security' => ['mode' => 'Use Table', 'hashed' => true,
            'caseSensitive' => false, 'userTable' => ['table' => 'users', 'login' => 'login', 'password' => 'pwd',
                'level' => 'lvl', 'profile' => '', 'userId' => 'login'], 'login' => [], 'dynamic' => null]]);
        self::$secured->writePage('login.php', 'login', '');
        self::$openServer = new HttpServer(self::$open->root);
        self::$securedServer = new HttpServer(self::$secured->root);
    }

    private static function fields(): array
    {
        $lookup = ['table' => 'staff', 'link' => 'code', 'display' => ['fullname']];
        return array_map([AppFixture::class, 'field'], [
            ['name' => 'id', 'kind' => 'int', 'list' => false],
            ['name' => 'employee', 'caption' => 'Employee', 'lookup' => $lookup, 'drilldownParameter' => true,
                'drilldown' => ['page' => 'orderslist.php', 'params' => [['source' => 'employee', 'param' => 'employee']]]],
            ['name' => 'placed', 'caption' => 'Placed', 'kind' => 'date'],
            ['name' => 'amount', 'caption' => 'Amount', 'kind' => 'int', 'summary' => ['sum' => true]],
            ['name' => 'owner', 'list' => false],
        ]);
    }

    private static function application(array $config, array $app): AppFixture
    {
        $security = ['anonymous' => 8, 'permissions' => [1 => 8], 'userIdField' => 'owner', 'allowViewAll' => 0];
        $fixture = AppFixture::create($config, ['orders' => ['name' => 'orders', 'caption' => 'Orders', 'key' => ['id'],
            'kinds' => ['list'], 'fields' => self::fields(), 'security' => $security]], $app);
        $report = ['type' => 'REPORT', 'schema' => '', 'source' => 'orders', 'fields' => self::fields(),
            'options' => [], 'security' => $security, 'noHeaderFooter' => []];
        $crosstab = $report + ['kind' => 'crosstab', 'name' => 'cross', 'caption' => 'Cross',
            'rows' => [['field' => 'employee', 'order' => 'ASC']],
            'column' => ['field' => 'placed', 'interval' => 'q', 'order' => 'ASC', 'yearFilter' => true],
            'values' => [['field' => 'amount', 'summary' => 'SUM']], 'showRowSums' => true, 'showGrandSummary' => true,
            'rowsPerPage' => 20];
        $objects = [
            'cross' => $crosstab + ['pages' => ['crosstab' => 'crosscrosstab.php']],
            'paged' => ['name' => 'paged', 'pages' => ['crosstab' => 'pagedcrosstab.php']]
                + \array_diff_key($crosstab, ['rowsPerPage' => true]),
            'bytext' => ['name' => 'bytext', 'caption' => 'By text', 'rows' => [['field' => 'owner']],
                'column' => ['field' => 'employee'], 'pages' => ['crosstab' => 'bytextcrosstab.php']] + $crosstab,
            'sums' => $report + ['kind' => 'summary', 'name' => 'sums', 'caption' => 'Sums',
                'groups' => [['field' => 'employee', 'order' => 'ASC', 'interval' => 'n', 'summary' => true]],
                'sorts' => [], 'showDetails' => true, 'pages' => ['summary' => 'sumssummary.php']],
            'compact' => $report + ['kind' => 'summary', 'name' => 'compact', 'caption' => 'Compact',
                'groups' => [['field' => 'employee', 'order' => 'ASC', 'interval' => 'n']], 'sorts' => [],
                'showDetails' => false, 'showCompact' => true, 'pages' => ['summary' => 'compactsummary.php']],
        ];
        $item = ['kind' => 'table', 'object' => 'cross', 'caption' => 'Cross', 'meta' => 'cross',
            'pageKind' => 'crosstab', 'page' => 'crosscrosstab.php'];
        foreach (['vertical', 'horizontal', 'custom', 'diagonal'] as $type) {
            $objects['d' . $type] = ['name' => 'd' . $type, 'caption' => 'Dashboard', 'kind' => 'dashboard',
                'type' => 'REPORT', 'dashboardType' => $type, 'fields' => [], 'security' => $security,
                'items' => [$item + ['width' => 300, 'height' => 0], ['kind' => 'table', 'object' => 'sums',
                    'meta' => 'sums', 'pageKind' => 'summary', 'page' => 'sumssummary.php', 'width' => 0, 'height' => 150]],
                'pages' => ['dashboard' => 'd' . $type . 'dashboard.php'], 'noHeaderFooter' => []];
        }
        foreach ($objects as $name => $object) {
            $fixture->writeArray('meta/' . $name . '.php', $object);
            foreach ($object['pages'] as $kind => $file) {
                $fixture->writePage($file, $kind, $name);
            }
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

    private static function page(string $path, ?HttpServer $server = null): string
    {
        $response = ($server ?? self::$openServer)->get($path);
        self::assertSame(200, $response['status'], $path . "\n" . $response['body']);
        return $response['body'];
    }

    /** The texts of the body's table cells, tags dropped, in order. */
    private static function cells(string $body): array
    {
        \preg_match_all('~<t[hd][^>]*>(.*?)</t[hd]>~s', $body, $m);
        return \array_map(static fn(string $c) => \html_entity_decode(\trim(\strip_tags($c)), ENT_QUOTES), $m[1]);
    }

    public function testCrosstabShowsTheLatestYearWithLabelsRowSumsAndLinks(): void
    {
        $body = self::page('crosscrosstab.php');
        self::assertStringContainsString('<option value="2025" selected>2025</option>', $body);
        self::assertStringContainsString('class="custom-select custom-select-sm varnisto-year-choice"', $body);
        self::assertStringNotContainsString(' style=', $body);
        self::assertStringNotContainsString('onchange', $body);
        // Columns Q1, Q2, Q3 of 2025 and the row sum; the lookup's label for "ann" and "bob".
        self::assertSame(['Employee', 'Q1', 'Q2', 'Q3', 'Total',
            '<b>x</b>', '', '', '1', '1',
            'Zoë #1&2', '3', '', '', '3',
            'Ann Lee', '20', '', '', '20',
            'Bob & Co', '', '5', '', '5',
            'Grand Summary', '23', '5', '1', '29'], self::cells($body));
        self::assertStringNotContainsString('<b>x</b>', $body);
        // The links carry the stored value, URL-encoded, and are escaped in the attribute.
        self::assertStringContainsString('href="orderslist.php?employee=ann"', $body);
        self::assertStringContainsString('href="orderslist.php?employee=Zo%C3%AB%20%231%262"', $body);
        self::assertStringContainsString('href="orderslist.php?employee=%3Cb%3Ex%3C%2Fb%3E"', $body);
    }

    public function testAnotherYearAndForgedYears(): void
    {
        $body = self::page('crosscrosstab.php?year=2024');
        self::assertStringContainsString('<option value="2024" selected>2024</option>', $body);
        self::assertSame(['Employee', 'Q1', 'Total', 'Ann Lee', '10', '10', 'Grand Summary', '10', '10'],
            self::cells($body));
        $latest = self::page('crosscrosstab.php');
        foreach (['year=1999', 'year=abc', 'year=2025%20OR%201=1', 'year=99999999999999999999'] as $forged) {
            self::assertSame($latest, self::page('crosscrosstab.php?' . $forged), $forged);
        }
        self::assertSame(400, self::$openServer->get('crosscrosstab.php?year[]=2024')['status']);
    }

    public function testRowsAPageDefaultToTheApplicationsPageSize(): void
    {
        // The application's page size is 3: four rows of 2025 give two pages.
        $first = self::page('pagedcrosstab.php');
        self::assertStringContainsString('href="pagedcrosstab.php?page=2"', $first);
        self::assertStringNotContainsString('Bob &amp; Co', $first);
        $second = self::cells(self::page('pagedcrosstab.php?page=2'));
        self::assertSame(['Bob & Co', '', '5', '', '5', 'Grand Summary', '23', '5', '1', '29'], \array_slice($second, 5));
    }

    public function testColumnValueHoldingMarkupIsEscaped(): void
    {
        $body = self::page('bytextcrosstab.php');
        self::assertStringContainsString('&lt;b&gt;x&lt;/b&gt;</th>', $body);
        self::assertStringNotContainsString('<b>x</b>', $body);
    }

    public function testSummaryGroupsShowLookupLabelsAndLinks(): void
    {
        $body = self::page('sumssummary.php');
        self::assertStringContainsString('Employee: <a href="orderslist.php?employee=ann" class="varnisto-drilldown">Ann Lee</a>', $body);
        self::assertStringContainsString('Summary for Employee: Bob &amp; Co', $body);
        // A compact row links its group value to the drill-down page as a group header does.
        self::assertStringContainsString('<td><a href="orderslist.php?employee=bob" class="varnisto-drilldown">Bob &amp; Co</a></td>', self::page('compactsummary.php'));
    }

    public function testDrilldownLimitsTheListAndNamesItsFilter(): void
    {
        $body = self::page('orderslist.php?employee=ann');
        self::assertStringContainsString('<a href="orderslist.php">Orders</a>', $body);
        self::assertStringContainsString('Employee = ann', $body);
        self::assertSame(2, \substr_count($body, 'Ann Lee'), 'the two rows of ann');
        self::assertStringNotContainsString('Bob &amp; Co', $body);
        $hostile = self::page('orderslist.php?employee=' . \rawurlencode("x' OR '1'='1"));
        self::assertStringNotContainsString('Ann Lee', $hostile);
        self::assertStringContainsString('Employee = x&apos; OR &apos;1&apos;=&apos;1', $hostile);
        self::assertSame(400, self::$openServer->get('orderslist.php?employee[]=ann')['status']);
        $report = self::page('sumssummary.php?employee=bob');
        self::assertStringContainsString('Employee = bob', $report);
        self::assertStringNotContainsString('Ann Lee', $report);
    }

    public function testDashboardLayouts(): void
    {
        $vertical = self::page('dverticaldashboard.php');
        self::assertStringContainsString('varnisto-dashboard varnisto-dashboard-vertical', $vertical);
        self::assertSame(2, \substr_count($vertical, 'class="card card-outline card-primary varnisto-dashboard-item'));
        self::assertStringContainsString('varnisto-crosstab-table', $vertical);
        self::assertStringContainsString('varnisto-summary-table', $vertical);
        self::assertStringNotContainsString('rel="stylesheet" href="dverticaldashboard.php', $vertical);
        $horizontal = self::page('dhorizontaldashboard.php');
        self::assertStringContainsString('<div class="varnisto-dashboard row varnisto-dashboard-horizontal">', $horizontal);
        self::assertSame(2, \substr_count($horizontal, '<div class="col-12 col-lg-6">'));
        self::assertStringContainsString('varnisto-dashboard varnisto-dashboard-vertical', self::page('ddiagonaldashboard.php'));
        $custom = self::page('dcustomdashboard.php');
        self::assertStringContainsString('<link rel="stylesheet" href="dcustomdashboard.php?styles=1">', $custom);
        $styles = self::$openServer->get('dcustomdashboard.php?styles=1');
        self::assertSame(['text/css; charset=utf-8'], $styles['headers']['content-type']);
        self::assertSame("#varnisto-dashboard-item-1 { width: 300px; overflow: auto; }\n" .
            "#varnisto-dashboard-item-2 { height: 150px; overflow: auto; }\n", $styles['body']);
    }

    public function testUserIdLimitsTheReportRows(): void
    {
        self::$securedServer->forgetCookies();
        $form = self::$securedServer->get('login.php');
        self::assertSame(1, \preg_match('/name="token" value="([0-9a-f]{64})"/', $form['body'], $m));
        $login = self::$securedServer->post('login.php', ['token' => $m[1], 'username' => 'sam', 'password' => 'sam-pw',
            'return' => '']);
        self::assertSame(303, $login['status']);
        $crosstab = self::page('crosscrosstab.php', self::$securedServer);
        self::assertSame(['Employee', 'Q1', 'Total', 'Zoë #1&2', '3', '3', 'Ann Lee', '20', '20', 'Grand Summary', '23', '23'],
            self::cells($crosstab));
        $summary = self::page('sumssummary.php', self::$securedServer);
        self::assertStringNotContainsString('Bob &amp; Co', $summary);
        self::assertStringContainsString('Ann Lee', $summary);
        self::assertStringNotContainsString('Bob &amp; Co', self::page('dverticaldashboard.php', self::$securedServer));
        self::$securedServer->forgetCookies();
    }
}
