<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Db;
use Varnisto\SummaryReport;
use Varnisto\Table;

/**
 * A summary report's upper groups, page and grand total worked out in PHP from its lowest groups
 * show what the database's own GROUP BY of that level shows, on SQLite, PostgreSQL and MariaDB:
 * a decimal, a whole number and a floating-point number with NULL, 0, negatives, a NULL group, a
 * group of one row, a group of nothing but NULL and 0, and (on MariaDB) two spellings of a
 * region that the collation folds together. The reference is the same report with fewer levels,
 * whose lowest groups the database sums itself.
 */
final class SummaryTotalsTest extends TestCase
{
    private const ROWS = [
        [1, 'East', 'Aby', '10.00', 1, 0.5],
        [2, 'East', 'Aby', '20.00', 2, 0.25],
        [3, 'East', 'Aby', '30.00', null, 1.75],
        [4, 'East', 'Bco', '100.00', 4, -3.125],
        [5, 'east', 'Cde', '0.10', 5, 0.5],
        [6, 'West', 'Aby', '0.20', 6, null],
        [7, 'West', 'aby', '-0.05', 7, 2.5],
        [8, 'West', 'Bco', null, 0, 0],
        [9, null, 'Aby', '12.34', 3, 1.5],
        [10, 'North', 'Aby', null, null, null],
        [11, 'North', 'Bco', '0.00', 0, 0],
    ];

    private ?Db $db = null;
    private string $name = '';

    protected function tearDown(): void
    {
        if ($this->db !== null) {
            Databases::dropTable($this->db, $this->name);
        }
    }

    private function createTable(string $type, string $amount = 'DECIMAL(10,2)', array $rows = self::ROWS): void
    {
        $this->db = Databases::connect($type, $this);
        $this->name = Databases::tableName('totals');
        $float = ['sqlite' => 'REAL', 'pgsql' => 'DOUBLE PRECISION', 'mysql' => 'DOUBLE'][$type];
        Databases::dropTable($this->db, $this->name);
        $this->db->pdo()->exec('CREATE TABLE ' . $this->name . ' (id INTEGER PRIMARY KEY, region VARCHAR(20), ' .
            "city VARCHAR(20), amount $amount, qty INTEGER, ratio $float)");
        $insert = $this->db->pdo()->prepare('INSERT INTO ' . $this->name . ' VALUES (?, ?, ?, ?, ?, ?)');
        foreach ($rows as $row) {
            $insert->execute($row);
        }
    }

    /** The report over the table with $groups (field names), every summary of $summed. */
    private function report(array $groups, array $settings, bool $skipNull, array $summed, array $types): SummaryReport
    {
        $field = static fn(string $name, string $kind, array $more = []) => $more + ['name' => $name, 'param' => $name,
            'caption' => $name, 'kind' => $kind, 'list' => true, 'nullable' => true,
            'summary' => \in_array($name, $summed, true) ? \array_fill_keys($types, true) + ['skipNull' => $skipNull]
                : []];
        $report = $settings + ['kind' => 'summary', 'name' => 'totals', 'source' => $this->name, 'schema' => '',
            'fields' => [$field('id', 'int', ['list' => false]), $field('region', 'text'), $field('city', 'text'),
                $field('amount', 'decimal', ['scale' => 2]), $field('qty', 'int'), $field('ratio', 'float')],
            'groups' => \array_map(static fn(string $g) => ['field' => $g, 'order' => 'ASC', 'interval' => 'n',
                'intervalValue' => 0, 'summary' => true], $groups),
            'sorts' => [], 'showDetails' => false, 'showCompact' => false, 'showPageSummary' => true,
            'showGrandSummary' => true, 'groupPerPage' => 0, 'options' => []];
        return new SummaryReport(new Table($this->db, SummaryReport::sourceObject($report)), $report);
    }

    /** A summary row as the page shows it: "field type value" per summary. */
    private static function shown(SummaryReport $report, ?array $row): array
    {
        self::assertNotNull($row);
        $shown = [];
        foreach ($report->summaries() as $index => $summary) {
            foreach ($summary['types'] as $type) {
                $value = $row[SummaryReport::aggregateAlias($index, $type)] ?? null;
                $shown[] = $summary['field']['name'] . ' ' . $type . ' ' . $report->shownValue($summary, $type, $value);
            }
        }
        return $shown;
    }

