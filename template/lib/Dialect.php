<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * What differs between the databases: identifier quoting, paging, case-insensitive search,
 * booleans and the set-up of a new connection. One subclass per database type.
 */
abstract class Dialect
{
    /** The LIKE escape character the search patterns use. */
    public const LIKE_ESCAPE = '!';

    public static function forType(string $type, array $schemas = []): self
    {
        switch ($type) {
            case 'sqlite':
                return new Dialects\SQLite();
            case 'mysql':
                return new Dialects\MySQL();
            case 'pgsql':
                return new Dialects\PostgreSQL($schemas);
            case 'sqlsrv':
                return new Dialects\SqlServer();
        }
        throw new \LogicException('Unknown database type: ' . $type);
    }

    abstract public function name(): string;

    /** One identifier (table, column, schema) quoted; the text is taken as it stands. */
    abstract public function quoteIdentifier(string $name): string;

    /** Appends the paging clause for one page of rows; $orderBy is '' or "ORDER BY ...". */
    public function page(string $sql, string $orderBy, int $limit, int $offset): string
    {
        return $sql . ($orderBy !== '' ? ' ' . $orderBy : '') . ' LIMIT ' . \max(0, $limit) .
            ' OFFSET ' . \max(0, $offset);
    }

    /**
     * One page of "SELECT <list>" . $from with the number of all the rows $from finds as its
     * last column, an uncorrelated subquery the database runs once. The subquery's placeholders
     * come first in the text, then those of the page's own $from.
     */
    public function countedPage(string $select, string $from, string $orderBy, int $limit, int $offset): string
    {
        return $this->page($select . ', (SELECT COUNT(*)' . $from . ')' . $from, $orderBy, $limit, $offset);
    }

    /**
     * A condition that is true when the column contains the pattern's text, folding case where
     * the database does. The pattern is bound to the one "?" the condition holds.
     */
    public function containsCondition(string $quotedColumn, string $kind): string
    {
        return $this->asText($quotedColumn, $kind) . " LIKE ? ESCAPE '" . self::LIKE_ESCAPE . "'";
    }

    /** The bound value for containsCondition(): the user's text with its wildcards escaped. */
    public function containsPattern(string $text): string
    {
        return '%' . self::escapeLike($text) . '%';
    }

    public static function escapeLike(string $text): string
    {
        $e = self::LIKE_ESCAPE;
        return \strtr($text, [$e => $e . $e, '%' => $e . '%', '_' => $e . '_']);
    }

    /** A column of any kind as text for LIKE; the default leaves the conversion to the database. */
    protected function asText(string $quotedColumn, string $kind): string
    {
        return $quotedColumn;
    }

    /** PDO::prepare's options for a statement: none, a real prepare, executed and closed. */
    public function statementOptions(): array
    {
        return [];
    }

    /** A value and its PDO type for bindValue(). */
    public function bindable($value): array
    {
        if ($value === null) {
            return [null, \PDO::PARAM_NULL];
        }
        if (\is_bool($value)) {
            return [$value ? 1 : 0, \PDO::PARAM_INT];
        }
        if (\is_int($value)) {
            return [$value, \PDO::PARAM_INT];
        }
        if ($value instanceof Bytes) {
            return [$value->bytes, \PDO::PARAM_LOB];
        }
        return [(string)$value, \PDO::PARAM_STR];
    }

    /** A value read from a boolean column as PHP bool (null stays null). */
    public function readBool($value): ?bool
    {
        if ($value === null) {
            return null;
        }
        if (\is_bool($value)) {
            return $value;
        }
        $text = \strtolower(\trim((string)$value));
        return !($text === '' || $text === '0' || $text === 'f' || $text === 'false');
    }

    /** An INSERT of a row with nothing but the columns' defaults. */
    public function insertDefaultValues(string $quotedTable): string
    {
        return 'INSERT INTO ' . $quotedTable . ' DEFAULT VALUES';
    }

    /**
     * PDO options of a connection to $dsn beyond the runtime's own (the default: none): those
     * that keep the connection open in the web server's process between requests, asked for
     * unless config.php's "persistent" is false.
     */
    public function connectOptions(string $dsn): array
    {
        return [];
    }

    /**
     * Puts a connection kept from an earlier request of the process back into the state of a new
     * one and readies it as prepareConnection does, before anything else runs on it; the number
     * of statements run (the default: prepareConnection's). What sessionReset() gives is not run
     * here: Db sends it before the request's first statement.
     */
    public function resetSession(\PDO $pdo): int
    {
        return $this->prepareConnection($pdo);
    }

