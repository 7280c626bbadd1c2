<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Chart;
use Varnisto\ChartRenderer;
use Varnisto\Db;
use Varnisto\Table;
use Varnisto\View;

/**
 * A chart's grouped statement and data on SQLite, PostgreSQL and MariaDB: each type class (one
 * series, a series field, a series per value field, the candlestick's four values), each summary,
 * each sort type and a custom sequence, a category interval, an empty result and a category
 * holding markup; and the JSON the page carries, escaped for an attribute.
 */
final class ChartTest extends TestCase
{
    private const MARKUP = '<b>x</b> & "y" \'z\'';
    private const CATEGORY = "reg'ion";
    private const ROWS = [
        [1, 'East', 'A', 10, 2, '2024-01-15', 5, 9, 1, 7],
        [2, 'East', 'B', 5, 1, '2024-04-02', 6, 8, 2, 3],
        [3, 'West', 'A', 7, 4, '2025-02-10', 4, 6, 3, 5],
        [4, 'West', 'A', 3, 0, '2024-03-03', 2, 7, 1, 6],
        [5, 'North', 'B', 20, 3, '2025-06-01', 8, 12, 4, 10],
        [6, self::MARKUP, 'A', 1, 1, '2024-12-31', 1, 2, 0, 1],
    ];

    private ?Db $db = null;
    private string $tableName = '';

    protected function tearDown(): void
    {
        if ($this->db !== null) {
            $this->db->pdo()->exec('DROP TABLE IF EXISTS ' . $this->db->dialect()->quoteIdentifier($this->tableName));
        }
        ChartRenderer::reset();
    }

    private function table(string $type): Table
    {
        $this->db = Databases::connect($type, $this);
        $this->tableName = Databases::tableName('ch"art <data>');
        $q = [$this->db->dialect(), 'quoteIdentifier'];
        $int = Databases::type($type, 'int');
        $pdo = $this->db->pdo();
        $pdo->exec('DROP TABLE IF EXISTS ' . $q($this->tableName));
        $pdo->exec('CREATE TABLE ' . $q($this->tableName) . ' (id ' . $int . ' PRIMARY KEY, ' . $q(self::CATEGORY) .
            ' ' . Databases::type($type, 'text') . ', series ' . Databases::type($type, 'text') . ', amount ' . $int .
            ', qty ' . $int . ', ' . $q('order') . ' ' . Databases::type($type, 'date') . ", o $int, h $int, l $int, c $int)");
        $insert = $pdo->prepare('INSERT INTO ' . $q($this->tableName) . ' VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)');
        foreach (self::ROWS as $row) {
            $insert->execute($row);
        }
        $field = static fn(string $name, string $kind) => ['name' => $name, 'param' => \preg_replace('/\W/', '_', $name),
            'caption' => \ucfirst($name), 'kind' => $kind, 'list' => true];
        $fields = [$field('id', 'int'), $field(self::CATEGORY, 'text'), $field('series', 'text'),
            $field('amount', 'int'), $field('qty', 'int'), $field('order', 'date')];
        foreach (['o', 'h', 'l', 'c'] as $price) {
            $fields[] = $field($price, 'int');
        }
        return new Table($this->db, ['name' => $this->tableName, 'schema' => '', 'fields' => $fields, 'key' => []]);
    }

    private static function chart(array $settings): array
    {
        return $settings + ['name' => 'Chart1', 'key' => 'sales:Chart1', 'type' => 1001, 'typeClass' => 'single',
            'xField' => self::CATEGORY, 'yFields' => ['amount'], 'summaries' => ['SUM'], 'seriesField' => '',
            'seriesOrder' => '', 'sortType' => Chart::X_ASC, 'sortSequence' => [], 'interval' => ['code' => '', 'value' => 0]];
    }

    private function data(string $type, array $settings, string $where = '', array $values = []): array
    {
        return (new Chart($this->table($type), self::chart($settings)))->data($where, $values);
    }

    public static function summaries(): array
    {
        $cases = [
            'SUM' => [1, 15, 20, 10],
            'AVG' => [1, 7.5, 20, 5],
            'MIN' => [1, 5, 20, 3],
            'MAX' => [1, 10, 20, 7],
            'COUNT' => [1, 2, 1, 2],
        ];
        $rows = [];
        foreach (Databases::provider() as $database => [$type]) {
            foreach ($cases as $summary => $values) {
                $rows[$database . ' ' . $summary] = [$type, $summary, $values];
            }
        }
        return $rows;
    }

