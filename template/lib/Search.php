<?php
namespace Varnisto {

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * Searching an object's rows and the object's own filter, as SQL with bound values:
 * - the quick search by any word ('OR'), all words ('AND') or the exact text (''), each word
 *   (or the text) looked for in any of the quick-search fields, case folded, its "%", "_" and
 *   the escape character taken literally;
 * - one condition of the advanced search per field, through the one operator table below; an
 *   operator not in it is refused;
 * - the found words marked in text that is already HTML-escaped;
 * - the object's filter: the project's own PHP in events/, which yields SQL. Values it takes
 *   from the request go through SqlValue(), which quotes them on the page's connection.
 */
final class Search
{
    /** Search types of the quick search (TblSearchType). */
    public const ANY_WORD = 'OR';
    public const ALL_WORDS = 'AND';
    public const EXACT = '';
    /** The most words looked for. */
    public const MAX_WORDS = 10;

    /**
     * The advanced search's operators: the SQL after the column, and how many values it binds.
     * The pattern operators bind the user's text with its wildcards escaped.
     */
    public const OPERATORS = [
        '=' => ['= ?', 1], '<>' => ['<> ?', 1], '<' => ['< ?', 1], '<=' => ['<= ?', 1],
        '>' => ['> ?', 1], '>=' => ['>= ?', 1], 'BETWEEN' => ['BETWEEN ? AND ?', 2],
        'LIKE' => ['LIKE', 1], 'NOT LIKE' => ['NOT LIKE', 1], 'STARTS WITH' => ['LIKE', 1],
        'ENDS WITH' => ['LIKE', 1], 'IS NULL' => ['IS NULL', 0], 'IS NOT NULL' => ['IS NOT NULL', 0],
    ];

    /** The connection SqlValue() quotes on: the page's, set when its object's filter is read. */
    private static ?\PDO $connection = null;

    public static function useConnection(?\PDO $pdo): void
    {
        self::$connection = $pdo;
    }

    /** A value as an SQL literal of the page's connection; null is NULL. */
    public static function quote($value): string
    {
        if ($value === null) {
            return 'NULL';
        }
        if (self::$connection === null) {
            throw new \LogicException('SqlValue() has no connection');
        }
        if (\is_bool($value)) {
            $value = $value ? '1' : '0';
        }
        if (!\is_scalar($value)) {
            throw new \InvalidArgumentException('SqlValue() takes a single value');
        }
        return self::$connection->quote((string)$value);
    }

    /**
     * The object's filter as SQL ('' when it has none): the callable of its events file
     * (description key filterFile), run with the page's connection for SqlValue().
     */
    public static function filterOf(string $root, array $object, Db $db): string
    {
        $file = (string)($object['filterFile'] ?? '');
        if ($file === '') {
            return '';
        }
        if (!\preg_match('~^events/[A-Za-z0-9_]+\.php$~', $file)) {
            throw new \LogicException('Invalid filter file: ' . $file);
        }
        $filter = require $root . '/' . $file;
        if (!\is_callable($filter)) {
            throw new \LogicException('Not a filter: ' . $file);
        }
        self::useConnection($db->pdo());
        $sql = $filter();
        if (!\is_string($sql) && !\is_int($sql)) {
            throw new \LogicException('A filter must give a text: ' . $file);
        }
        return \trim((string)$sql);
    }

    /**
     * The WHERE condition of a quick search (without "WHERE"), and its values; ['', []] when there
     * is nothing to look for. The type is ANY_WORD, ALL_WORDS or EXACT (any other text: EXACT).
     */
    public static function quickCondition(Table $table, array $fields, string $text, string $type): array
    {
        $text = \trim($text);
        if ($text === '' || !$fields) {
            return ['', []];
        }
        if ($type === self::ANY_WORD || $type === self::ALL_WORDS) {
            $words = \preg_split('/\s+/u', $text, -1, PREG_SPLIT_NO_EMPTY) ?: [];
            $words = \array_slice(\array_values(\array_unique($words)), 0, self::MAX_WORDS);
        } else {
            $words = [$text];
        }
        $dialect = $table->db()->dialect();
        $table->db()->prepareSearch();
        $groups = [];
        $values = [];
        foreach ($words as $word) {
            $any = [];
            foreach ($fields as $field) {
                $any[] = $dialect->containsCondition($table->column($field), (string)$field['kind']);
                $values[] = $dialect->containsPattern($word);
            }
            $groups[] = '(' . \implode(' OR ', $any) . ')';
        }
        $join = $type === self::ALL_WORDS ? ' AND ' : ' OR ';
        return ['(' . \implode($join, $groups) . ')', $values];
    }

