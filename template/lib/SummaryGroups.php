<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The group levels of a summary report: each level's field, order and grouping interval, the SQL
 * of its value (through the dialect), the ORDER BY of the levels, the label a group value shows
 * and the key by which rows and summaries of one group meet.
 */
final class SummaryGroups
{
    private const TEXT_KINDS = ['text', 'memo'];
    private const NUMBER_KINDS = ['int', 'float', 'decimal'];
    private const DATE_KINDS = ['date', 'datetime'];
    /** Between the levels' keys in a path key. */
    private const KEY_SEPARATOR = "\x1F";

    private Table $table;
    private Dialect $dialect;
    /** The levels in level order: field, order, code, value, summary, sql. */
    private array $levels = [];
    /** label()'s display of a level's field: [Display::simple() of it, null for the full rules]. */
    private array $simple = [];
    /** Whether the database groups texts that differ in case only together. */
    private bool $ignoreCase;

    public function __construct(Table $table, array $groups)
    {
        $this->table = $table;
        $this->dialect = $table->db()->dialect();
        $this->ignoreCase = $this->dialect->groupsIgnoreCase();
        foreach ($groups as $group) {
            $field = $table->field((string)($group['field'] ?? ''));
            if ($field === null) {
                continue;
            }
            $code = self::codeFor($field, (string)($group['interval'] ?? 'n'));
            $value = (int)($group['intervalValue'] ?? 0);
            $this->levels[] = [
                'field' => $field,
                'order' => \strtoupper((string)($group['order'] ?? 'ASC')) === 'DESC' ? 'DESC' : 'ASC',
                'code' => $code,
                'value' => $value,
                'summary' => !empty($group['summary']),
                'sql' => $this->dialect->groupInterval($table->column($field), $code, $value),
            ];
        }
    }

    /** The interval code when it fits the field's kind, else 'n' (the value itself). */
    private static function codeFor(array $field, string $code): string
    {
        $kind = (string)($field['kind'] ?? 'text');
        if ($code === 'f' && \in_array($kind, self::TEXT_KINDS, true)) {
            return 'f';
        }
        if ($code === 'i' && \in_array($kind, self::NUMBER_KINDS, true)) {
            return 'i';
        }
        if (\in_array($code, Dialect::DATE_INTERVALS, true) && \in_array($kind, self::DATE_KINDS, true)) {
            return $code;
        }
        return 'n';
    }

    public function count(): int
    {
        return \count($this->levels);
    }

    public function levels(): array
    {
        return $this->levels;
    }

    /** The names of the group fields. */
    public function fieldNames(): array
    {
        return \array_map(static fn(array $l) => (string)$l['field']['name'], $this->levels);
    }

    /** The SQL of a level's value (0-based). */
    public function sql(int $level): string
    {
        return $this->levels[$level]['sql'];
    }

    /** The column alias of a level's value in the report's statements. */
    public static function alias(int $level): string
    {
        return 'varnisto_g' . ($level + 1);
    }

    /**
     * The ORDER BY parts of one value in a level's order: NULL first when ascending, last when
     * descending, on every database alike.
     */
    public function orderParts(int $level, string $sql): array
    {
        return self::nullsFirstAscending($sql, $this->levels[$level]['order'] === 'DESC');
    }

    /** ORDER BY parts of one value with NULL first when ascending, last when descending. */
    public static function nullsFirstAscending(string $sql, bool $descending): array
    {
        $direction = $descending ? ' DESC' : ' ASC';
        return ['CASE WHEN ' . $sql . ' IS NULL THEN 0 ELSE 1 END' . $direction, $sql . $direction];
    }

    /** The ORDER BY parts of the levels 0 .. $depth - 1, each written by $sqlOf(level). */
    public function orderBy(int $depth, callable $sqlOf): array
    {
        $parts = [];
        for ($level = 0; $level < $depth; $level++) {
            $parts = \array_merge($parts, $this->orderParts($level, $sqlOf($level)));
        }
        return $parts;
    }

