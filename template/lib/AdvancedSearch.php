<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The advanced search page and the extended search panel of the list: a condition per field,
 * its operator fixed by the project (the field's searchOperator) or chosen by the user
 * ("USER SELECT", or none set). The request names a field's operator z_<param>, its value
 * x_<param> and the second value of BETWEEN y_<param>; the SQL comes from Search::OPERATORS
 * alone, every value is bound. A field takes part when a value is given, or a null test is
 * chosen. An operator outside the table is a bad request.
 */
final class AdvancedSearch
{
    public const USER_SELECT = 'USER SELECT';
    /** The marker of a search posted from the page or the panel (kept in the list's links). */
    public const MARK = 'as';
    private const NUMBER_KINDS = ['int', 'float', 'decimal'];
    private const DATE_KINDS = ['date', 'datetime', 'time'];
    private const NULL_TESTS = ['IS NULL', 'IS NOT NULL'];

    /** The fields of the advanced search page ('advancedSearch') or of the panel ('extendedSearch'). */
    public static function fields(Table $table, string $flag): array
    {
        return $table->fields(static fn(array $f) => !empty($f[$flag]) && ($f['kind'] ?? '') !== 'binary');
    }

    /**
     * A request that asks for the fields' default values (searchDefault, and searchDefault2 the
     * second value of BETWEEN) as if the user had searched them; null when no field has one.
     */
    public static function defaultRequest(array $fields): ?Request
    {
        $query = [];
        foreach ($fields as $field) {
            $param = (string)$field['param'];
            foreach (['x_' => 'searchDefault', 'y_' => 'searchDefault2'] as $prefix => $key) {
                if (\trim((string)($field[$key] ?? '')) !== '') {
                    $query[$prefix . $param] = (string)$field[$key];
                }
            }
        }
        return $query ? new Request([self::MARK => '1'] + $query, [], []) : null;
    }

    /** The operator the project fixed for the field, or null where the user chooses. */
    public static function fixedOperator(array $field): ?string
    {
        $operator = \strtoupper(\trim((string)($field['searchOperator'] ?? '')));
        return isset(Search::OPERATORS[$operator]) ? $operator : null;
    }

    /** The operators the user may choose for a field, the first being the default. */
    public static function operators(array $field): array
    {
        $kind = (string)($field['kind'] ?? 'text');
        if (Lookup\Search::searchesLabel($field)) {
            return Lookup\Search::operators($field);
        }
        if (Lookup\Search::searchesOptions($field)) {
            return Lookup\Search::optionOperators($field);
        }
        if ($kind === 'bool') {
            $list = ['=', '<>'];
        } elseif ($kind === 'text' || $kind === 'memo') {
            $list = ['LIKE', '=', '<>', '<', '<=', '>', '>=', 'BETWEEN', 'NOT LIKE', 'STARTS WITH', 'ENDS WITH'];
        } else {
            $list = ['=', '<>', '<', '<=', '>', '>=', 'BETWEEN'];
        }
        if (!empty($field['nullable'])) {
            $list = \array_merge($list, self::NULL_TESTS);
        }
        return $list;
    }

    /**
     * The conditions of the request over the fields: [SQL without WHERE ('' for none), values,
     * the request's parameters to keep in links]. An operator not allowed is refused (400).
     */
    public static function where(Table $table, array $fields, Request $request): array
    {
        $conditions = [];
        $values = [];
        $state = [];
        if ($request->query(self::MARK) === null) {
            return ['', [], []];
        }
        foreach ($fields as $field) {
            $param = (string)$field['param'];
            $value = $request->query('x_' . $param);
            $value2 = $request->query('y_' . $param);
            $asked = $request->query('z_' . $param);
            $operator = self::fixedOperator($field);
            if ($operator === null) {
                $operator = $asked === null || \trim($asked) === '' ? self::operators($field)[0]
                    : \strtoupper(\trim($asked));
                if (!\in_array($operator, self::operators($field), true)) {
                    throw new HttpError(400, HttpError::BAD_REQUEST);
                }
            }
            $isNullTest = \in_array($operator, self::NULL_TESTS, true);
            if ($isNullTest ? ($asked === null || $operator !== \strtoupper(\trim($asked)))
                : ($value === null || \trim($value) === '')) {
                continue;
            }
            $state['z_' . $param] = (string)$asked;
            $state['x_' . $param] = (string)$value;
            if ($operator === 'BETWEEN') {
                if ($value2 === null || \trim($value2) === '') {
                    $operator = '>=';
                } else {
                    $state['y_' . $param] = $value2;
                }
            }
            [$condition, $bound] = self::condition($table, $field, $operator, $value, $value2);
            $conditions[] = $condition;
            $values = \array_merge($values, $bound);
        }
        $state = \array_filter($state, static fn($v) => $v !== '');
        return [$conditions ? '(' . \implode(' AND ', $conditions) . ')' : '', $values,
            $conditions ? [self::MARK => '1'] + $state : []];
    }

    /** One condition; a value its column cannot hold finds nothing rather than failing. */
    private static function condition(Table $table, array $field, string $operator, ?string $value,
        ?string $value2): array
    {
        $labelled = Lookup\Search::condition($table, $field, $operator, $value)
            ?? Lookup\Search::optionCondition($table, $field, $operator, $value);
        if ($labelled !== null) {
            return $labelled;
        }
        $kind = (string)($field['kind'] ?? 'text');
        $pattern = \in_array($operator, ['LIKE', 'NOT LIKE', 'STARTS WITH', 'ENDS WITH'], true);
        if (!$pattern && !\in_array($operator, self::NULL_TESTS, true)) {
            $value = self::typed($field, (string)$value);
            $value2 = $value2 === null ? null : self::typed($field, $value2);
            if ($value === null || ($operator === 'BETWEEN' && $value2 === null)) {
                return ['1 = 0', []];
            }
        } elseif ($pattern) {
            $value = (string)$value;
        }
        if ($kind === 'bool' && !$pattern && $value !== null && !\in_array($operator, self::NULL_TESTS, true)) {
            $on = !\in_array(\strtolower(\trim($value)), ['', '0', 'false', 'off', 'no'], true);
            $column = $table->column($field);
            return [$column . ($operator === '<>' ? ' <> ' : ' = ') . '?', [$on]];
        }
        return Search::condition($table, $field, $operator, $value, $value2);
    }

    /** The text as its column's value for a comparison; null when it cannot be one. */
    private static function typed(array $field, string $text): ?string
    {
        $kind = (string)($field['kind'] ?? 'text');
        $locale = Language::current()->locale();
        if ($kind === 'int') {
            return \preg_match('/^\s*[+-]?\d{1,18}\s*$/', $text) ? \trim($text) : null;
        }
        if (\in_array($kind, self::NUMBER_KINDS, true)) {
            return $locale->readNumber($text);
        }
        if ($kind === 'time') {
            return $locale->readTime($text);
        }
        if (\in_array($kind, self::DATE_KINDS, true)) {
            return $locale->readDateTime($text);
        }
        return $text;
    }
}