    /**
     * One advanced-search condition on a field, and its values. An operator outside OPERATORS
     * throws; so does a value missing for an operator that needs one.
     */
    public static function condition(Table $table, array $field, string $operator, ?string $value,
        ?string $value2 = null): array
    {
        $operator = \strtoupper(\trim($operator));
        if (!isset(self::OPERATORS[$operator])) {
            throw new \InvalidArgumentException('Unknown search operator');
        }
        [$sql, $count] = self::OPERATORS[$operator];
        $dialect = $table->db()->dialect();
        $column = $table->column($field);
        if ($count === 0) {
            return [$column . ' ' . $sql, []];
        }
        if ($value === null || ($count === 2 && $value2 === null)) {
            throw new \InvalidArgumentException('A search value is missing');
        }
        if ($sql === 'LIKE' || $sql === 'NOT LIKE') {
            $table->db()->prepareSearch();
            $escaped = Dialect::escapeLike($value);
            $pattern = $operator === 'STARTS WITH' ? $escaped . '%'
                : ($operator === 'ENDS WITH' ? '%' . $escaped : '%' . $escaped . '%');
            $like = $dialect->containsCondition($column, (string)$field['kind']);
            if ($sql === 'NOT LIKE') {
                $like = 'NOT (' . $like . ')';
            }
            return [$like, [$pattern]];
        }
        $typed = static function (string $text) use ($field) {
            return ($field['kind'] ?? '') === 'int' && \preg_match('/^\s*-?\d{1,18}\s*$/', $text)
                ? (int)$text : $text;
        };
        $values = [$typed($value)];
        if ($count === 2) {
            $values[] = $typed((string)$value2);
        }
        return [$column . ' ' . $sql, $values];
    }

    /**
     * Marks the searched words in text that is already HTML-escaped, ignoring letter case. The
     * words are escaped the same way first, so that "<b>" typed by the user is found as the
     * escaped text it is shown as, and no markup of the user's ever reaches the page.
     */
    public static function highlight(string $escapedText, array $words): string
    {
        $patterns = [];
        foreach ($words as $word) {
            $word = \htmlspecialchars(\trim((string)$word), ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
            if ($word !== '') {
                $patterns[] = \preg_quote($word, '~');
            }
        }
        if (!$patterns || $escapedText === '') {
            return $escapedText;
        }
        // Longer words first, so that a word inside another does not split its mark.
        \usort($patterns, static fn(string $a, string $b) => \strlen($b) <=> \strlen($a));
        // At each place a word is tried first; an entity that is no word's start is passed over
        // whole, so that "&amp;" never yields a mark inside it.
        $pattern = '~(' . \implode('|', $patterns) . ')|(&[#A-Za-z0-9]+;)~iu';
        return (string)\preg_replace_callback($pattern, static function (array $m): string {
            return isset($m[2]) && $m[2] !== '' ? $m[2] : '<mark>' . $m[1] . '</mark>';
        }, $escapedText);
    }

    /** The words a quick search looks for, for highlight(). */
    public static function words(string $text, string $type): array
    {
        $text = \trim($text);
        if ($text === '') {
            return [];
        }
        if ($type === self::ANY_WORD || $type === self::ALL_WORDS) {
            return \array_slice(\preg_split('/\s+/u', $text, -1, PREG_SPLIT_NO_EMPTY) ?: [], 0,
                self::MAX_WORDS);
        }
        return [$text];
    }
}

}

namespace {

/** The project's filters quote request values with this: an SQL literal on the page's connection. */
function SqlValue($value): string
{
    return \Varnisto\Search::quote($value);
}

}
