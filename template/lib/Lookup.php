<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The table lookup of one field: its options, the labels of stored values, the check of a
 * posted value and the auto-fill row. Every identifier comes from the field's 'lookup'
 * description and is quoted by the dialect; every value (parent values, searched text, posted
 * values) is bound. The description's filter names a callable of the project's own code (from
 * events/); it runs on the server and gives a condition in the lookup table's own terms, either
 * as SQL text or as [SQL text, list of bound values].
 */
final class Lookup
{
    /** The most values one IN list binds; a page of labels stays one query up to this many. */
    public const IN_CHUNK = 500;
    /** The most options a type-ahead or cascade answer carries. */
    public const MAX_OPTIONS = 1000;
    public const LABEL_SEPARATOR = ', ';

    private Db $db;
    private Dialect $dialect;
    private array $lookup;
    /** @var callable|null */
    private $filter;

    /**
     * @param array $lookup the field's 'lookup' description
     * @param callable|null $filter the callable its 'filter' names, or null
     */
    public function __construct(Db $db, array $lookup, ?callable $filter = null)
    {
        $this->db = $db;
        $this->dialect = $db->dialect();
        $this->lookup = $lookup + ['schema' => '', 'display' => [], 'order' => '', 'orderType' => '',
            'distinct' => false, 'parents' => [], 'autoFill' => [], 'multiple' => false];
        if ((string)($this->lookup['table'] ?? '') === '' || (string)($this->lookup['link'] ?? '') === '') {
            throw new \LogicException('A lookup needs its table and link field');
        }
        $this->filter = $filter;
        // The display fields of the active language, where the project gives it its own.
        $byLanguage = $this->lookup['displayByLanguage'] ?? null;
        if (\is_array($byLanguage)) {
            $names = $byLanguage[Language::current()->id()] ?? null;
            if (\is_array($names) && $names) {
                $this->lookup['display'] = \array_values(\array_map('strval', $names));
            }
        }
    }

    /** Whether the field has a table lookup the runtime can use. */
    public static function of(array $field): ?array
    {
        $lookup = $field['lookup'] ?? null;
        return \is_array($lookup) && ($lookup['table'] ?? '') !== '' && ($lookup['link'] ?? '') !== '' ? $lookup : null;
    }

    public function description(): array
    {
        return $this->lookup;
    }

    /** The display fields, the link field when none is set. */
    public function displayFields(): array
    {
        $display = \array_values(\array_filter(\array_map('strval', (array)$this->lookup['display']),
            static fn(string $name) => $name !== ''));
        return $display ?: [(string)$this->lookup['link']];
    }

    private function quotedTable(): string
    {
        $name = $this->dialect->quoteIdentifier((string)$this->lookup['table']);
        $schema = (string)$this->lookup['schema'];
        return $schema !== '' ? $this->dialect->quoteIdentifier($schema) . '.' . $name : $name;
    }

    private function q(string $name): string
    {
        return $this->dialect->quoteIdentifier($name);
    }

    /**
     * The conditions every option query has: the filter of the project, and one bound equality
     * per cascade level whose parent value is given (a level without a value lists nothing).
     * Returns [list of SQL conditions, list of values].
     */
    private function conditions(array $parentValues, bool $withParents = true): array
    {
        $parts = [];
        $values = [];
        if ($this->filter !== null) {
            $result = ($this->filter)();
            if (\is_array($result)) {
                [$sql, $bound] = $result + ['', []];
                if (\trim((string)$sql) !== '') {
                    $parts[] = '(' . $sql . ')';
                    foreach ((array)$bound as $value) {
                        $values[] = $value;
                    }
                }
            } elseif (\is_string($result) && \trim($result) !== '') {
                $parts[] = '(' . $result . ')';
            }
        }
        // A table the user may not list offers nothing.
        if (!Security::lookupAllowed($this->lookup)) {
            $parts[] = '1 = 0';
        }
        // User ID security of the lookup's table: only the user's (and its children's) rows.
        $own = Security::lookupPredicate($this->lookup, $this->db->dialect());
        if ($own !== null) {
            $parts[] = '(' . $own[0] . ')';
            \array_push($values, ...$own[1]);
        }
        foreach ($withParents ? (array)$this->lookup['parents'] : [] as $i => $level) {
            $filterField = (string)($level['filterField'] ?? '');
            if ($filterField === '') {
                continue;
            }
            $value = $parentValues[$i] ?? null;
            if ($value === null || $value === '') {
                $parts[] = '1 = 0';
                continue;
            }
            $bound = self::bound((string)($level['filterKind'] ?? 'text'), (string)$value);
            if ($bound === null) {
                $parts[] = '1 = 0';
                continue;
            }
            $parts[] = $this->q($filterField) . ' = ?';
            $values[] = $bound[0];
        }
        return [$parts, $values];
    }

