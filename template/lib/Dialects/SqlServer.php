<?php
namespace Varnisto\Dialects;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\Dialect;

/** SQL Server over PDO ODBC: bracket quoting and OFFSET/FETCH paging (which needs an ORDER BY). */
final class SqlServer extends Dialect
{
    public function name(): string
    {
        return 'sqlsrv';
    }

    public function quoteIdentifier(string $name): string
    {
        self::checkIdentifier($name);
        return '[' . \str_replace(']', ']]', $name) . ']';
    }

    public function page(string $sql, string $orderBy, int $limit, int $offset): string
    {
        return $sql . ' ' . ($orderBy !== '' ? $orderBy : 'ORDER BY (SELECT NULL)') . ' OFFSET ' .
            \max(0, $offset) . ' ROWS FETCH NEXT ' . \max(0, $limit) . ' ROWS ONLY';
    }

    protected function initialLetters(string $quotedColumn, int $count): string
    {
        return 'LEFT(' . $quotedColumn . ', ' . $count . ')';
    }

    protected function numericInterval(string $quotedColumn, int $size): string
    {
        return '(FLOOR(' . $quotedColumn . ' * 1.0 / ' . $size . ') * ' . $size . ')';
    }

    protected function datePart(string $quotedColumn, string $code): string
    {
        switch ($code) {
            case 'y':
                return 'YEAR(' . $quotedColumn . ')';
            case 'q':
                return 'YEAR(' . $quotedColumn . ') * 10 + DATEPART(quarter, ' . $quotedColumn . ')';
            case 'm':
                return 'YEAR(' . $quotedColumn . ') * 100 + MONTH(' . $quotedColumn . ')';
            case 'w':
                // The ISO year is the year of the week's Thursday.
                return 'YEAR(DATEADD(day, 26 - DATEPART(iso_week, ' . $quotedColumn . '), ' . $quotedColumn .
                    ')) * 100 + DATEPART(iso_week, ' . $quotedColumn . ')';
            case 'd':
                return 'CAST(' . $quotedColumn . ' AS DATE)';
            case 'h':
                return 'FORMAT(' . $quotedColumn . ", 'yyyy-MM-dd HH:00')";
        }
        return 'FORMAT(' . $quotedColumn . ", 'yyyy-MM-dd HH:mm')";
    }

    public function concat(array $parts): string
    {
        return '(' . \implode(' + ', $parts) . ')';
    }

    /** AVG of whole numbers would be a whole number. */
    public function average(string $value): string
    {
        return 'AVG(CAST(' . $value . ' AS FLOAT))';
    }

    /** The default collations fold case. */
    public function groupsIgnoreCase(): bool
    {
        return true;
    }

    protected function asText(string $quotedColumn, string $kind): string
    {
        return ($kind === 'text' || $kind === 'memo') ? $quotedColumn : 'CAST(' . $quotedColumn . ' AS NVARCHAR(4000))';
    }
}