    /** @dataProvider summaries */
    public function testOneSeriesUnderEachSummary(string $type, string $summary, array $values): void
    {
        $data = $this->data($type, ['summaries' => [$summary]]);
        $this->assertSame([self::MARKUP, 'East', 'North', 'West'], $data['categories']);
        $this->assertCount(1, $data['series']);
        $this->assertSame('Amount', $data['series'][0]['name']);
        $this->assertEquals($values, $data['series'][0]['values']);
    }

    public static function sorts(): array
    {
        $cases = [
            'x descending' => [Chart::X_DESC, [], ['West', 'North', 'East', self::MARKUP], [10, 20, 15, 1]],
            'y ascending' => [Chart::Y_ASC, [], [self::MARKUP, 'West', 'East', 'North'], [1, 10, 15, 20]],
            'y descending' => [Chart::Y_DESC, [], ['North', 'East', 'West', self::MARKUP], [20, 15, 10, 1]],
            'run time starts ascending' => [Chart::RUN_TIME, [], [self::MARKUP, 'East', 'North', 'West'], [1, 15, 20, 10]],
            'custom sequence first' => [Chart::X_ASC, ['West', 'North', 'Nowhere'], ['West', 'North', self::MARKUP, 'East'],
                [10, 20, 1, 15]],
            'sequence after a value sort' => [Chart::Y_DESC, ['West'], ['West', 'North', 'East', self::MARKUP],
                [10, 20, 15, 1]],
        ];
        $rows = [];
        foreach (Databases::provider() as $database => [$type]) {
            foreach ($cases as $name => $case) {
                $rows[$database . ' ' . $name] = \array_merge([$type], $case);
            }
        }
        return $rows;
    }

    /** @dataProvider sorts */
    public function testSortTypesAndCustomSequence(string $type, int $sort, array $sequence, array $categories,
        array $values): void
    {
        $data = $this->data($type, ['sortType' => $sort, 'sortSequence' => $sequence]);
        $this->assertSame($categories, $data['categories']);
        $this->assertSame($values, $data['series'][0]['values']);
    }

