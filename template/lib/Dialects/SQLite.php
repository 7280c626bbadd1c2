<?php
namespace Varnisto\Dialects;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\Dialect;

/**
 * SQLite's LIKE folds ASCII only, so the search compares both sides through a lower-case
 * function registered on the connection that knows all of Unicode ("é" finds "É").
 */
final class SQLite extends Dialect
{
    public const LOWER_FUNCTION = 'varnisto_lower';

    public function name(): string
    {
        return 'sqlite';
    }

    public function quoteIdentifier(string $name): string
    {
        self::checkIdentifier($name);
        return '"' . \str_replace('"', '""', $name) . '"';
    }

    public function containsCondition(string $quotedColumn, string $kind): string
    {
        return self::LOWER_FUNCTION . '(' . $quotedColumn . ") LIKE ? ESCAPE '" .
            self::LIKE_ESCAPE . "'";
    }

    public function containsPattern(string $text): string
    {
        return parent::containsPattern(\mb_strtolower($text, 'UTF-8'));
    }

    /** SQLite's FLOOR is optional (math functions), so the floor is worked out from CAST. */
    protected function numericInterval(string $quotedColumn, int $size): string
    {
        $ratio = '(' . $quotedColumn . ' * 1.0 / ' . $size . ')';
        $whole = 'CAST(' . $ratio . ' AS INTEGER)';
        return '((' . $whole . ' - (' . $ratio . ' < ' . $whole . ')) * ' . $size . ')';
    }

    protected function datePart(string $quotedColumn, string $code): string
    {
        $part = static fn(string $format, string $date) =>
            "CAST(strftime('" . $format . "', " . $date . ') AS INTEGER)';
        switch ($code) {
            case 'y':
                return $part('%Y', $quotedColumn);
            case 'q':
                return $part('%Y', $quotedColumn) . ' * 10 + (' . $part('%m', $quotedColumn) . ' + 2) / 3';
            case 'm':
                return $part('%Y', $quotedColumn) . ' * 100 + ' . $part('%m', $quotedColumn);
            case 'w':
                // The ISO week is the week of the date's Thursday (strftime's %V is too new).
                $thursday = 'date(' . $quotedColumn . ', (3 - (' . $part('%w', $quotedColumn) .
                    " + 6) % 7) || ' days')";
                return $part('%Y', $thursday) . ' * 100 + (' . $part('%j', $thursday) . ' - 1) / 7 + 1';
            case 'd':
                return 'date(' . $quotedColumn . ')';
            case 'h':
                return "strftime('%Y-%m-%d %H:00', " . $quotedColumn . ')';
        }
        return "strftime('%Y-%m-%d %H:%M', " . $quotedColumn . ')';
    }

    public function nullSafeEquals(string $left, string $right): string
    {
        return '(' . $left . ' IS ' . $right . ')';
    }

    /**
     * Without statistics SQLite guesses that an equality on a column without an index holds for
     * a large share of the table, so where the joined table's column has no index it builds a
     * transient index over that whole table on every run to serve the many rows it expects: on
     * a permission table of 10,000 rows the user's row with its rights took 7 ms instead of 0.4.
     * Told that the condition is nearly never true, it scans the joined table once for the one
     * row, or uses an index of the joined column where there is one; the rows are the same.
     */
    public function selectsFewRows(string $condition): string
    {
        return 'likelihood(' . $condition . ', 0.000000001)';
    }

    /**
     * A database file's connection stays open in the server's process from one request to the
     * next (PDO's persistent connection), so that a request does not read the schema and every
     * page of the file anew: SQLite keeps its cache while the file is unchanged and drops it
     * when another connection writes. PDO rolls back a transaction left open and removes the
     * functions a request registered when the request ends. The connection is kept by the
     * file's device and inode, so a file replaced under the same name gets a new one; an
     * in-memory or temporary database is never kept.
     */
    public function connectOptions(string $dsn): array
    {
        $file = \strncmp($dsn, 'sqlite:', 7) === 0 ? \substr($dsn, 7) : '';
        if ($file === '' || $file[0] === ':' || \strncmp($file, 'file:', 5) === 0 || !\is_file($file)) {
            return [];
        }
        $stat = \stat($file);
        return $stat ? [\PDO::ATTR_PERSISTENT => 'varnisto-sqlite:' . $stat['dev'] . ':' . $stat['ino']] : [];
    }

    /** Foreign keys are off by default in SQLite; only writes need them checked. */
    public function prepareWrites(\PDO $pdo): int
    {
        $pdo->exec('PRAGMA foreign_keys = ON');
        return 1;
    }

    /** The lower-case function, registered only on connections that search (no round trip). */
    public function prepareSearch(\PDO $pdo): int
    {
        $lower = static function ($value) {
            return $value === null ? null : \mb_strtolower((string)$value, 'UTF-8');
        };
        if (\method_exists($pdo, 'createFunction')) {
            $pdo->createFunction(self::LOWER_FUNCTION, $lower, 1, \PDO::SQLITE_DETERMINISTIC);
        } else {
            $pdo->sqliteCreateFunction(self::LOWER_FUNCTION, $lower, 1, \PDO::SQLITE_DETERMINISTIC);
        }
        return 0;
    }
}
