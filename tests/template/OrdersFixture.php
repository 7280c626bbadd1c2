<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use Varnisto\Db;

/**
 * The orders table the crosstab tests read: an employee, a region, a date over two years in a
 * column named with a reserved word, and an amount holding NULL in a column whose name holds a
 * quote. "Dee" has no amount at all; "<b>" is an employee holding markup.
 */
final class OrdersFixture
{
    public const DATE = 'order';
    public const AMOUNT = "am'ount";
    public const ROWS = [
        [1, 'Ann', 'East', '2024-01-10', 10],
        [2, 'Ann', 'East', '2024-02-20', 30],
        [3, 'Ann', 'East', '2024-05-05', null],
        [4, 'Bob', 'West', '2024-04-01', 5],
        [5, 'Bob', 'West', '2025-03-03', 7],
        [6, 'Cy', 'East', '2025-08-08', 1],
        [7, 'Ann', 'East', '2025-12-31', 2],
        [8, 'Dee', 'West', '2024-06-06', null],
    ];

    public static function name(): string
    {
        return Databases::tableName('ord"ers');
    }

    public static function create(Db $db, string $type, array $rows = self::ROWS): string
    {
        $name = self::name();
        Databases::createTable($db, $type, $name, ['employee' => 'text', 'region' => 'text', self::DATE => 'date',
            self::AMOUNT => 'int'], $rows);
        return $name;
    }

    public static function drop(Db $db): void
    {
        Databases::dropTable($db, self::name());
    }

    public static function fields(): array
    {
        $field = static fn(string $name, string $kind, array $more = []) => $more + ['name' => $name,
            'param' => \preg_replace('/[^A-Za-z0-9_]/', '_', $name), 'caption' => \ucfirst($name), 'kind' => $kind,
            'list' => true, 'nullable' => true];
        return [$field('id', 'int'), $field('employee', 'text'), $field('region', 'text'),
            $field(self::DATE, 'date', ['caption' => 'Date']), $field(self::AMOUNT, 'int', ['caption' => 'Amount'])];
    }

    /** A crosstab description: rows by employee, columns by $interval of the date, $values lines. */
    public static function crosstab(string $table, array $settings = []): array
    {
        return $settings + ['kind' => 'crosstab', 'name' => 'orders', 'type' => 'REPORT', 'source' => $table,
            'schema' => '', 'caption' => 'Orders', 'fields' => self::fields(),
            'rows' => [['field' => 'employee', 'order' => 'ASC', 'summary' => false]],
            'column' => ['field' => self::DATE, 'interval' => 'q', 'order' => 'ASC', 'yearFilter' => false],
            'values' => [['field' => self::AMOUNT, 'summary' => 'SUM'], ['field' => self::AMOUNT, 'summary' => 'COUNT']],
            'showRowSums' => true, 'showPageSummary' => false, 'showGrandSummary' => true, 'showEmptyRows' => false,
            'options' => []];
    }
}
