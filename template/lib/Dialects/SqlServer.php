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

    protected function asText(string $quotedColumn, string $kind): string
    {
        return ($kind === 'text' || $kind === 'memo') ? $quotedColumn : 'CAST(' . $quotedColumn . ' AS NVARCHAR(4000))';
    }
}
