<?php
namespace Varnisto\Dialects;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\Dialect;

/** MySQL and MariaDB: LIKE keeps the column's collation, which folds case unless binary. */
final class MySQL extends Dialect
{
    public function name(): string
    {
        return 'mysql';
    }

    public function quoteIdentifier(string $name): string
    {
        self::checkIdentifier($name);
        return '`' . \str_replace('`', '``', $name) . '`';
    }

    public function insertDefaultValues(string $quotedTable): string
    {
        return 'INSERT INTO ' . $quotedTable . ' () VALUES ()';
    }
}
