<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\CrosstabReport;
use Varnisto\Db;
use Varnisto\Dialect;
use Varnisto\Security;
use Varnisto\SummaryLookups;
use Varnisto\SummaryReport;
use Varnisto\Table;

/**
 * The crosstab's pivot on SQLite, PostgreSQL and MariaDB: cells by row heading and column value,
 * missing cells, two value lines on one field, each summary, row sums and summaries over the
 * records (an AVG row sum is not the average of its cells), the column intervals, the year
 * filter, empty rows, subtotals, paging, and a fixed number of statements whatever the rows.
 */
final class CrosstabReportTest extends TestCase
{
    private ?Db $db = null;

    protected function tearDown(): void
    {
        if ($this->db !== null) {
            OrdersFixture::drop($this->db);
            $this->db->pdo()->exec('DROP TABLE IF EXISTS ' . $this->db->dialect()->quoteIdentifier(self::staff()));
        }
    }

    private static function staff(): string
    {
        return Databases::tableName('staff');
    }

    private function crosstab(string $type, array $settings = [], ?array $rows = null): CrosstabReport
    {
        $this->db = Databases::connect($type, $this);
        $table = OrdersFixture::create($this->db, $type, $rows ?? OrdersFixture::ROWS);
        $report = OrdersFixture::crosstab($table, $settings);
        return new CrosstabReport(new Table($this->db, ['name' => $table, 'fields' => $report['fields']]), $report);
    }

    private static function number($value): string
    {
        if ($value === null) {
            return '-';
        }
        return \rtrim(\rtrim(\number_format((float)$value, 2, '.', ''), '0'), '.');
    }