    /**
     * Statements that finish resetSession's work before a kept connection's first statement of
     * the request, as one text of statements the server runs in one go ('' for none). Db sends
     * them in the round trip of that statement where it goes as plain text, else just before it.
     */
    public function sessionReset(): string
    {
        return '';
    }

    /** Settings every new connection needs; the number of statements run (the default: none). */
    public function prepareConnection(\PDO $pdo): int
    {
        return 0;
    }

    /** What a text search needs on the connection; the number of statements run (default: none). */
    public function prepareSearch(\PDO $pdo): int
    {
        return 0;
    }

    /** What writing needs on the connection, run outside a transaction; the statements run. */
    public function prepareWrites(\PDO $pdo): int
    {
        return 0;
    }

    /** The grouping interval codes of a date or date/time field. */
    public const DATE_INTERVALS = ['y', 'q', 'm', 'w', 'd', 'h', 'min'];

    /**
     * A group's value under a grouping interval: 'f' the first $value letters, 'i' the lower
     * bound of the numeric interval of size $value, a date interval code its date part; any
     * other code (and a size below 1) the column itself. Numbers are written into the SQL, never
     * a request's text. Years, quarters, months and weeks are numbers (2024, 20241, 202401,
     * 202401), days a date, hours and minutes the text "YYYY-MM-DD HH:MM".
     */
    public function groupInterval(string $quotedColumn, string $code, int $value): string
    {
        if ($code === 'f') {
            return $this->initialLetters($quotedColumn, $value >= 1 && $value <= 5 ? $value : 1);
        }
        if ($code === 'i' && $value >= 1) {
            return $this->numericInterval($quotedColumn, $value);
        }
        if (\in_array($code, self::DATE_INTERVALS, true)) {
            return '(' . $this->datePart($quotedColumn, $code) . ')';
        }
        return $quotedColumn;
    }

    /** The column interval codes of a crosstab: year, quarter, month, date and the date/time itself. */
    public const CROSSTAB_INTERVALS = ['y', 'q', 'm', 'd', 'dt'];

    /**
     * A crosstab column's value under its interval: a year (2024); a quarter or month as a number
     * with its year (20241, 202401), or within the year alone (1 to 4, 1 to 12) when the report
     * shows one year at a time; a date; "dt" and any other code the column itself.
     */
    public function crosstabInterval(string $quotedColumn, string $code, bool $withinYear): string
    {
        if (!\in_array($code, ['y', 'q', 'm', 'd'], true)) {
            return $quotedColumn;
        }
        $part = '(' . $this->datePart($quotedColumn, $code) . ')';
        if ($withinYear && ($code === 'q' || $code === 'm')) {
            return '(' . $part . ' % ' . ($code === 'q' ? 10 : 100) . ')';
        }
        return $part;
    }

    protected function initialLetters(string $quotedColumn, int $count): string
    {
        return 'SUBSTR(' . $quotedColumn . ', 1, ' . $count . ')';
    }

    protected function numericInterval(string $quotedColumn, int $size): string
    {
        return '(FLOOR(' . $quotedColumn . ' / ' . $size . ') * ' . $size . ')';
    }

    /** The part of a date for one of DATE_INTERVALS. */
    abstract protected function datePart(string $quotedColumn, string $code): string;

    /** Texts joined in SQL. */
    public function concat(array $parts): string
    {
        return '(' . \implode(' || ', $parts) . ')';
    }

    /** The average of a numeric expression. */
    public function average(string $value): string
    {
        return 'AVG(' . $value . ')';
    }

    /** A comparison that is true when both sides are equal or both NULL. */
    public function nullSafeEquals(string $left, string $right): string
    {
        return '(' . $left . ' = ' . $right . ' OR (' . $left . ' IS NULL AND ' . $right . ' IS NULL))';
    }

    /**
     * A condition that at most a row or two of its table meet (a user's login name), marked so
     * for the planner where it would guess otherwise; the default leaves it as it is.
     */
    public function selectsFewRows(string $condition): string
    {
        return $condition;
    }

    /** Whether GROUP BY takes texts that differ only in letter case as one group (the collation). */
    public function groupsIgnoreCase(): bool
    {
        return false;
    }

    /** Rejects what no quoting can carry (a NUL byte) instead of sending it to the database. */
    protected static function checkIdentifier(string $name): void
    {
        if ($name === '' || \strpos($name, "\0") !== false) {
            throw new \LogicException('Invalid identifier');
        }
    }
}
