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

    /**
     * The connection stays open in the server's process between requests (PDO's persistent
     * connection): a request then skips the connection's handshake and sign-in, and PDO checks
     * a kept connection with a ping before reusing it (one that the server has closed is opened
     * anew). The runtime sets nothing on the session that could carry over, and PDO rolls back
     * a transaction a request leaves open. Each web server process keeps one connection, so the
     * server's max_connections must cover the processes of the PHP pool; config.php's
     * "persistent" => false opens one per request.
     */
    public function connectOptions(string $dsn): array
    {
        return [\PDO::ATTR_PERSISTENT => true];
    }

    /**
     * A transaction an earlier request opened with its own BEGIN (PDO rolls back only the ones
     * it began) is rolled back; the server's status tells, without a statement. PDO has no way
     * to reset the session's own variables, which the runtime does not set.
     */
    public function resetSession(\PDO $pdo): int
    {
        if (!$pdo->inTransaction()) {
            return $this->prepareConnection($pdo);
        }
        $pdo->exec('ROLLBACK');
        return 1 + $this->prepareConnection($pdo);
    }

    protected function datePart(string $quotedColumn, string $code): string
    {
        switch ($code) {
            case 'y':
                return 'YEAR(' . $quotedColumn . ')';
            case 'q':
                return 'YEAR(' . $quotedColumn . ') * 10 + QUARTER(' . $quotedColumn . ')';
            case 'm':
                return 'YEAR(' . $quotedColumn . ') * 100 + MONTH(' . $quotedColumn . ')';
            case 'w':
                // Mode 3: ISO weeks, with the ISO year.
                return 'YEARWEEK(' . $quotedColumn . ', 3)';
            case 'd':
                return 'DATE(' . $quotedColumn . ')';
            case 'h':
                return 'DATE_FORMAT(' . $quotedColumn . ", '%Y-%m-%d %H:00')";
        }
        return 'DATE_FORMAT(' . $quotedColumn . ", '%Y-%m-%d %H:%i')";
    }

    /** "||" is OR unless the server's SQL mode says otherwise. */
    public function concat(array $parts): string
    {
        return 'CONCAT(' . \implode(', ', $parts) . ')';
    }

    public function nullSafeEquals(string $left, string $right): string
    {
        return '(' . $left . ' <=> ' . $right . ')';
    }

    /** The usual collations fold case, so "east" and "East" are one group. */
    public function groupsIgnoreCase(): bool
    {
        return true;
    }

    public function insertDefaultValues(string $quotedTable): string
    {
        return 'INSERT INTO ' . $quotedTable . ' () VALUES ()';
    }
}
