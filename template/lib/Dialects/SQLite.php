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

    public function prepareConnection(\PDO $pdo): int
    {
        $pdo->exec('PRAGMA foreign_keys = ON');
        $lower = static function ($value) {
            return $value === null ? null : \mb_strtolower((string)$value, 'UTF-8');
        };
        if (\method_exists($pdo, 'createFunction')) {
            $pdo->createFunction(self::LOWER_FUNCTION, $lower, 1, \PDO::SQLITE_DETERMINISTIC);
        } else {
            $pdo->sqliteCreateFunction(self::LOWER_FUNCTION, $lower, 1, \PDO::SQLITE_DETERMINISTIC);
        }
        return 1;
    }
}