    /** The summaries of every level of every page, against the reports of fewer levels. */
    private function assertLevelsMatch(string $label, array $groups, bool $skipNull, array $summed, array $types): void
    {
        // Level L's reference: the report of the first L levels, whose lowest level is level L.
        $fewer = [];
        for ($level = 1; $level < \count($groups); $level++) {
            $fewer[$level] = $this->report(\array_slice($groups, 0, $level), [], $skipNull, $summed, $types);
            $expected[$level] = $fewer[$level]->read('', [], 1)['summaries'][$level];
        }
        $none = $this->report([], [], $skipNull, $summed, $types);
        $all = $none->read('', [], 1)['summaries'][SummaryReport::GRAND_LEVEL][''];
        foreach ([0, 2] as $perPage) {
            $report = $this->report($groups, ['groupPerPage' => $perPage], $skipNull, $summed, $types);
            $pageCount = 1;
            for ($page = 1; $page <= $pageCount; $page++) {
                $read = $report->read('', [], $page);
                $pageCount = $read['pageCount'];
                $summaries = $read['summaries'];
                $at = "$label, $perPage groups a page, page $page";
                foreach ($fewer as $level => $reference) {
                    self::assertNotEmpty($summaries[$level], "$at, level $level");
                    foreach ($summaries[$level] as $key => $row) {
                        self::assertSame(self::shown($reference, $expected[$level][$key] ?? null),
                            self::shown($report, $row), "$at, level $level, group " . \json_encode($key));
                    }
                }
                $regions = \array_column($summaries[1], 'varnisto_g1');
                self::assertSame(self::shown($none, $all), self::shown($report, $summaries[SummaryReport::GRAND_LEVEL]['']),
                    "$at, grand total");
                self::assertSame(self::shown($none, $this->regionsTotal($none, $regions)),
                    self::shown($report, $summaries[SummaryReport::PAGE_LEVEL]['']), "$at, page total");
            }
        }
    }