    /** Lines in short: "<kind> <labels>: <column>=<v1>/<v2> ... | <row sum>". */
    private static function short(array $page): array
    {
        $short = [];
        foreach ($page['lines'] as $line) {
            $cells = [];
            foreach ($page['columns'] as $key => $value) {
                if (isset($line['cells'][$key])) {
                    $cells[] = $value . '=' . \implode('/', \array_map([self::class, 'number'], $line['cells'][$key]));
                }
            }
            $short[] = \trim($line['kind'] . ' ' . \implode(',', \array_map('strval', $line['labels']))) . ': ' .
                \implode(' ', $cells) . ' | ' . \implode('/', \array_map([self::class, 'number'], $line['total']));
        }
        return $short;
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testCellsRowSumsAndGrandSummaryOfSumAndCount(string $type): void
    {
        $page = $this->crosstab($type)->read('', [], null, 1);
        self::assertSame(['20241', '20242', '20251', '20253', '20254'],
            \array_map('strval', \array_values($page['columns'])), $type);
        self::assertSame([
            'row Ann: 20241=40/2 20242=-/0 20254=2/1 | 42/3',
            'row Bob: 20242=5/1 20251=7/1 | 12/2',
            'row Cy: 20253=1/1 | 1/1',
            'grand: 20241=40/2 20242=5/1 20251=7/1 20253=1/1 20254=2/1 | 55/6',
        ], self::short($page), $type);
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testEachSummaryAndAnAverageOverTheRecords(string $type): void
    {
        $lines = [];
        foreach (CrosstabReport::SUMMARIES as $summary) {
            $lines[] = ['field' => OrdersFixture::AMOUNT, 'summary' => $summary];
        }
        $page = $this->crosstab($type, ['values' => $lines, 'column' => ['field' => OrdersFixture::DATE,
            'interval' => 'y', 'order' => 'DESC']])->read('', [], null, 1);
        // Ann: 2024 has 10 and 30 (and a NULL), 2025 has 2. The average of the records is 14, of
        // the two cells (20 and 2) 11.
        self::assertSame([
            'row Ann: 2025=2/2/1/2/2 2024=40/20/2/10/30 | 42/14/3/2/30',
            'row Bob: 2025=7/7/1/7/7 2024=5/5/1/5/5 | 12/6/2/5/7',
            'row Cy: 2025=1/1/1/1/1 | 1/1/1/1/1',
            'grand: 2025=10/3.33/3/1/7 2024=45/15/3/5/30 | 55/9.17/6/1/30',
        ], self::short($page), $type);
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testYearFilterEmptyRowsAndTheYearsPresent(string $type): void
    {
        $column = ['field' => OrdersFixture::DATE, 'interval' => 'q', 'order' => 'ASC', 'yearFilter' => true];
        $crosstab = $this->crosstab($type, ['column' => $column, 'showGrandSummary' => false]);
        $years = $crosstab->years('', []);
        self::assertSame([2025, 2024], $years, $type);
        self::assertSame(2025, CrosstabReport::chosenYear($years, null));
        self::assertSame(2025, CrosstabReport::chosenYear($years, 1999), 'a year not present gives the latest');
        self::assertSame(2024, CrosstabReport::chosenYear($years, 2024));
        self::assertSame(['row Ann: 4=2/1 | 2/1', 'row Bob: 1=7/1 | 7/1', 'row Cy: 3=1/1 | 1/1'],
            self::short($crosstab->read('', [], 2025, 1)), $type);
        // 2024: Cy has no records, Dee only a NULL amount: both left out.
        self::assertSame(['row Ann: 1=40/2 2=-/0 | 40/2', 'row Bob: 2=5/1 | 5/1'],
            self::short($crosstab->read('', [], 2024, 1)), $type);

        $withEmpty = new CrosstabReport(new Table($this->db, ['name' => OrdersFixture::name(),
            'fields' => OrdersFixture::fields()]), OrdersFixture::crosstab(OrdersFixture::name(),
            ['column' => $column, 'showGrandSummary' => false, 'showEmptyRows' => true]));
        self::assertSame(['row Ann: 1=40/2 2=-/0 | 40/2', 'row Bob: 2=5/1 | 5/1', 'row Cy:  | ', 'row Dee: 2=-/0 | -/0'],
            self::short($withEmpty->read('', [], 2024, 1)), $type);
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testEachColumnIntervalOnEachDatabase(string $type): void
    {
        $expected = ['y' => [2024, 2025], 'q' => [20241, 20242, 20251, 20253, 20254],
            'm' => [202401, 202402, 202404, 202405, 202406, 202503, 202508, 202512],
            'd' => ['2024-01-10', '2024-02-20', '2024-04-01', '2024-05-05', '2024-06-06', '2025-03-03',
                '2025-08-08', '2025-12-31']];
        foreach ($expected as $interval => $values) {
            $page = $this->crosstab($type, ['showEmptyRows' => true, 'column' => ['field' => OrdersFixture::DATE,
                'interval' => $interval]])->read('', [], null, 1);
            $shown = \array_map(static fn($v) => \is_numeric($v) ? (int)$v : \substr((string)$v, 0, 10),
                \array_values($page['columns']));
            self::assertSame($values, $shown, "$type $interval");
        }
        $this->db = Databases::connect($type, $this);
        $dialect = $this->db->dialect();
        $sql = 'SELECT ' . $dialect->crosstabInterval('d', 'q', true) . ', ' . $dialect->crosstabInterval('d', 'm', true) .
            ', ' . $dialect->crosstabInterval('d', 'dt', false) . ' FROM (SELECT ' . ($type === 'sqlite'
            ? "'2024-11-05 10:20:00'" : "CAST('2024-11-05 10:20:00' AS " . ($type === 'pgsql' ? 'TIMESTAMP' : 'DATETIME') . ')') .
            ' AS d) t';
        $row = $this->db->query($sql)->fetch(\PDO::FETCH_NUM);
        self::assertSame(['4', '11'], [(string)(int)$row[0], (string)(int)$row[1]], "$type within the year");
        self::assertStringStartsWith('2024-11-05', (string)$row[2], "$type dt is the value itself");
        self::assertContains('dt', Dialect::CROSSTAB_INTERVALS);
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testSubtotalsPageSummaryAndPaging(string $type): void
    {
        $settings = ['rows' => [['field' => 'region', 'order' => 'DESC', 'summary' => true],
            ['field' => 'employee', 'order' => 'ASC']], 'column' => ['field' => OrdersFixture::DATE, 'interval' => 'y'],
            'values' => [['field' => OrdersFixture::AMOUNT, 'summary' => 'AVG']], 'rowsPerPage' => 2,
            'showPageSummary' => true];
        $crosstab = $this->crosstab($type, $settings);
        $first = $crosstab->read('', [], null, 1);
        self::assertSame(2, $first['pageCount'], $type);
        self::assertSame([
            'row West,Bob: 2024=5 2025=7 | 6',
            'subtotal West: 2024=5 2025=7 | 6',
            'row East,Ann: 2024=20 2025=2 | 14',
            'page: 2024=15 2025=4.5 | 10.8',
            'grand: 2024=15 2025=3.33 | 9.17',
        ], self::short($first), $type);
        // The East group ends on page 2: its subtotal is over all its records (Ann and Cy).
        self::assertSame([
            'row East,Cy: 2025=1 | 1',
            'subtotal East: 2024=20 2025=1.5 | 10.75',
            'page: 2025=1 | 1',
            'grand: 2024=15 2025=3.33 | 9.17',
        ], self::short($crosstab->read('', [], null, 9)), "$type beyond the last page shows the last");
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testSameStatementsForFiveAndFiveHundredRows(string $type): void
    {
        $counts = [];
        foreach ([5, 500] as $size) {
            $rows = [];
            for ($i = 1; $i <= $size; $i++) {
                $rows[] = [$i, 'e' . ($i % 97), 'r' . ($i % 3), \sprintf('%04d-%02d-15', 2020 + $i % 4, 1 + $i % 12), $i];
            }
            $crosstab = $this->crosstab($type, ['column' => ['field' => OrdersFixture::DATE, 'interval' => 'm',
                'yearFilter' => true], 'showEmptyRows' => true], $rows);
            $before = Db::$statements;
            $years = $crosstab->years('', []);
            $crosstab->read('', [], $years[0], 1);
            $counts[$size] = Db::$statements - $before;
        }
        self::assertSame($counts[5], $counts[500], $type);
    }

    /**
     * The user's rows only (the predicate security gives the List right), in the crosstab and the
     * summary report alike, and the lookup's label of a stored value.
     * @dataProvider \Varnisto\Tests\Databases::provider
     */
    public function testUserLimitsAndLookupLabelsOfReports(string $type): void
    {
        $crosstab = $this->crosstab($type, ['column' => ['field' => OrdersFixture::DATE, 'interval' => 'y']]);
        $q = [$this->db->dialect(), 'quoteIdentifier'];
        $predicate = [Security::LIST => [$q('employee') . ' = ?', ['Bob']]];
        $fields = OrdersFixture::fields();
        $fields[1]['lookup'] = ['table' => self::staff(), 'link' => 'code', 'display' => ['fullname']];
        $table = new Table($this->db, ['name' => OrdersFixture::name(), 'fields' => $fields]);
        $table->restrict($predicate, Security::LIST, [], []);
        $limited = new CrosstabReport($table, OrdersFixture::crosstab(OrdersFixture::name(), ['column' =>
            ['field' => OrdersFixture::DATE, 'interval' => 'y']]));
        self::assertCount(4, $crosstab->read('', [], null, 1)['lines'], "$type: three rows and the grand summary");
        self::assertSame(['row Bob: 2024=5/1 2025=7/1 | 12/2', 'grand: 2024=5/1 2025=7/1 | 12/2'],
            self::short($limited->read('', [], null, 1)), $type);
        $summary = new SummaryReport($table, ['fields' => $fields, 'showDetails' => false, 'showGrandSummary' => true,
            'groups' => [['field' => 'employee', 'order' => 'ASC', 'interval' => 'n', 'summary' => true]]]);
        $lines = $summary->lines($summary->read('', [], 1));
        self::assertSame(['header', 'summary', 'summary'], \array_column($lines, 'kind'), $type);

        $this->db->pdo()->exec('DROP TABLE IF EXISTS ' . $q(self::staff()));
        $this->db->pdo()->exec('CREATE TABLE ' . $q(self::staff()) . ' (code VARCHAR(20) PRIMARY KEY, fullname VARCHAR(40))');
        $this->db->pdo()->exec('INSERT INTO ' . $q(self::staff()) . " VALUES ('Bob', 'Bob & Co')");
        $shown = SummaryLookups::onConnection($this->db, $table)->shownLines($summary, $lines);
        self::assertSame(['Bob & Co', 'Bob & Co'], [$shown[0]['label'], $shown[1]['label']], $type);
    }
}
