<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use Varnisto\Db;

/**
 * The sales table the summary report tests read, named with a quote: a region with a NULL, a city, a date over two
 * years in a column named with a reserved word, and an amount holding NULL and 0 in a column
 * whose name holds a quote.
 */
final class SalesFixture
{
    public const REGION = "reg'ion";
    public const DATE = 'order';
    public const AMOUNT = 'am"ount';
    public const ROWS = [
        [1, 'East', 'Aby', '2024-01-15', 10],
        [2, 'East', 'Aby', '2024-04-02', null],
        [3, 'East', 'Bco', '2025-02-10', 0],
        [4, 'West', 'Aby', '2024-03-03', 5],
        [5, 'West', 'Cde', '2024-12-31', 20],
        [6, null, 'Aby', '2025-06-01', 3],
    ];

    /** The table's name of this test run, with a quote and a blank in it. */
    public static function name(): string
    {
        return Databases::tableName("sa'les \"q\"");
    }

    /** Creates the table (dropping an older one) with $rows; returns its name. */
    public static function create(Db $db, string $type, array $rows = self::ROWS): string
    {
        $name = self::name();
        Databases::createTable($db, $type, $name, [self::REGION => 'text', 'city' => 'text', self::DATE => 'date',
            self::AMOUNT => 'int'], $rows);
        return $name;
    }

    public static function drop(Db $db): void
    {
        Databases::dropTable($db, self::name());
    }

    /** The report's fields: the amount summed with every summary ($skipNull as given). */
    public static function fields(bool $skipNull = false, array $types = ['sum', 'avg', 'min', 'max', 'count']): array
    {
        $field = static fn(string $name, string $kind, array $more = []) => $more + ['name' => $name,
            'param' => \preg_replace('/[^A-Za-z0-9_]/', '_', $name), 'caption' => \ucfirst($name), 'kind' => $kind,
            'list' => true, 'nullable' => true, 'summary' => []];
        return [
            $field('id', 'int', ['list' => false]),
            $field(self::REGION, 'text', ['caption' => 'Region']),
            $field('city', 'text'),
            $field(self::DATE, 'date', ['caption' => 'Date']),
            $field(self::AMOUNT, 'int', ['caption' => 'Amount',
                'summary' => \array_fill_keys($types, true) + ['skipNull' => $skipNull]]),
        ];
    }

    /** A report description on the table with the given groups and settings. */
    public static function report(string $table, array $groups, array $settings = []): array
    {
        return $settings + ['kind' => 'summary', 'name' => 'sales', 'type' => 'REPORT', 'source' => $table,
            'schema' => '', 'caption' => 'Sales', 'fields' => self::fields(), 'groups' => $groups, 'sorts' => [],
            'showDetails' => true, 'showCompact' => false, 'showPageSummary' => false, 'showGrandSummary' => false,
            'groupPerPage' => 0, 'options' => []];
    }

    public static function group(string $field, string $order = 'ASC', string $interval = 'n', int $value = 0,
        bool $summary = true): array
    {
        return ['field' => $field, 'order' => $order, 'interval' => $interval, 'intervalValue' => $value,
            'summary' => $summary];
    }
}
