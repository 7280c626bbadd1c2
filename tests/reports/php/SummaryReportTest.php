<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Db;
use Varnisto\AdvancedSearch;
use Varnisto\Request;
use Varnisto\SummaryReport;
use Varnisto\SummarySearch;
use Varnisto\Table;

/**
 * The summary report's SQL and lines on SQLite, PostgreSQL and MariaDB: grouping and ordering
 * over two and three levels, the five summaries with and without "Skip null/0", the compact
 * view, page and grand summaries, paging by groups, every grouping interval, and a fixed number
 * of statements whatever the number of groups. The fixture's names hold a quote and a reserved
 * word.
 */
final class SummaryReportTest extends TestCase
{
    private const R = SalesFixture::REGION;
    private const D = SalesFixture::DATE;

    private ?Db $db = null;

    protected function tearDown(): void
    {
        if ($this->db !== null) {
            SalesFixture::drop($this->db);
            $this->db->pdo()->exec('DROP TABLE IF EXISTS ' . Databases::tableName('times'));
            $this->db->pdo()->exec('DROP TABLE IF EXISTS ' . Databases::tableName('kinds'));
        }
    }

    private function report(string $type, array $groups, array $settings = [], ?array $rows = null): SummaryReport
    {
        $this->db = Databases::connect($type, $this);
        $table = SalesFixture::create($this->db, $type, $rows ?? SalesFixture::ROWS);
        $report = SalesFixture::report($table, $groups, $settings);
        return new SummaryReport(new Table($this->db, SummaryReport::sourceObject($report)), $report);
    }

    /** A number as the tests write it: two decimals at most, no trailing zeros; NULL as "-". */
    private static function number($value): string
    {
        if ($value === null) {
            return '-';
        }
        return \rtrim(\rtrim(\number_format((float)$value, 2, '.', ''), '0'), '.');
    }