    /**
     * A text as the value bound against a column of this kind, in a list; null when it cannot be
     * a value of that column (a number column compared with other text matches nothing, rather
     * than letting the database fail on the conversion).
     */
    private static function bound(string $kind, string $text): ?array
    {
        switch ($kind) {
            case 'int':
                $trimmed = \trim($text);
                return \preg_match('/^[+-]?\d{1,18}$/', $trimmed) ? [(int)$trimmed] : null;
            case 'float':
            case 'decimal':
                $trimmed = \trim($text);
                return \is_numeric($trimmed) ? [$trimmed] : null;
        }
        return [$text];
    }

    /** The texts that can be link values, each as bound; the others dropped. */
    private function linkValues(array $texts): array
    {
        $values = [];
        foreach ($texts as $text) {
            $bound = self::bound((string)($this->lookup['linkKind'] ?? 'text'), (string)$text);
            if ($bound !== null) {
                $values[] = $bound[0];
            }
        }
        return $values;
    }

    private static function where(array $parts): string
    {
        return $parts ? ' WHERE ' . \implode(' AND ', $parts) : '';
    }

    /** The ORDER BY of the options: the lookup's order field, else the first display field. */
    private function orderBy(): string
    {
        $order = (string)$this->lookup['order'];
        $field = $order !== '' ? $order : $this->displayFields()[0];
        $direction = \strtoupper((string)$this->lookup['orderType']) === 'DESC' ? ' DESC' : ' ASC';
        if (!empty($this->lookup['distinct']) && !\in_array($field, $this->selectedFields(), true)) {
            // SELECT DISTINCT can only be sorted by what it selects.
            $field = $this->displayFields()[0];
        }
        return ' ORDER BY ' . $this->q($field) . $direction;
    }

    private function selectedFields(): array
    {
        return \array_values(\array_unique(\array_merge([(string)$this->lookup['link']], $this->displayFields())));
    }

    private function selectList(): string
    {
        return \implode(', ', \array_map([$this, 'q'], $this->selectedFields()));
    }

    /**
     * The option query: [SQL, values]. $search, when given, keeps the options whose first
     * display field contains it (the type-ahead).
     */
    public function optionQuery(array $parentValues = [], ?string $search = null, int $limit = 0): array
    {
        [$parts, $values] = $this->conditions($parentValues);
        if ($search !== null && $search !== '') {
            $parts[] = $this->dialect->containsCondition($this->q($this->displayFields()[0]), 'text');
            $values[] = $this->dialect->containsPattern($search);
        }
        $sql = 'SELECT ' . (!empty($this->lookup['distinct']) ? 'DISTINCT ' : '') . $this->selectList() .
            ' FROM ' . $this->quotedTable() . self::where($parts);
        if ($limit > 0) {
            return [$this->dialect->page($sql, \ltrim($this->orderBy()), $limit, 0), $values];
        }
        return [$sql . $this->orderBy(), $values];
    }

    /** The options: a list of ['value' => text, 'label' => text]. */
    public function options(array $parentValues = [], ?string $search = null, int $limit = 0): array
    {
        if ($search !== null && $search !== '') {
            $this->db->prepareSearch();
        }
        [$sql, $values] = $this->optionQuery($parentValues, $search, $limit);
        return $this->optionsOf($this->db->query($sql, $values));
    }

    private function optionsOf(\PDOStatement $statement): array
    {
        $names = $this->selectedFields();
        $options = [];
        while (($row = $statement->fetch(\PDO::FETCH_NUM)) !== false) {
            $named = \array_combine($names, $row);
            $options[] = ['value' => self::text($named[(string)$this->lookup['link']]), 'label' => $this->labelOf($named)];
        }
        return $options;
    }

    /** A row's label: its display fields' texts joined. */
    private function labelOf(array $row): string
    {
        $texts = [];
        foreach ($this->displayFields() as $name) {
            $text = self::text($row[$name] ?? null);
            if ($text !== '') {
                $texts[] = $text;
            }
        }
        return \implode(self::LABEL_SEPARATOR, $texts);
    }

    private static function text($value): string
    {
        if ($value === null) {
            return '';
        }
        if (\is_bool($value)) {
            return $value ? '1' : '0';
        }
        return \is_float($value) ? Display::number($value) : (string)$value;
    }

