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