    /**
     * The key of a group value, equal for the value as the rows and as the summaries read it: a
     * number in one form whatever its type, a text folded where the database groups so.
     */
    public function key($value): string
    {
        // The common kinds first: a whole number, a text that is no number.
        if (\is_int($value)) {
            return (string)$value;
        }
        if (\is_string($value) && !\is_numeric($value)) {
            return $this->ignoreCase ? \mb_strtolower($value, 'UTF-8') : $value;
        }
        if ($value === null) {
            return "\0";
        }
        if (\is_bool($value)) {
            return $value ? '1' : '0';
        }
        if (\is_int($value) || \is_float($value) || (\is_string($value) && \is_numeric($value))) {
            $text = \is_float($value) ? \sprintf('%.15F', $value) : \trim((string)$value);
            if (\strpos($text, '.') !== false && \stripos($text, 'e') === false) {
                $text = \rtrim(\rtrim($text, '0'), '.');
            }
            return $text === '-0' ? '0' : $text;
        }
        $text = (string)$value;
        return $this->ignoreCase ? \mb_strtolower($text, 'UTF-8') : $text;
    }

    /** The key of the values of levels 0 .. $depth - 1 of a row read with the aliases. */
    public function pathKey(array $row, int $depth): string
    {
        $parts = [];
        for ($level = 0; $level < $depth; $level++) {
            $parts[] = $this->key($row[self::alias($level)] ?? null);
        }
        return \implode(self::KEY_SEPARATOR, $parts);
    }

    /**
     * pathKey() of a row at every depth, 0 .. count(). $previous: an earlier row and its keys,
     * whose keys stand while the row's values are the same (rows in group order share most).
     */
    public function pathKeys(array $row, ?array $previous = null, array $previousKeys = []): array
    {
        $keys = [''];
        foreach ($this->levels as $level => $l) {
            $alias = self::alias($level);
            $value = $row[$alias] ?? null;
            if ($previous !== null && $value === ($previous[$alias] ?? null)) {
                $keys[] = $previousKeys[$level + 1];
                continue;
            }
            $previous = null;
            $key = $this->key($value);
            $keys[] = $level === 0 ? $key : $keys[$level] . self::KEY_SEPARATOR . $key;
        }
        return $keys;
    }

    /**
     * label() of a level as a function of the value alone, worked out once a level: a report
     * shows thousands of group values.
     */
    public function labeller(int $level): \Closure
    {
        if ($this->levels[$level]['code'] === 'y') {
            return static fn($value): string => $value === null ? '' : (string)(\is_numeric($value) ? (int)$value : 0);
        }
        return fn($value) => $this->label($level, $value);
    }

    /** A group value as the header shows it (text or SafeHtml). */
    public function label(int $level, $value)
    {
        $l = $this->levels[$level];
        if ($value === null) {
            return '';
        }
        $number = \is_numeric($value) ? (int)$value : 0;
        switch ($l['code']) {
            case 'y':
                return (string)$number;
            case 'q':
                return \intdiv($number, 10) . ' Q' . ($number % 10);
            case 'm':
                return \sprintf('%04d-%02d', \intdiv($number, 100), $number % 100);
            case 'w':
                return \sprintf('%04d W%02d', \intdiv($number, 100), $number % 100);
            case 'd':
                return Language::current()->locale()->formatDate(Display::date((string)$value));
            case 'h':
            case 'min':
                return Language::current()->locale()->formatDateTime((string)$value);
            case 'i':
                return $this->intervalLabel($l, $value);
            case 'f':
                return (string)$value;
        }
        // The field's display worked out once a level where it depends on the value alone.
        $simple = $this->simple[$level] ??= [Display::simple($l['field'])];
        return $simple[0] !== null ? ($simple[0])($value) : Display::value($l['field'], $value, $this->dialect);
    }

    /** "100 - 199" for whole numbers, "100 - 200" for fractions. */
    private function intervalLabel(array $level, $value): string
    {
        $locale = Language::current()->locale();
        $low = (float)$value;
        $high = $level['field']['kind'] === 'int' ? $low + $level['value'] - 1 : $low + $level['value'];
        return $locale->formatNumber(self::plain($low)) . ' - ' . $locale->formatNumber(self::plain($high));
    }

    private static function plain(float $number)
    {
        return \floor($number) === $number && \abs($number) < 1e15 ? (int)$number : $number;
    }
}