    /** The stored value of a field as the values it holds (several for a multiple choice). */
    public function valuesOf($stored): array
    {
        if ($stored === null || $stored === '') {
            return [];
        }
        $text = self::text($stored);
        if (!empty($this->lookup['multiple'])) {
            return \array_values(\array_filter(\array_map('trim', \explode(',', $text)), static fn($v) => $v !== ''));
        }
        return [$text];
    }

    /**
     * The labels of the given values, value => label, from one IN query per IN_CHUNK values
     * (so a page of rows costs one query however many rows it shows). The project's filter does
     * not apply: a stored value keeps its label even when the filter no longer offers it.
     */
    public function labels(array $values): array
    {
        // Of a table the user may not list no label is sent: the stored values show.
        if (!Security::lookupAllowed($this->lookup)) {
            return [];
        }
        $wanted = [];
        foreach ($values as $value) {
            foreach ($this->valuesOf($value) as $one) {
                $wanted[$one] = true;
            }
        }
        $labels = [];
        $bindable = $this->linkValues(\array_map('strval', \array_keys($wanted)));
        foreach (\array_chunk($bindable, self::IN_CHUNK) as $chunk) {
            $sql = 'SELECT ' . $this->selectList() . ' FROM ' . $this->quotedTable() . ' WHERE ' .
                $this->q((string)$this->lookup['link']) . ' IN (' . \implode(', ', \array_fill(0, \count($chunk), '?')) . ')';
            foreach ($this->optionsOf($this->db->query($sql, $chunk)) as $option) {
                $labels[$option['value']] = $option['label'];
            }
        }
        return $labels;
    }

    /**
     * The label as the sort keys of a list of another table: one subquery per display field on
     * the row whose link is the list's column (MIN keeps it one value where the link is not
     * unique). $outerColumn is the list's column qualified by its table; the lookup table is
     * aliased so that a table looking itself up still names the outer row.
     */
    public function labelSortExpressions(string $outerColumn): array
    {
        $expressions = [];
        foreach ($this->displayFields() as $name) {
            $expressions[] = '(SELECT MIN(vl.' . $this->q($name) . ') FROM ' . $this->quotedTable() . ' vl WHERE vl.' .
                $this->q((string)$this->lookup['link']) . ' = ' . $outerColumn . ')';
        }
        return $expressions;
    }

    /**
     * The condition that the list's column holds a value whose label contains one of the
     * words (any display field, case folded as the quick search folds it): [SQL, values], the
     * words bound. An empty word list gives ['', []].
     */
    public function labelSearchCondition(string $outerColumn, array $words): array
    {
        $parts = [];
        $values = [];
        foreach ($words as $word) {
            foreach ($this->displayFields() as $name) {
                // Display fields of any type are compared as text.
                $parts[] = $this->dialect->containsCondition($this->q($name), 'any');
                $values[] = $this->dialect->containsPattern((string)$word);
            }
        }
        if (!$parts) {
            return ['', []];
        }
        // The labels of a table the user may not list find nothing.
        if (!Security::lookupAllowed($this->lookup)) {
            return ['1 = 0', []];
        }
        return [$outerColumn . ' IN (SELECT ' . $this->q((string)$this->lookup['link']) . ' FROM ' .
            $this->quotedTable() . ' WHERE ' . \implode(' OR ', $parts) . ')', $values];
    }

    /** The label a stored value shows with; the value itself when the lookup has no such row. */
    public static function labelFor(Lookup $lookup, array $labels, $stored): string
    {
        $texts = [];
        foreach ($lookup->valuesOf($stored) as $value) {
            $texts[] = $labels[$value] ?? $value;
        }
        return \implode(self::LABEL_SEPARATOR, $texts);
    }

    /**
     * Whether every value of a posted text is one of the lookup's rows under its filter and the
     * posted parent values. One query whatever the number of values.
     */
    public function accepts(string $posted, array $parentValues = []): bool
    {
        $values = $this->valuesOf($posted);
        if (!$values) {
            return true;
        }
        $unique = \array_values(\array_unique($values));
        if (\count($this->linkValues($unique)) !== \count($unique)) {
            return false;
        }
        $unique = $this->linkValues($unique);
        [$parts, $bound] = $this->conditions($parentValues);
        $parts[] = $this->q((string)$this->lookup['link']) . ' IN (' . \implode(', ', \array_fill(0, \count($unique), '?')) . ')';
        $sql = 'SELECT COUNT(DISTINCT ' . $this->q((string)$this->lookup['link']) . ') FROM ' . $this->quotedTable() .
            self::where($parts);
        $row = $this->db->query($sql, \array_merge($bound, $unique))->fetch(\PDO::FETCH_NUM);
        return $row !== false && (int)$row[0] === \count($unique);
    }