    public function testValueSortsAddTheSeriesAndKeepTiesInTheirOrder(): void
    {
        $data = ['categories' => ['a', 'b', 'c', 'd', 'e'],
            'series' => [['name' => 'S1', 'values' => [5, 3, null, 7, 2.5]], ['name' => 'S2', 'values' => [null, 4, 5, 0, 2.5]]]];
        $ascending = Chart::sorted($data, Chart::Y_ASC);
        $this->assertSame(['a', 'c', 'e', 'b', 'd'], $ascending['categories']);
        $this->assertSame([[5, null, 2.5, 3, 7], [null, 5, 2.5, 4, 0]], \array_column($ascending['series'], 'values'));
        $this->assertSame(['b', 'd', 'a', 'c', 'e'], Chart::sorted($data, Chart::Y_DESC)['categories']);
        $this->assertSame($data, Chart::sorted($data, Chart::X_ASC));
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testNoSortLeavesTheDatabaseOrderButTheSameGroups(string $type): void
    {
        $data = $this->data($type, ['sortType' => Chart::NO_SORT]);
        $pairs = \array_combine($data['categories'], $data['series'][0]['values']);
        \ksort($pairs);
        $this->assertSame([self::MARKUP => 1, 'East' => 15, 'North' => 20, 'West' => 10], $pairs);
        $this->assertStringNotContainsString('ORDER BY', (new Chart($this->table($type),
            self::chart(['sortType' => Chart::NO_SORT])))->sql());
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testSeriesFieldPivotsInItsOrder(string $type): void
    {
        $settings = ['type' => 2001, 'typeClass' => 'seriesField', 'seriesField' => 'series'];
        $data = $this->data($type, $settings + ['seriesOrder' => 'DESC']);
        $this->assertSame([self::MARKUP, 'East', 'North', 'West'], $data['categories']);
        $this->assertSame([['name' => 'B', 'values' => [null, 5, 20, null]],
            ['name' => 'A', 'values' => [1, 10, null, 10]]], $data['series']);
        $ascending = (new Chart($this->table($type), self::chart($settings + ['seriesOrder' => 'ASC',
            'sortType' => Chart::Y_DESC])))->data();
        $this->assertSame(['North', 'East', 'West', self::MARKUP], $ascending['categories']);
        $this->assertSame(['A', 'B'], \array_column($ascending['series'], 'name'));
        $this->assertSame([null, 10, 10, 1], $ascending['series'][0]['values']);
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testSeriesPerValueFieldAndCandlestick(string $type): void
    {
        $data = $this->data($type, ['type' => 2002, 'typeClass' => 'seriesPerField', 'yFields' => ['amount', 'qty'],
            'summaries' => ['SUM', 'MAX']]);
        $this->assertSame([['name' => 'Amount', 'values' => [1, 15, 20, 10]],
            ['name' => 'Qty', 'values' => [1, 2, 3, 4]]], $data['series']);
        $candles = (new Chart($this->table($type), self::chart(['type' => 5099, 'typeClass' => 'candlestick',
            'yFields' => ['o', 'h', 'l', 'c'], 'summaries' => ['MIN', 'MAX', 'MIN', 'MAX']])))->data();
        $this->assertSame(['O', 'H', 'L', 'C'], \array_column($candles['series'], 'name'));
        $this->assertSame([[1, 5, 8, 2], [2, 9, 12, 7], [0, 1, 4, 1], [1, 7, 10, 6]],
            \array_column($candles['series'], 'values'));
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testBoundConditionIntervalAndEmptyResult(string $type): void
    {
        $data = $this->data($type, [], 'series = ?', ["A' OR 1=1 --"]);
        $this->assertSame(['categories' => [], 'series' => [['name' => 'Amount', 'values' => []]]], $data);
        $bound = (new Chart($this->table($type), self::chart([])))->data('series = ?', ['B']);
        $this->assertSame(['East', 'North'], $bound['categories']);
        $years = (new Chart($this->table($type), self::chart(['xField' => 'order',
            'interval' => ['code' => 'y', 'value' => 0]])))->data();
        $this->assertEquals(['2024', '2025'], $years['categories']);
        $this->assertSame([19, 27], $years['series'][0]['values']);
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testRenderedBlockEscapesTheMarkupOfACategory(string $type): void
    {
        $table = $this->table($type);
        $chart = self::chart(['sortType' => Chart::RUN_TIME, 'caption' => 'Sales <i>', 'script' => 'js/custom/s_Chart1_chart.js']);
        $html = (string)ChartRenderer::block(new View(\dirname(__DIR__, 2) . '/template/lib/views'), $table, $chart);
        $this->assertStringNotContainsString('<b>', $html);
        $this->assertStringNotContainsString('<i>', $html);
        $this->assertSame(1, \preg_match('~data-chart="([^"]*)"~', $html, $match));
        $payload = \json_decode(\html_entity_decode($match[1], ENT_QUOTES | ENT_HTML5), true);
        $this->assertSame(self::MARKUP, $payload['categories'][0]);
        $this->assertSame('sales:Chart1', $payload['key']);
        $this->assertSame('Category ascending', $payload['sorts']['ChartSortXAsc']);
        $this->assertStringContainsString('<script src="js/chart.umd.min.js" defer></script>', $html);
        $this->assertStringContainsString('<script src="js/custom/s_Chart1_chart.js" defer></script>', $html);
        // A second chart on the page links no library again.
        $again = (string)ChartRenderer::block(new View(\dirname(__DIR__, 2) . '/template/lib/views'), $table,
            self::chart(['typeClass' => 'candlestick', 'type' => 5099, 'yFields' => ['o', 'h', 'l', 'c']]));
        $this->assertStringNotContainsString('chart.umd.min.js', $again);
        $this->assertStringContainsString('js/chartjs-chart-financial.min.js', $again);
    }

    public function testJsonEscapesMarkupAmpersandsAndQuotes(): void
    {
        $json = Chart::json(['label' => self::MARKUP, 'n' => 1.5]);
        $this->assertSame('{"label":"\u003Cb\u003Ex\u003C/b\u003E \u0026 \u0022y\u0022 \u0027z\u0027","n":1.5}', $json);
        $this->assertSame(self::MARKUP, \json_decode($json, true)['label']);
    }

    public function testUnknownFieldIsRefusedBeforeAnyStatement(): void
    {
        $chart = new Chart(new Table(new Db(new \PDO('sqlite::memory:'), \Varnisto\Dialect::forType('sqlite')),
            ['name' => 't', 'fields' => [['name' => 'a', 'kind' => 'int']]]), self::chart(['xField' => 'a; DROP']));
        $this->expectException(\LogicException::class);
        $chart->sql();
    }
}