    /** The lines in short: "H<level> <label>", "D <amount>", "S<level> <sum|avg|min|max|count>", "C ...". */
    private static function shortLines(SummaryReport $report, array $page): array
    {
        $short = [];
        foreach ($report->lines($page) as $line) {
            switch ($line['kind']) {
                case 'header':
                    $short[] = 'H' . $line['level'] . ' ' . $line['label'];
                    break;
                case 'detail':
                    $short[] = 'D ' . self::number($line['row'][SalesFixture::AMOUNT]);
                    break;
                default:
                    $values = [];
                    foreach (SummaryReport::TYPES as $type) {
                        if (\array_key_exists(SummaryReport::aggregateAlias(0, $type), $line['row'])) {
                            $values[] = self::number($line['row'][SummaryReport::aggregateAlias(0, $type)]);
                        }
                    }
                    $head = $line['kind'] === 'compact' ? 'C ' . \implode('/', $line['labels']) : 'S' . $line['level'];
                    $short[] = $head . ' ' . \implode('|', $values);
            }
        }
        return $short;
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testTwoLevelsWithSummariesNullAsZero(string $type): void
    {
        $report = $this->report($type, [SalesFixture::group(self::R), SalesFixture::group(self::D, 'DESC', 'q')],
            ['sorts' => [['field' => SalesFixture::AMOUNT, 'order' => 'ASC']], 'showPageSummary' => true,
                'showGrandSummary' => true]);
        self::assertSame([
            'H1 ', 'H2 2025 Q2', 'D 3', 'S2 3|3|3|3|1', 'S1 3|3|3|3|1',
            'H1 East', 'H2 2025 Q1', 'D 0', 'S2 0|0|0|0|1', 'H2 2024 Q2', 'D -', 'S2 0|0|0|0|1',
            'H2 2024 Q1', 'D 10', 'S2 10|10|10|10|1', 'S1 10|3.33|0|10|3',
            'H1 West', 'H2 2024 Q4', 'D 20', 'S2 20|20|20|20|1', 'H2 2024 Q1', 'D 5', 'S2 5|5|5|5|1',
            'S1 25|12.5|5|20|2',
            'S0 38|6.33|0|20|6', 'S-1 38|6.33|0|20|6',
        ], self::shortLines($report, $report->read('', [], 1)), $type);
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testSkipNullLeavesNullAndZeroOutOfAllFive(string $type): void
    {
        $report = $this->report($type, [SalesFixture::group(self::R), SalesFixture::group(self::D, 'ASC', 'y', 0, false)],
            ['fields' => SalesFixture::fields(true), 'showGrandSummary' => true]);
        self::assertSame([
            'H1 ', 'H2 2025', 'D 3', 'S1 3|3|3|3|1',
            'H1 East', 'H2 2024', 'D 10', 'D -', 'H2 2025', 'D 0', 'S1 10|10|10|10|1',
            'H1 West', 'H2 2024', 'D 5', 'D 20', 'S1 25|12.5|5|20|2',
            'S-1 38|9.5|3|20|4',
        ], self::shortLines($report, $report->read('', [], 1)), $type);
        // A group of nothing but NULL and 0: no sum, average, minimum or maximum, and a count of 0.
        $report = $this->report($type, [SalesFixture::group(self::R)], ['fields' => SalesFixture::fields(true),
            'showDetails' => false], [[1, 'East', 'Aby', '2024-01-15', null], [2, 'East', 'Aby', '2024-01-16', 0]]);
        self::assertSame(['H1 East', 'S1 -|-|-|-|0'], self::shortLines($report, $report->read('', [], 1)), $type);
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testThreeLevelsWithOneLevelsSummaryAndSortField(string $type): void
    {
        $report = $this->report($type, [SalesFixture::group(self::R, 'ASC', 'n', 0, false),
            SalesFixture::group('city', 'DESC'), SalesFixture::group(self::D, 'ASC', 'y', 0, false)],
            ['fields' => SalesFixture::fields(false, ['sum', 'count']),
                'sorts' => [['field' => self::D, 'order' => 'ASC']]]);
        self::assertSame([
            'H1 ', 'H2 Aby', 'H3 2025', 'D 3', 'S2 3|1',
            'H1 East', 'H2 Bco', 'H3 2025', 'D 0', 'S2 0|1', 'H2 Aby', 'H3 2024', 'D 10', 'D -', 'S2 10|2',
            'H1 West', 'H2 Cde', 'H3 2024', 'D 20', 'S2 20|1', 'H2 Aby', 'H3 2024', 'D 5', 'S2 5|1',
        ], self::shortLines($report, $report->read('', [], 1)), $type);
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testSummaryOnlyAndCompactView(string $type): void
    {
        $groups = [SalesFixture::group(self::R, 'DESC'), SalesFixture::group(self::D, 'ASC', 'y')];
        $settings = ['showDetails' => false, 'fields' => SalesFixture::fields(false, ['sum'])];
        $report = $this->report($type, $groups, $settings);
        self::assertSame(['H1 West', 'H2 2024', 'S2 25', 'S1 25', 'H1 East', 'H2 2024', 'S2 10', 'H2 2025', 'S2 0',
            'S1 10', 'H1 ', 'H2 2025', 'S2 3', 'S1 3'], self::shortLines($report, $report->read('', [], 1)), $type);
        $report = $this->report($type, $groups, $settings + ['showCompact' => true, 'showGrandSummary' => true]);
        self::assertTrue($report->isCompact());
        self::assertSame(['C West/2024 25', 'C East/2024 10', 'C East/2025 0', 'C /2025 3', 'S-1 38'],
            self::shortLines($report, $report->read('', [], 1)), $type);
        // The compact view is for "Summary only": with details the report keeps its rows.
        $report = $this->report($type, $groups, ['showCompact' => true]);
        self::assertFalse($report->isCompact());
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testPagingByFirstLevelGroups(string $type): void
    {
        $report = $this->report($type, [SalesFixture::group(self::R, 'ASC', 'n', 0, false)],
            ['fields' => SalesFixture::fields(false, ['sum']), 'groupPerPage' => 1, 'showPageSummary' => true,
                'showGrandSummary' => true, 'sorts' => [['field' => 'id', 'order' => 'DESC']]]);
        $cases = [
            'first' => [1, 1, ['H1 ', 'D 3', 'S0 3', 'S-1 38']],
            'middle' => [2, 2, ['H1 East', 'D 0', 'D -', 'D 10', 'S0 10', 'S-1 38']],
            'last' => [3, 3, ['H1 West', 'D 20', 'D 5', 'S0 25', 'S-1 38']],
            'beyond the last shows the last' => [99, 3, ['H1 West', 'D 20', 'D 5', 'S0 25', 'S-1 38']],
            'below the first shows the first' => [-4, 1, ['H1 ', 'D 3', 'S0 3', 'S-1 38']],
        ];
        foreach ($cases as $name => [$asked, $shown, $lines]) {
            $page = $report->read('', [], $asked);
            self::assertSame([$shown, 3], [$page['pageNumber'], $page['pageCount']], "$type $name");
            self::assertSame($lines, self::shortLines($report, $page), "$type $name");
        }
        // A search that leaves no NULL group: its pages keep their groups' rows by the IN alone.
        $pages = [1 => ['H1 East', 'D 0', 'S0 0', 'S-1 20'], 2 => ['H1 West', 'D 20', 'S0 20', 'S-1 20']];
        foreach ($pages as $number => $lines) {
            $page = $report->read('city <> ?', ['Aby'], $number);
            self::assertSame([$number, 2], [$page['pageNumber'], $page['pageCount']], "$type without NULL, $number");
            self::assertSame($lines, self::shortLines($report, $page), "$type without NULL, $number");
        }
        // Two groups a page: the second page holds the third group; the search narrows the groups.
        $report = $this->report($type, [SalesFixture::group(self::R)], ['fields' => SalesFixture::fields(false, ['sum']),
            'groupPerPage' => 2, 'showDetails' => false]);
        self::assertSame(['H1 West', 'S1 25'], self::shortLines($report, $report->read('', [], 2)), $type);
        $page = $report->read('city = ?', ['Cde'], 5);
        self::assertSame([1, 1], [$page['pageNumber'], $page['pageCount']]);
        self::assertSame(['H1 West', 'S1 20'], self::shortLines($report, $page), $type);
        self::assertSame([], $report->lines($report->read('city = ?', ['nowhere'], 1)), $type);
    }

    /**
     * Paging by first-level groups of each kind, whether the page's values are bound (texts,
     * whole numbers, years) or worked out again (decimals, dates), with summaries that add up
     * and with a text's Min and Max, which every level reads itself: the pages one after the
     * other hold the groups of the report on one page in its order, a NULL group beside others
     * too, each with the grand total of every group, a page beyond the last shows the last, and
     * each page takes two statements.
     *
     * @dataProvider \Varnisto\Tests\Databases::provider
     */
    public function testPagingByGroupsOfEveryKind(string $type): void
    {
        $this->db = Databases::connect($type, $this);
        $name = Databases::tableName('kinds');
        $pdo = $this->db->pdo();
        $pdo->exec('DROP TABLE IF EXISTS ' . $name);
        $pdo->exec("CREATE TABLE $name (word VARCHAR(20), qty INTEGER, price DECIMAL(8,2), day DATE, amount INTEGER)");
        foreach (["NULL, NULL, NULL, NULL, 1", "'b', 20, 2.5, '2024-02-01', 2", "'a', -3, 1.25, '2023-01-01', 4",
            "'b', 20, 2.5, '2024-02-01', 8", "'c', 300, 10, '2025-03-01', 16"] as $row) {
            $pdo->exec("INSERT INTO $name VALUES ($row)");
        }
        $field = static fn(string $field, string $kind, array $more = []) => $more + ['name' => $field,
            'param' => $field, 'caption' => $field, 'kind' => $kind, 'list' => true];
        $groups = [
            'text' => ['word', 'ASC', 'n'], 'whole number, descending' => ['qty', 'DESC', 'n'],
            'year' => ['day', 'ASC', 'y'], 'decimal' => ['price', 'ASC', 'n'], 'date' => ['day', 'DESC', 'n'],
        ];
        foreach (['' => [], ', Min and Max of a text' => ['min' => true, 'max' => true]] as $more => $wordSummaries) {
            $fields = [$field('amount', 'int', ['summary' => ['sum' => true]]),
                $field('word', 'text', ['summary' => $wordSummaries]), $field('qty', 'int'),
                $field('price', 'decimal', ['scale' => 2]), $field('day', 'date')];
            foreach ($groups as $case => [$group, $order, $interval]) {
                $report = ['source' => $name, 'fields' => $fields, 'showDetails' => false, 'showGrandSummary' => true,
                    'groups' => [SalesFixture::group($group, $order, $interval)]];
                foreach (['' => [[], 4], 'amount > ?' => [[1], 3]] as $where => [$values, $groupCount]) {
                    $this->assertPagesHoldTheWholeReport($report, $where, $values, $groupCount,
                        "$type $case$more '$where'");
                }
            }
        }
    }

    /** The pages of $report by 1, 2 and 3 groups a page against the report on one page. */
    private function assertPagesHoldTheWholeReport(array $report, string $where, array $values, int $groupCount,
        string $label): void
    {
        $reader = fn(int $perPage) => new SummaryReport(new Table($this->db, SummaryReport::sourceObject($report)),
            ['groupPerPage' => $perPage] + $report);
        $whole = self::shortLines($reader(0), $reader(0)->read($where, $values, 1));
        $grand = \array_pop($whole);
        foreach ([1, 2, 3] as $perPage) {
            $paged = $reader($perPage);
            $pageCount = (int)\ceil($groupCount / $perPage);
            $seen = [];
            foreach (\range(1, $pageCount + 1) as $number) {
                $before = Db::$statements;
                $page = $paged->read($where, $values, $number);
                $at = "$label, $perPage a page, page $number";
                self::assertSame(2, Db::$statements - $before, $at);
                self::assertSame([\min($number, $pageCount), $pageCount], [$page['pageNumber'], $page['pageCount']], $at);
                $lines = self::shortLines($paged, $page);
                self::assertSame($grand, \array_pop($lines), $at);
                if ($number <= $pageCount) {
                    $seen = \array_merge($seen, $lines);
                } else {
                    self::assertSame(\array_slice($whole, 2 * $perPage * ($pageCount - 1)), $lines, $at);
                }
            }
            self::assertSame($whole, $seen, "$label, $perPage a page");
        }
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testStatementsDoNotGrowWithTheGroups(string $type): void
    {
        $counts = [];
        foreach ([1, 50] as $groups) {
            $rows = [];
            for ($i = 1; $i <= 100; $i++) {
                $rows[] = [$i, 'R' . ($i % $groups), 'C' . ($i % 7), '2024-01-' . \sprintf('%02d', 1 + $i % 28), $i % 5];
            }
            foreach ([0, 10] as $perPage) {
                $report = $this->report($type, [SalesFixture::group(self::R), SalesFixture::group('city')],
                    ['groupPerPage' => $perPage, 'showPageSummary' => true, 'showGrandSummary' => true], $rows);
                $before = Db::$statements;
                $page = $report->read('', [], 2);
                $counts[$perPage][$groups] = Db::$statements - $before;
                self::assertNotEmpty($report->lines($page));
            }
        }
        self::assertSame([1 => 2, 50 => 2], $counts[0], $type);
        self::assertSame([1 => 3, 50 => 3], $counts[10], $type);
    }

    public static function intervals(): array
    {
        $cases = [];
        foreach (Databases::provider() as $database => [$type]) {
            foreach ([
                'year' => ['at', 'datetime', 'y', 0, '2024'],
                'quarter' => ['at', 'datetime', 'q', 0, '2024 Q4'],
                'month' => ['at', 'datetime', 'm', 0, '2024-12'],
                'ISO week of the next year' => ['at', 'datetime', 'w', 0, '2025 W01'],
                'day' => ['at', 'datetime', 'd', 0, 'date:2024-12-30'],
                'hour' => ['at', 'datetime', 'h', 0, 'datetime:2024-12-30 13:00'],
                'minute' => ['at', 'datetime', 'min', 0, 'datetime:2024-12-30 13:45'],
                'year of a date' => ['day', 'date', 'y', 0, '2023'],
                'week of a date' => ['day', 'date', 'w', 0, '2023 W09'],
                'three initial letters' => ['word', 'text', 'f', 3, 'Ünt'],
                'a letter count out of range takes one' => ['word', 'text', 'f', 9, 'Ü'],
                'numeric interval of 100s' => ['qty', 'int', 'i', 100, '200 - 299'],
                'a negative number falls to the interval below' => ['low', 'int', 'i', 10, '-10 - -1'],
                'a fraction' => ['price', 'decimal', 'i', 10, '10 - 20'],
                'normal' => ['qty', 'int', 'n', 0, '257'],
                'a date code on a number is the value itself' => ['qty', 'int', 'y', 0, '257'],
            ] as $name => $case) {
                $cases["$database: $name"] = \array_merge([$type], $case);
            }
        }
        return $cases;
    }

    /** @dataProvider intervals */
    public function testGroupingIntervals(string $type, string $field, string $kind, string $code, int $value,
        string $expected): void
    {
        $this->db = Databases::connect($type, $this);
        $name = Databases::tableName('times');
        $pdo = $this->db->pdo();
        $pdo->exec('DROP TABLE IF EXISTS ' . $name);
        $datetime = ['sqlite' => 'TEXT', 'pgsql' => 'TIMESTAMP', 'mysql' => 'DATETIME'][$type];
        $pdo->exec("CREATE TABLE $name (at $datetime, day DATE, word VARCHAR(20), qty INTEGER, low INTEGER, " .
            'price DECIMAL(8,2))');
        $pdo->exec("INSERT INTO $name VALUES ('2024-12-30 13:45:10', '2023-03-05', 'Üntil', 257, -5, 12.5)");
        $report = ['source' => $name, 'fields' => [['name' => $field, 'param' => $field, 'caption' => $field,
            'kind' => $kind, 'list' => true]], 'groups' => [SalesFixture::group($field, 'ASC', $code, $value)],
            'showDetails' => false];
        $summary = new SummaryReport(new Table($this->db, SummaryReport::sourceObject($report)), $report);
        $lines = $summary->lines($summary->read('', [], 1));
        $locale = \Varnisto\Language::current()->locale();
        if (\strncmp($expected, 'date:', 5) === 0) {
            $expected = $locale->formatDate(\substr($expected, 5));
        } elseif (\strncmp($expected, 'datetime:', 9) === 0) {
            $expected = $locale->formatDateTime(\substr($expected, 9));
        }
        self::assertSame('header', $lines[0]['kind']);
        self::assertSame($expected, (string)$lines[0]['label']);
    }

    public function testRelativePeriodsAndDateIntervals(): void
    {
        $today = new \DateTimeImmutable('2025-01-15 16:20');
        $periods = [
            'Yesterday' => ['2025-01-14', '2025-01-15'], 'Today' => ['2025-01-15', '2025-01-16'],
            'Tomorrow' => ['2025-01-16', '2025-01-17'], 'Last7Days' => ['2025-01-09', '2025-01-16'],
            'Next30Days' => ['2025-01-15', '2025-02-14'], 'LastWeek' => ['2025-01-06', '2025-01-13'],
            'ThisWeek' => ['2025-01-13', '2025-01-20'], 'LastMonth' => ['2024-12-01', '2025-01-01'],
            'NextMonth' => ['2025-02-01', '2025-03-01'], 'ThisYear' => ['2025-01-01', '2026-01-01'],
            'LastYear' => ['2024-01-01', '2025-01-01'], 'Past' => [null, '2025-01-15'], 'Future' => ['2025-01-16', null],
        ];
        foreach ($periods as $period => $range) {
            self::assertSame($range, SummarySearch::periodRange($period, $today), $period);
        }
        $offered = \array_merge(...\array_values(SummarySearch::PERIODS));
        self::assertSame(\count($offered), \count(\array_unique($offered)));
        $intervals = [
            ['Year', ['year' => 2024], ['2024-01-01', '2025-01-01']],
            ['Quarter', ['year' => 2024, 'quarter' => 4], ['2024-10-01', '2025-01-01']],
            ['Month', ['year' => 2024, 'month' => 12], ['2024-12-01', '2025-01-01']],
            ['Day', ['year' => 2024, 'month' => 2, 'day' => 29], ['2024-02-29', '2024-03-01']],
            ['Day', ['year' => 2023, 'month' => 2, 'day' => 29], null],
            ['Month', ['year' => 2024], null],
            ['', ['year' => 2024], null],
        ];
        foreach ($intervals as [$interval, $parts, $range]) {
            self::assertSame($range, SummarySearch::intervalRange($interval, $parts), $interval . \json_encode($parts));
        }
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testSearchByDelimitedValuesPeriodsAndDefaultInterval(string $type): void
    {
        $rows = SalesFixture::ROWS;
        $rows[1][2] = 'Xyz,Bco';
        $rows[4][2] = '50%,Aby';
        $fields = SalesFixture::fields(false, ['count']);
        $fields[2] += ['extendedSearch' => true, 'delimiterSeparated' => true];
        $fields[3] += ['extendedSearch' => true, 'relativePeriods' => ['Relative Months', 'Past / Future'],
            'dateInterval' => 'Year'];
        $report = $this->report($type, [SalesFixture::group(self::R)], ['fields' => $fields, 'showDetails' => false,
            'showGrandSummary' => true, 'reportFile' => 'events/sales_report.php'], $rows);
        $root = \sys_get_temp_dir() . '/vrt_report_' . \getmypid();
        @\mkdir($root . '/events', 0700, true);
        \file_put_contents($root . '/events/sales_report.php', "<?php\nreturn ['order' => ['year' => static function () {\n" .
            "    return (2025);\n}]];\n");
        $table = new Table($this->db, SummaryReport::sourceObject(SalesFixture::report('', [], ['fields' => $fields]) +
            ['source' => SalesFixture::name()]));
        $search = new SummarySearch($table, AdvancedSearch::fields($table, 'extendedSearch'),
            SummarySearch::defaultsOf($root, ['reportFile' => 'events/sales_report.php']));
        \unlink($root . '/events/sales_report.php');
        $today = new \DateTimeImmutable('2024-04-20');
        $grand = function (array $query) use ($search, $report, $today): string {
            [$where, $values, $state] = $search->where(new Request($query, [], ['REQUEST_METHOD' => 'GET']), $today);
            $lines = $report->lines($report->read($where, $values, 1));
            return \end($lines) === false ? 'none' : \end($lines)['row'][SummaryReport::aggregateAlias(0, 'count')] .
                ' ' . \implode(',', \array_keys($state));
        };
        $cases = [
            'the default year before the panel is sent' => [[], '2 '],
            'a year typed' => [['as' => '1', 'iy_order' => '2024'], '4 as,iy_order'],
            'no year' => [['as' => '1'], '6 '],
            'a year out of range is no year' => [['as' => '1', 'iy_order' => '12345'], '6 '],
            'this month' => [['as' => '1', 'p_order' => 'ThisMonth'], '1 as,p_order'],
            'the past' => [['as' => '1', 'p_order' => 'Past'], '3 as,p_order'],
            'a period not offered' => [['as' => '1', 'p_order' => 'Yesterday'], '6 '],
            'one of the values' => [['as' => '1', 'x_city' => 'Bco'], '2 as,x_city'],
            'any of the values, case folded' => [['as' => '1', 'x_city' => ' xyz , aby'], '5 as,x_city'],
            'a wildcard typed literally' => [['as' => '1', 'x_city' => '50%'], '1 as,x_city'],
            'a part of a value finds nothing' => [['as' => '1', 'x_city' => 'Ab'], 'none'],
        ];
        foreach ($cases as $name => [$query, $expected]) {
            self::assertSame($expected, $grand($query), "$type $name");
        }
    }
}
