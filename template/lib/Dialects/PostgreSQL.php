<?php
namespace Varnisto\Dialects;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\Dialect;

/** PostgreSQL: ILIKE folds case; other kinds are cast to text first; the search path is set. */
final class PostgreSQL extends Dialect
{
    private array $schemas;

    public function __construct(array $schemas = [])
    {
        $this->schemas = \array_values(\array_filter(\array_map('strval', $schemas), 'strlen'));
    }

    public function name(): string
    {
        return 'pgsql';
    }

    public function quoteIdentifier(string $name): string
    {
        self::checkIdentifier($name);
        return '"' . \str_replace('"', '""', $name) . '"';
    }

    /**
     * The count is added around the page: beside the row's own columns, PostgreSQL would work
     * it into every row it sorts (each row found, where no index gives the order or the table
     * has no statistics yet) rather than into the page's rows alone. The page's order holds, as
     * nothing over the page sorts, joins or groups.
     */
    public function countedPage(string $select, string $from, string $orderBy, int $limit, int $offset): string
    {
        return 'SELECT varnisto_page.*, (SELECT COUNT(*)' . $from . ') FROM (' .
            $this->page($select . $from, $orderBy, $limit, $offset) . ') varnisto_page';
    }

    public function containsCondition(string $quotedColumn, string $kind): string
    {
        return $this->asText($quotedColumn, $kind) . " ILIKE ? ESCAPE '" . self::LIKE_ESCAPE . "'";
    }

    protected function asText(string $quotedColumn, string $kind): string
    {
        return ($kind === 'text' || $kind === 'memo') ? $quotedColumn : 'CAST(' . $quotedColumn . ' AS TEXT)';
    }

    /** Integer division would truncate: the column is read as NUMERIC first. */
    protected function numericInterval(string $quotedColumn, int $size): string
    {
        return '(FLOOR(CAST(' . $quotedColumn . ' AS NUMERIC) / ' . $size . ') * ' . $size . ')';
    }

    protected function datePart(string $quotedColumn, string $code): string
    {
        // date_part() answers in double precision, EXTRACT in NUMERIC, which costs more on
        // every row grouped; both are whole numbers here.
        $part = static fn(string $field) => "CAST(date_part('" . $field . "', " . $quotedColumn . ') AS INTEGER)';
        switch ($code) {
            case 'y':
                return $part('year');
            case 'q':
                return $part('year') . ' * 10 + ' . $part('quarter');
            case 'm':
                return $part('year') . ' * 100 + ' . $part('month');
            case 'w':
                return $part('isoyear') . ' * 100 + ' . $part('week');
            case 'd':
                return 'CAST(' . $quotedColumn . ' AS DATE)';
            case 'h':
                return 'TO_CHAR(' . $quotedColumn . ", 'YYYY-MM-DD HH24:00')";
        }
        return 'TO_CHAR(' . $quotedColumn . ", 'YYYY-MM-DD HH24:MI')";
    }

    public function nullSafeEquals(string $left, string $right): string
    {
        return '(' . $left . ' IS NOT DISTINCT FROM ' . $right . ')';
    }

    /**
     * A statement goes with its values in one round trip (the unnamed statement of the extended
     * protocol: the values are still bound on the server), where a prepared one takes three with
     * its deallocation. A grouping over many rows also runs faster this way than as plain text
     * on a new connection (about 10% on 100,000 rows).
     */
    public function statementOptions(): array
    {
        return [\PDO::PGSQL_ATTR_DISABLE_PREPARES => true];
    }

    public function bindable($value): array
    {
        // Bound as text, PostgreSQL reads 'true'/'false' into the boolean column's parameter.
        if (\is_bool($value)) {
            return [$value ? 'true' : 'false', \PDO::PARAM_STR];
        }
        return parent::bindable($value);
    }

    /**
     * With config.php's "persistent" => true the connection stays open in the server's process
     * between requests (PDO's persistent connection): a request then skips the connection's start
     * and sign-in, which is most of the time of a page. PDO checks a kept connection before
     * reusing it and opens a broken one anew. Each web server process keeps one connection, so
     * the server's max_connections must cover the processes of the PHP pool (Db::persistent
     * says why it is off by default).
     */
    public function connectOptions(string $dsn): array
    {
        return [\PDO::ATTR_PERSISTENT => true];
    }

    /**
     * A kept connection may hold what an earlier request left: a transaction it opened with its
     * own BEGIN (PDO rolls back only the ones it began), session settings, prepared statements,
     * temporary tables, advisory locks. The transaction, which the connection's status shows
     * without a round trip, is rolled back here (also one that failed); the rest is
     * sessionReset()'s.
     */
    public function resetSession(\PDO $pdo): int
    {
        if (!$pdo->inTransaction()) {
            return 0;
        }
        $pdo->exec('ROLLBACK');
        return 1;
    }

    /**
     * DISCARD ALL's steps put every setting back to the connection's start (the DSN's own
     * options, such as the statement timeout, stay) and drop the rest, and the search path is
     * set again: one text, which Db sends together with the request's first statement (DISCARD
     * ALL itself cannot share a round trip with other commands).
     */
    public function sessionReset(): string
    {
        return self::DISCARD_ALL . ($this->schemas ? '; ' . $this->searchPath() : '');
    }

    /** What DISCARD ALL does, step by step, as the server's manual lists it. */
    private const DISCARD_ALL = 'CLOSE ALL; SET SESSION AUTHORIZATION DEFAULT; RESET ALL; DEALLOCATE ALL; ' .
        'UNLISTEN *; SELECT pg_advisory_unlock_all(); DISCARD PLANS; DISCARD TEMP; DISCARD SEQUENCES';

    private function searchPath(): string
    {
        return 'SET search_path TO ' . \implode(', ', \array_map([$this, 'quoteIdentifier'], $this->schemas));
    }

    public function prepareConnection(\PDO $pdo): int
    {
        if (!$this->schemas) {
            return 0;
        }
        $pdo->exec($this->searchPath());
        return 1;
    }
}