    /** The grand total over the rows of some regions (NULL among them), by the database. */
    private function regionsTotal(SummaryReport $none, array $regions): ?array
    {
        $known = \array_values(\array_filter($regions, static fn($r) => $r !== null));
        $parts = $known ? ['region IN (' . \implode(', ', \array_fill(0, \count($known), '?')) . ')'] : [];
        if (\count($known) < \count($regions)) {
            $parts[] = 'region IS NULL';
        }
        return $none->read(\implode(' OR ', $parts), $known, 1)['summaries'][SummaryReport::GRAND_LEVEL][''] ?? null;
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testUpperLevelsShowWhatTheirOwnGroupByShows(string $type): void
    {
        $this->createTable($type);
        $numbers = ['amount', 'qty', 'ratio'];
        foreach (['NULL as 0' => false, 'skip null/0' => true] as $name => $skipNull) {
            $this->assertLevelsMatch("$type, $name", ['region', 'city', 'qty'], $skipNull, $numbers,
                ['sum', 'avg', 'min', 'max', 'count']);
            // An average alone is still worked out from the sum and count it reads beside it.
            $this->assertLevelsMatch("$type, $name, average alone", ['region', 'qty'], $skipNull, $numbers, ['avg']);
        }
        // Min and Max of a text follow the database's collation: those levels are read, not worked out.
        $this->assertLevelsMatch("$type, text", ['region', 'qty'], false, ['city'], ['min', 'max', 'count']);
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testAverageIsTheSumOverTheCountOfTheLowestGroups(string $type): void
    {
        $this->createTable($type);
        $report = $this->report(['region', 'city'], [], false, ['amount'], ['avg']);
        $summaries = $report->read('', [], 1)['summaries'];
        $east = $report->groups()->key('East');
        // East's cities average 20 and 100 (and 0.10 where "east" is East): the average of the rows, not of those.
        self::assertSame(['amount avg ' . ($type === 'mysql' ? '32.02' : '40.00')],
            self::shown($report, $summaries[1][$east]), $type);
        self::assertSame(['amount avg 15.69'], self::shown($report, $summaries[SummaryReport::GRAND_LEVEL]['']), $type);
    }

    /**
     * PostgreSQL's NUMERIC without a scale keeps each value's own: a level's sum has the widest
     * scale of its rows, as the database's own GROUP BY of the level gives it ("3.625" and "3"),
     * its minimum and maximum the value as stored, and its average and count show the same.
     */
    public function testDecimalsOfSeveralScalesSumAtTheWidestScaleOfTheirGroup(): void
    {
        $rows = [[1, 'East', 'Aby', '1.5', 1, 0.5], [2, 'East', 'Bco', '2', 2, 0.5], [3, 'East', 'Bco', '0.125', 3, 0.5],
            [4, 'West', 'Aby', '1', 4, 0.5], [5, 'West', 'Bco', '2', 5, 0.5], [6, 'North', 'Aby', '-3.10', 6, 0.5],
            [7, 'North', 'Bco', '1.000', 7, 0.5], [8, 'North', 'Bco', '12345678901234.5', 8, 0.5]];
        $this->createTable('pgsql', 'NUMERIC', $rows);
        $types = ['sum', 'avg', 'min', 'max', 'count'];
        $report = $this->report(['region', 'city'], [], false, ['amount'], $types);
        $summaries = $report->read('', [], 1)['summaries'];
        $raw = static fn(array $row) => \array_map(static fn(string $t) => $row[SummaryReport::aggregateAlias(0, $t)],
            ['sum' => 'sum', 'min' => 'min', 'max' => 'max']);
        $byRegion = $this->report(['region'], [], false, ['amount'], $types);
        foreach ($byRegion->read('', [], 1)['summaries'][1] as $key => $expected) {
            self::assertSame($raw($expected), $raw($summaries[1][$key]), 'region ' . $key);
            self::assertSame(self::shown($byRegion, $expected), self::shown($report, $summaries[1][$key]), 'region ' . $key);
        }
        $none = $this->report([], [], false, ['amount'], $types);
        $all = $none->read('', [], 1)['summaries'][SummaryReport::GRAND_LEVEL][''];
        self::assertSame($raw($all), $raw($summaries[SummaryReport::GRAND_LEVEL]['']), 'grand total');
        self::assertSame(self::shown($none, $all), self::shown($report, $summaries[SummaryReport::GRAND_LEVEL]['']));
        self::assertSame('12345678901239.025', $summaries[SummaryReport::GRAND_LEVEL]['']['varnisto_s0_sum']);
    }

    /**
     * Sums past a PHP integer's digits, on the servers: every level's sum, minimum and maximum is
     * the database's own text, digit for digit, also where the signs of its terms differ.
     * @dataProvider serverTypes
     */
    public function testSumsPastAWholeNumbersDigitsStayExact(string $type): void
    {
        $big = '40000000000000000.75';
        $rows = [[1, 'East', 'Aby', $big, 1, 0.5], [2, 'East', 'Aby', $big, 2, 0.5], [3, 'East', 'Bco', $big, 3, 0.5],
            [4, 'West', 'Aby', '-' . $big, 4, 0.5], [5, 'West', 'Bco', '-' . $big, 5, 0.5], [6, 'West', 'Cde', '0.25', 6, 0.5],
            [7, 'North', 'Aby', '99999999999999999.99', 7, 0.5], [8, 'North', 'Bco', '-1.01', 8, 0.5]];
        $this->createTable($type, 'DECIMAL(38,2)', $rows);
        $types = ['sum', 'min', 'max', 'count'];
        $raw = static fn(array $row) => \array_map(static fn(string $t) => (string)$row[SummaryReport::aggregateAlias(0, $t)],
            ['sum' => 'sum', 'min' => 'min', 'max' => 'max']);
        $summaries = $this->report(['region', 'city'], [], false, ['amount'], $types)->read('', [], 1)['summaries'];
        $byRegion = $this->report(['region'], [], false, ['amount'], $types)->read('', [], 1)['summaries'][1];
        foreach ($byRegion as $key => $expected) {
            self::assertSame($raw($expected), $raw($summaries[1][$key]), "$type, region $key");
        }
        $all = $this->report([], [], false, ['amount'], $types)->read('', [], 1)['summaries'][SummaryReport::GRAND_LEVEL][''];
        self::assertSame($raw($all), $raw($summaries[SummaryReport::GRAND_LEVEL]['']), "$type, grand total");
        self::assertSame('120000000000000002.25', $raw($summaries[1][\array_key_first(\array_filter($byRegion,
            static fn(array $r) => $r['varnisto_g1'] === 'East'))])['sum'], $type);
    }

    public static function serverTypes(): array
    {
        return \array_filter(Databases::provider(), static fn(array $type) => $type[0] !== 'sqlite');
    }
}