    /**
     * The options a search page offers: those of the form under the lookup's filter, a cascade
     * child's for every parent value (the search has no parent chosen).
     */
    public function searchOptions(int $limit): array
    {
        [$parts, $values] = $this->conditions([], false);
        $sql = 'SELECT ' . (!empty($this->lookup['distinct']) ? 'DISTINCT ' : '') . $this->selectList() .
            ' FROM ' . $this->quotedTable() . self::where($parts);
        $sql = $this->dialect->page($sql, \ltrim($this->orderBy()), $limit, 0);
        return $this->optionsOf($this->db->query($sql, $values));
    }

    /** Whether one value (never a list) is among searchOptions(): a row under the filter. */
    public function offers(string $value): bool
    {
        $link = $this->linkValues([$value]);
        if (!$link || (\is_string($link[0]) && \trim($link[0]) === '')) {
            return false;
        }
        [$parts, $bound] = $this->conditions([], false);
        $parts[] = $this->q((string)$this->lookup['link']) . ' = ?';
        $bound[] = $link[0];
        $sql = 'SELECT COUNT(*) FROM ' . $this->quotedTable() . self::where($parts);
        $row = $this->db->query($sql, $bound)->fetch(\PDO::FETCH_NUM);
        return $row !== false && (int)$row[0] > 0;
    }

    /**
     * The auto-fill values of the row with this link value: target field name => text; null
     * when the lookup has no such row under its filter.
     */
    public function autoFillRow(string $value, array $parentValues = []): ?array
    {
        $pairs = \array_values(\array_filter((array)$this->lookup['autoFill'],
            static fn($p) => ($p['target'] ?? '') !== '' && ($p['source'] ?? '') !== ''));
        if (!$pairs) {
            return null;
        }
        $link = $this->linkValues([$value]);
        if (!$link) {
            return null;
        }
        [$parts, $bound] = $this->conditions($parentValues);
        $parts[] = $this->q((string)$this->lookup['link']) . ' = ?';
        $bound[] = $link[0];
        $sources = \array_values(\array_unique(\array_map(static fn($p) => (string)$p['source'], $pairs)));
        $sql = $this->dialect->page('SELECT ' . \implode(', ', \array_map([$this, 'q'], $sources)) . ' FROM ' .
            $this->quotedTable() . self::where($parts), '', 1, 0);
        $row = $this->db->query($sql, $bound)->fetch(\PDO::FETCH_NUM);
        if ($row === false) {
            return null;
        }
        $named = \array_combine($sources, $row);
        $result = [];
        foreach ($pairs as $pair) {
            $result[(string)$pair['target']] = self::text($named[(string)$pair['source']]);
        }
        return $result;
    }

    /**
     * The lookups of the given fields, by field name, each with its filter callable from
     * $filters (the object's events/<object>_lookups.php: callables by filter name).
     */
    public static function forFields(Db $db, array $fields, array $filters): array
    {
        $lookups = [];
        foreach ($fields as $field) {
            $lookup = self::of($field);
            if ($lookup === null) {
                continue;
            }
            $filterName = (string)($lookup['filter'] ?? '');
            $filter = $filterName !== '' ? ($filters[$filterName] ?? null) : null;
            if ($filterName !== '' && !\is_callable($filter)) {
                throw new \LogicException('Missing lookup filter: ' . $filterName);
            }
            $lookups[(string)$field['name']] = new self($db, $lookup, $filter);
        }
        return $lookups;
    }

    /**
     * The labels of a page of rows: field name => (value => label), one query per lookup field
     * whatever the number of rows.
     */
    public static function pageLabels(array $lookups, array $rows): array
    {
        $labels = [];
        foreach ($lookups as $name => $lookup) {
            $values = [];
            foreach ($rows as $row) {
                $values[] = $row[$name] ?? null;
            }
            $labels[$name] = $lookup->labels($values);
        }
        return $labels;
    }

    /** The parent values of a cascade posted or asked for, in level order, by the parents' params. */
    public function parentValues(callable $read): array
    {
        $values = [];
        foreach ((array)$this->lookup['parents'] as $i => $level) {
            $param = (string)($level['param'] ?? '');
            $values[$i] = $param !== '' ? $read($param) : null;
        }
        return $values;
    }
}
