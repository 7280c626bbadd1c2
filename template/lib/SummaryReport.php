<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * A summary report's SQL and its lines. One page of the report runs a fixed number of
 * statements whatever its rows and groups: the page's first-level groups with the number of
 * them all and the grand total beside them (only when the report pages by groups), the page's
 * detail rows (only with details), and the summaries in one statement: the lowest groups' GROUP
 * BY, from whose rows the upper groups', the page's and, on a report of one page, the grand
 * total's summaries are added up (SummaryTotals). The other statements keep the page's groups by
 * their values bound in an IN, where a value comes back from the database as it compares (texts,
 * whole numbers); else by the page's groups worked out again in a common table expression.
 */
final class SummaryReport
{
    /** The summaries in the order the report shows them. */
    public const TYPES = ['sum', 'avg', 'min', 'max', 'count'];
    private const NUMBER_KINDS = ['int', 'float', 'decimal'];
    /** Sum and Avg need numbers; Min, Max and Count take any kind. */
    private const NUMBER_ONLY = ['sum', 'avg'];
    private const PAGE_VALUE = 'varnisto_value';
    private const PAGE_TABLE = 'varnisto_page';
    /** The most page values bound in one IN; more are read through the common table expression. */
    private const MOST_BOUND = 1000;
    /** The first-level intervals whose values are whole numbers on every database. */
    private const NUMBER_INTERVALS = ['y', 'q', 'm', 'w'];
    private const LEVEL = 'varnisto_level';
    /** The summaries' statement's branches as one derived table. */
    private const SUMMARIES = 'varnisto_summaries';
    /** The types an average is worked out from for the levels above the lowest. */
    private const AVERAGE_PARTS = ['sum', 'count'];
    /** The summary branches' levels beside the group levels 1 .. n. */
    public const PAGE_LEVEL = 0;
    public const GRAND_LEVEL = -1;

    private Table $table;
    private Dialect $dialect;
    private array $report;
    private SummaryGroups $groups;
    /** shownValue()'s and shownHtml()'s functions of each field and type. */
    private array $shownBy = [];
    /** Fields with summaries: [field, types, skipNull]. */
    private array $summaries = [];
    /** Whether the page holds the first level's NULL group (read() finds out). */
    private bool $nullGroup = false;
    /** The page's first-level values other than NULL, bound in an IN; null where the CTE reads them. */
    private ?array $pageValues = null;
    /**
     * The grand total's row read with the page's first-level groups, null for none: read() sets
     * it on a report paged by groups that shows its grand total.
     */
    private ?array $grandRow = null;
    /** The levels that group by the value itself: level => [field name, alias] (knownValues()). */
    private ?array $valueLevels = null;
    /** The summaries' columns in the statements: alias => [index, type] (SummaryTotals' columns). */
    private array $columnsRead = [];

    public function __construct(Table $table, array $report)
    {
        $this->table = $table;
        $this->dialect = $table->db()->dialect();
        $this->report = $report;
        $this->groups = new SummaryGroups($table, (array)($report['groups'] ?? []));
        foreach ($table->fields() as $field) {
            $flags = (array)($field['summary'] ?? []);
            $number = \in_array($field['kind'] ?? 'text', self::NUMBER_KINDS, true);
            $types = \array_values(\array_filter(self::TYPES, static fn(string $t) => !empty($flags[$t])
                && ($number || !\in_array($t, self::NUMBER_ONLY, true))));
            if ($types) {
                $this->summaries[] = ['field' => $field, 'types' => $types, 'skipNull' => !empty($flags['skipNull'])];
            }
        }
        foreach ($this->summaries as $index => $summary) {
            $this->addColumnsRead($index, $summary);
        }
    }

    /**
     * A summary's columns: its types, and for an average the sum and the count it is worked out
     * from, under names of their own where the report does not show them.
     */
    private function addColumnsRead(int $index, array $summary): void
    {
        $float = ($summary['field']['kind'] ?? '') === 'float';
        $parts = [];
        foreach ($summary['types'] as $type) {
            $this->columnsRead[self::aggregateAlias($index, $type)] = ['index' => $index, 'type' => $type,
                'float' => $float];
        }
        if (!\in_array('avg', $summary['types'], true)) {
            return;
        }
        foreach (self::AVERAGE_PARTS as $type) {
            $parts[$type] = \in_array($type, $summary['types'], true) ? self::aggregateAlias($index, $type)
                : 'varnisto_p' . $index . '_' . $type;
            $this->columnsRead[$parts[$type]] = ['index' => $index, 'type' => $type, 'float' => $float];
        }
        $this->columnsRead[self::aggregateAlias($index, 'avg')] += $parts;
    }

    /**
     * The description of the report's source as a table's, for Table: a custom view's stored
     * SELECT and a linked table's own name come along (the report's description names the
     * linked table's connection itself).
     */
    public static function sourceObject(array $report): array
    {
        $source = ['name' => (string)($report['source'] ?? ''), 'schema' => (string)($report['schema'] ?? ''),
            'fields' => (array)($report['fields'] ?? []), 'key' => []];
        if (\trim((string)($report['customViewSql'] ?? '')) !== '') {
            $source['customViewSql'] = (string)$report['customViewSql'];
        }
        if ((string)($report['sourceTable'] ?? '') !== '') {
            $source['sourceTable'] = (string)$report['sourceTable'];
        }
        return $source;
    }

    public function dialect(): Dialect
    {
        return $this->dialect;
    }

    public function groups(): SummaryGroups
    {
        return $this->groups;
    }

    /** The fields with summaries, each with its summary types. */
    public function summaries(): array
    {
        return $this->summaries;
    }

    /** The summary types some field has, in TYPES order. */
    public function usedTypes(): array
    {
        $used = [];
        foreach ($this->summaries as $summary) {
            $used += \array_flip($summary['types']);
        }
        return \array_values(\array_filter(self::TYPES, static fn(string $t) => isset($used[$t])));
    }

    /**
     * The columns: with details the shown fields that are no group field and every summed field;
     * "Summary only" has the summed fields alone.
     */
    public function columns(): array
    {
        $grouped = \array_flip($this->groups->fieldNames());
        $summed = [];
        foreach ($this->summaries as $summary) {
            $summed[$summary['field']['name']] = true;
        }
        $details = $this->showsDetails();
        return $this->table->fields(static fn(array $f) => isset($summed[$f['name']])
            || ($details && !empty($f['list']) && !isset($grouped[$f['name']])));
    }

    public function showsDetails(): bool
    {
        return !\array_key_exists('showDetails', $this->report) || !empty($this->report['showDetails']);
    }

    public function isCompact(): bool
    {
        return !$this->showsDetails() && !empty($this->report['showCompact']) && $this->groups->count() > 0;
    }

    /** First-level groups a page; 0 when the report is one page. */
    public function groupsPerPage(): int
    {
        return $this->groups->count() > 0 ? \max(0, (int)($this->report['groupPerPage'] ?? 0)) : 0;
    }

    /**
     * One page of the report under a search condition ('' or SQL without WHERE, with its bound
     * values). A page beyond the last shows the last. Returns pageNumber, pageCount, rows (the
     * detail rows, with the group values as SummaryGroups::alias()) and summaries (level =>
     * [path key => row]; the last level's rows in report order under 'ordered', their path keys
     * at every depth under 'orderedKeys'; a row holds the sum and count an average is worked out
     * from also where the report shows neither).
     */
    public function read(string $where, array $values, int $pageNumber): array
    {
        $where = $this->table->filtered($where === '' ? '' : ' WHERE (' . $where . ')');
        // Every statement repeats the WHERE text, so each copy of the values carries the user's part.
        $values = $this->table->filteredValues($values);
        $perPage = $this->groupsPerPage();
        $pageCount = 1;
        $pageTable = '';
        $this->nullGroup = false;
        $this->pageValues = null;
        $this->grandRow = null;
        if ($perPage > 0) {
            [$groupCount, $firstValues] = $this->pageGroups($where, $values, $perPage, \max(1, $pageNumber));
            $pageCount = \max(1, (int)\ceil($groupCount / $perPage));
            $this->nullGroup = \in_array(null, $firstValues, true);
            $bound = \array_values(\array_filter($firstValues, static fn($v) => $v !== null));
            if ($firstValues && $this->bindsExactly($bound)) {
                $this->pageValues = $bound;
            }
        }
        $pageNumber = \max(1, \min($pageNumber, $pageCount));
        if ($perPage > 0 && $this->pageValues === null) {
            $pageTable = $this->pageTable($where, $perPage, ($pageNumber - 1) * $perPage);
        }
        $rows = $this->showsDetails() ? $this->detailRows($pageTable, $where, $values) : [];
        return ['pageNumber' => $pageNumber, 'pageCount' => $pageCount, 'rows' => $rows,
            'summaries' => $this->readSummaries($pageTable, $where, $values)];
    }

    /**
     * The number of first-level groups found (a NULL value is a group of its own) and the values
     * of page $pageNumber's groups in the first level's order, in one statement: each group
     * numbered in that order and counted over them all, and kept when it is on the page, or,
     * for a page beyond the last, on the last page. The grand total the report shows comes along
     * on each row (sets grandRow): its own branch beside the page's groups in the summaries'
     * statement makes PostgreSQL plan that statement for parallel workers, whose start costs
     * more than the whole statement.
     */
    private function pageGroups(string $where, array $values, int $perPage, int $pageNumber): array
    {
        // A page number so far beyond the last that its offset would not fit is beyond it too.
        $offset = \min($pageNumber - 1, \intdiv(PHP_INT_MAX, $perPage) - 1) * $perPage;
        $order = $this->groups->orderParts(0, self::PAGE_VALUE);
        $grand = !empty($this->report['showGrandSummary']);
        $sql = 'SELECT varnisto_numbered.' . self::PAGE_VALUE . ', varnisto_numbered.varnisto_found' .
            ($grand ? ', varnisto_grand.*' : '') . ' FROM (SELECT ' . self::PAGE_VALUE .
            ', COUNT(*) OVER () AS varnisto_found, ROW_NUMBER() OVER (ORDER BY ' . \implode(', ', $order) .
            ') AS varnisto_row FROM (' . $this->firstLevelValues($where) . ') varnisto_groups) varnisto_numbered' .
            ($grand ? ' CROSS JOIN (SELECT ' . \implode(', ', $this->aggregates()) . ' FROM ' .
                $this->table->quotedName() . $where . ') varnisto_grand' : '') .
            ' WHERE (varnisto_row > ' . $offset . ' AND varnisto_row <= ' . ($offset + $perPage) . ') OR (' .
            $offset . ' >= varnisto_found AND varnisto_row > varnisto_found - 1 - (varnisto_found - 1) % ' .
            $perPage . ') ORDER BY varnisto_numbered.varnisto_row';
        $rows = $this->table->db()->query($sql, $grand ? \array_merge($values, $values) : $values)
            ->fetchAll(\PDO::FETCH_ASSOC);
        if ($grand && $rows) {
            // The row as the summaries' statement gives a level's: its level, its groups' values, its summaries.
            $this->grandRow = [self::LEVEL => self::GRAND_LEVEL];
            for ($g = 0; $g < $this->groups->count(); $g++) {
                $this->grandRow[SummaryGroups::alias($g)] = null;
            }
            $this->grandRow += \array_diff_key($rows[0], [self::PAGE_VALUE => 0, 'varnisto_found' => 0]);
        }
        return [$rows ? (int)$rows[0]['varnisto_found'] : 0,
            \array_map(static fn(array $row) => $row[self::PAGE_VALUE], $rows)];
    }

    /**
     * Whether the page's values (NULL left out) find their groups again bound as parameters: a
     * text of a text level and a whole number of a whole-number level compare as the database's
     * own values do. A decimal, a floating-point number or a date may come back in another form
     * (MySQL compares a decimal column with a text as floating-point numbers), so their pages
     * keep the common table expression.
     */
    private function bindsExactly(array $values): bool
    {
        if (\count($values) > self::MOST_BOUND) {
            return false;
        }
        $level = $this->groups->levels()[0];
        $kind = (string)($level['field']['kind'] ?? 'text');
        if (\in_array($level['code'], self::NUMBER_INTERVALS, true) || ($level['code'] === 'n' && $kind === 'int')) {
            $test = 'is_int';
        } elseif ($level['code'] === 'f' || ($level['code'] === 'n' && ($kind === 'text' || $kind === 'memo'))) {
            $test = 'is_string';
        } else {
            return false;
        }
        foreach ($values as $value) {
            if (!$test($value)) {
                return false;
            }
        }
        return true;
    }

    private function firstLevelValues(string $where): string
    {
        return 'SELECT DISTINCT ' . $this->groups->sql(0) . ' AS ' . self::PAGE_VALUE . ' FROM ' .
            $this->table->quotedName() . $where;
    }

    /** The SELECT of the page's first-level group values, in the first level's order. */
    private function pageTable(string $where, int $perPage, int $offset): string
    {
        $order = $this->groups->orderParts(0, self::PAGE_VALUE);
        return $this->dialect->page('SELECT ' . self::PAGE_VALUE . ' FROM (' . $this->firstLevelValues($where) .
            ') varnisto_groups', 'ORDER BY ' . \implode(', ', $order), $perPage, $offset);
    }

    /** The page's groups as a common table expression that a statement starts with ('' for none). */
    private static function with(string $pageTable): string
    {
        return $pageTable === '' ? '' : 'WITH ' . self::PAGE_TABLE . ' AS (' . $pageTable . ') ';
    }

    /**
     * The WHERE part with the condition that keeps the rows of the page's first-level groups,
     * and the values it binds after $where's. An IN over the page's values (bound, or the common
     * table expression's; the databases hash it, or look the values up in an index) and, where
     * the page holds the NULL group, a test for it, rather than a join on a NULL-safe comparison,
     * which no database can hash. Without the test the IN alone can use an index: PostgreSQL
     * reads the whole table for an IN over a subquery beside an OR.
     */
    private function onPage(string $where, string $pageTable): array
    {
        if ($pageTable === '' && $this->pageValues === null) {
            return [$where, []];
        }
        $value = $this->groups->sql(0);
        $and = $where === '' ? ' WHERE ' : $where . ' AND ';
        if ($this->pageValues !== null) {
            $tests = $this->pageValues
                ? [$value . ' IN (' . \implode(', ', \array_fill(0, \count($this->pageValues), '?')) . ')'] : [];
            if ($this->nullGroup) {
                $tests[] = $value . ' IS NULL';
            }
            return [$and . (\count($tests) > 1 ? '(' . \implode(' OR ', $tests) . ')' : $tests[0]), $this->pageValues];
        }
        $condition = $value . ' IN (SELECT ' . self::PAGE_VALUE . ' FROM ' . self::PAGE_TABLE . ')';
        if ($this->nullGroup) {
            $condition = '(' . $condition . ' OR (' . $value . ' IS NULL AND EXISTS (SELECT 1 FROM ' .
                self::PAGE_TABLE . ' WHERE ' . self::PAGE_VALUE . ' IS NULL)))';
        }
        return [$and . $condition, []];
    }

    private function detailRows(string $pageTable, string $where, array $values): array
    {
        $select = [];
        foreach ($this->columns() as $field) {
            $select[] = $this->table->column($field) . ' AS ' . $this->dialect->quoteIdentifier((string)$field['name']);
        }
        $count = $this->groups->count();
        for ($level = 0; $level < $count; $level++) {
            $select[] = $this->groups->sql($level) . ' AS ' . SummaryGroups::alias($level);
        }
        if (!$select) {
            return [];
        }
        $order = $this->groups->orderBy($count, fn(int $level) => $this->groups->sql($level));
        foreach ((array)($this->report['sorts'] ?? []) as $sort) {
            $field = $this->table->field((string)($sort['field'] ?? ''));
            if ($field !== null && !\in_array($field['name'], $this->groups->fieldNames(), true)) {
                $order = \array_merge($order, SummaryGroups::nullsFirstAscending($this->table->column($field),
                    \strtoupper((string)($sort['order'] ?? '')) === 'DESC'));
            }
        }
        [$pageWhere, $pageValues] = $this->onPage($where, $pageTable);
        $sql = self::with($pageTable) . 'SELECT ' . \implode(', ', $select) . ' FROM ' . $this->table->quotedName() .
            $pageWhere . ($order ? ' ORDER BY ' . \implode(', ', $order) : '');
        // The common table expression's placeholders come first in the text, then the statement's own WHERE.
        $bound = \array_merge($pageTable === '' ? [] : $values, $values, $pageValues);
        return $this->table->db()->query($sql, $bound)->fetchAll(\PDO::FETCH_ASSOC);
    }

    /**
     * The lines of a page read by read(), in the order the view prints them: a header per group
     * value ('header', level, field, label), the detail rows ('detail', row), a summary after a
     * group whose level shows one ('summary', level, field, label, row), or one 'compact' line per
     * group of the last level ('compact', labels, row, known: the values its drill-down links
     * read); then the page and the grand summary by their flags. Nothing found
     * gives no lines.
     */
    public function lines(array $page): array
    {
        $summaries = $page['summaries'];
        $lines = [];
        if ($this->isCompact()) {
            foreach ($summaries['ordered'] as $row) {
                $lines[] = ['kind' => 'compact', 'labels' => $this->labels($row, $this->groups->count()),
                    'row' => $row, 'known' => $this->knownValues($row, $this->groups->count())];
            }
        } else {
            $walked = $this->showsDetails() ? $page['rows'] : $summaries['ordered'];
            $lines = $this->groupedLines($walked, $summaries, $this->showsDetails(),
                $this->showsDetails() ? [] : ($summaries['orderedKeys'] ?? []));
        }
        if (!$lines && ($this->groups->count() > 0 || $this->showsDetails())) {
            // Nothing found: the view says so instead of showing summaries of nothing.
            return [];
        }
        foreach ([self::PAGE_LEVEL => 'showPageSummary', self::GRAND_LEVEL => 'showGrandSummary'] as $level => $flag) {
            $row = $summaries[$level][''] ?? null;
            if (!empty($this->report[$flag]) && $row !== null) {
                $lines[] = ['kind' => 'summary', 'level' => $level, 'field' => null, 'label' => '', 'row' => $row];
            }
        }
        return $lines;
    }

    /**
     * Headers, details and group summaries over rows ordered by their groups; $keysOf: each row's
     * pathKeys(), where read() worked them out. A report walks thousands of rows: what a level
     * needs is looked up once, and a group's summary line is put in place as its group closes.
     */
    private function groupedLines(array $rows, array $summaries, bool $details, array $keysOf): array
    {
        $count = $this->groups->count();
        $levels = $this->groups->levels();
        $aliases = [];
        $labels = [];
        $levelSummaries = [];
        for ($level = 0; $level < $count; $level++) {
            $aliases[$level] = SummaryGroups::alias($level);
            $labels[$level] = $this->groups->labeller($level);
            // The summaries of the levels that show them, by path key.
            $levelSummaries[$level] = $levels[$level]['summary'] ? ($summaries[$level + 1] ?? []) : null;
        }
        // The open groups, level by level: key, label, value, the stored values it stands for (knownValues()).
        $open = [];
        $lines = [];
        $keys = [];
        $previous = null;
        foreach ($rows as $i => $row) {
            $keys = $keysOf[$i] ?? $this->groups->pathKeys($row, $previous, $keys);
            $previous = $row;
            $changed = $count;
            for ($level = 0; $level < $count; $level++) {
                if (!isset($open[$level]) || $open[$level][0] !== $keys[$level + 1]) {
                    $changed = $level;
                    break;
                }
            }
            $this->closeGroups($open, $changed, $lines, $levels, $levelSummaries);
            for ($level = $changed; $level < $count; $level++) {
                $value = $row[$aliases[$level]] ?? null;
                $label = $labels[$level]($value);
                // What the level above knows, and a level of the value itself its value: the array of
                // knownValues() (the level above's, the same array for a level of an interval).
                $known = $level > 0 ? $open[$level - 1][3] : [];
                if ($levels[$level]['code'] === 'n') {
                    $known[(string)$levels[$level]['field']['name']] = $value;
                }
                $open[$level] = [$keys[$level + 1], $label, $value, $known];
                $lines[] = ['kind' => 'header', 'level' => $level + 1, 'field' => $levels[$level]['field'],
                    'label' => $label, 'value' => $value, 'known' => $known];
            }
            if ($details) {
                $lines[] = ['kind' => 'detail', 'row' => $row];
            }
        }
        $this->closeGroups($open, 0, $lines, $levels, $levelSummaries);
        return $lines;
    }

    /** The summary lines of the open groups from level $from down, the deepest first; closes them. */
    private function closeGroups(array &$open, int $from, array &$lines, array $levels, array $levelSummaries): void
    {
        for ($level = \count($open) - 1; $level >= $from; $level--) {
            $row = $levelSummaries[$level] === null ? null : ($levelSummaries[$level][$open[$level][0]] ?? null);
            if ($row !== null) {
                $lines[] = ['kind' => 'summary', 'level' => $level + 1, 'field' => $levels[$level]['field'],
                    'label' => $open[$level][1], 'value' => $open[$level][2], 'row' => $row];
            }
            unset($open[$level]);
        }
    }

    /**
     * The stored values a group header stands for, by field name: levels 0 .. $depth - 1 that
     * group by the value itself (an interval's value is no field value). Drill-down links read them.
     */
    private function knownValues(array $row, int $depth): array
    {
        if ($this->valueLevels === null) {
            $this->valueLevels = [];
            foreach ($this->groups->levels() as $level => $l) {
                if ($l['code'] === 'n') {
                    $this->valueLevels[$level] = [(string)$l['field']['name'], SummaryGroups::alias($level)];
                }
            }
        }
        $known = [];
        foreach ($this->valueLevels as $level => [$name, $alias]) {
            if ($level >= $depth) {
                break;
            }
            $known[$name] = $row[$alias] ?? null;
        }
        return $known;
    }

    /** The labels of a row's group values, levels 0 .. $depth - 1. */
    private function labels(array $row, int $depth): array
    {
        $labels = [];
        for ($level = 0; $level < $depth; $level++) {
            $labels[] = $this->groups->label($level, $row[SummaryGroups::alias($level)] ?? null);
        }
        return $labels;
    }

    /** A summary's value as the report shows it: numbers in the locale, Avg to two decimals. */
    public function shownValue(array $summary, string $type, $value)
    {
        return $this->formatter($summary, $type, false)($value);
    }

    /**
     * shownValue() of a summary and type as HTML (escaped), as a function of the value alone,
     * worked out once: a report shows thousands of values of a few summaries.
     */
    public function shownHtml(array $summary, string $type): \Closure
    {
        return $this->formatter($summary, $type, true);
    }

    /** shownValue() (or its HTML) of one field and type, built once a field and type. */
    private function formatter(array $summary, string $type, bool $html): \Closure
    {
        $field = $summary['field'];
        $key = (string)($field['name'] ?? '') . "\0" . $type . "\0" . ($html ? 'h' : 't');
        if (isset($this->shownBy[$key])) {
            return $this->shownBy[$key];
        }
        if ($type === 'count') {
            // Counts repeat from group to group: each is written once.
            $number = $this->numberText($html)[0];
            $written = [];
            return $this->shownBy[$key] = static function ($value) use ($number, &$written): string {
                return $value === null ? '' : ($written[(int)$value] ??= $number((int)$value));
            };
        }
        if ($type === 'avg' && ($field['kind'] ?? '') === 'int') {
            $field['kind'] = 'float';
        }
        $kind = (string)($field['kind'] ?? 'text');
        $simple = Display::simple($field);
        if ($simple !== null && ($kind === 'float' || $kind === 'decimal')) {
            // Display::simple()'s number, with the locale's settings read once (NULL gives '').
            [$number, $digits, $plainBelow, $hundredths] = $this->numberText($html);
            $scale = (int)($field['scale'] ?? 0);
            if ($type === 'avg') {
                return $this->shownBy[$key] = $scale > 0
                    ? static fn($value): string => $value === null ? ''
                        : $number(Display::withScale(\round((float)$value, 2), $scale))
                    : static function ($value) use ($digits, $number, $plainBelow, $hundredths): string {
                        // Rounded to two decimals and shown by their digits without the zeros that end them
                        // (0.25, 249.5, 3): the float printed with more digits shows its binary noise
                        // (1234567.13 is 1234567.1299999999...).
                        if ($value === null) {
                            return '';
                        }
                        $rounded = \round((float)$value, 2);
                        if ($rounded > 0 && $rounded < $plainBelow && $rounded < 1e13) {
                            // Its hundredths as a whole number (within far less than a half of one), the usual case.
                            return $hundredths((int)($rounded * 100 + 0.5));
                        }
                        if (!\is_finite($rounded)) {
                            return $number($rounded);
                        }
                        $text = \sprintf('%.2F', $rounded < 0 ? -$rounded : $rounded);
                        return $digits(\substr($text, 0, -3), \rtrim(\substr($text, -2), '0'),
                            $rounded < 0 && $text !== '0.00');
                    };
            }
            return $this->shownBy[$key] = $scale > 0
                ? static fn($value): string => $value === null ? '' : $number(Display::withScale($value, $scale))
                : $number;
        }
        $dialect = $this->dialect;
        $text = $simple ?? static fn($value) => Display::value($field, $value, $dialect);
        $shown = $html ? static fn($value): string => Html::e($text($value)) : $text;
        if ($type === 'avg') {
            return $this->shownBy[$key] = static fn($value) => $value === null ? '' : $shown(\round((float)$value, 2));
        }
        return $this->shownBy[$key] = static fn($value) => $value === null ? '' : $shown($value);
    }

    /**
     * Locale::formatNumber($value, null, grouping by the locale) with the locale's settings read
     * once, the function that shows a number's digits (whole part, fraction, whether it is
     * negative) by them, the bound below which a number that is not negative shows its own
     * digits (0 where the locale's point is no "."), and the function that shows such a number's
     * hundredths (1250 is "12.5"); $html: escaped, where the settings' escaped text is put
     * together once.
     */
    private function numberText(bool $html): array
    {
        $locale = Language::current()->locale();
        $grouping = (bool)(int)$locale->setting('use_grouping');
        $point = $locale->setting('decimal_point');
        $separator = $grouping ? $locale->setting('thousands_sep') : '';
        $negative = $locale->setting('negative_sign');
        $plain = static fn($value): string => \is_scalar($value) ? (string)$value : '';
        if ($html) {
            // Escaping works character by character, so whole characters escape apart.
            if (!\mb_check_encoding($point . $separator . $negative, 'UTF-8')) {
                $number = static fn($value): string => Html::e($locale->formatNumber($value, null, $grouping));
                return [$number, static fn(string $whole, string $fraction, bool $minus): string =>
                    $number(($minus ? '-' : '') . $whole . ($fraction === '' ? '' : '.' . $fraction)), 0, null];
            }
            [$point, $separator, $negative] = [Html::e($point), Html::e($separator), Html::e($negative)];
            $plain = static fn($value): string => Html::e(\is_scalar($value) ? (string)$value : '');
        }
        $reversed = \strrev($separator);
        $plainBelow = $point !== '.' ? 0 : ($separator === '' ? PHP_INT_MAX : 1000);
        // A database's own digits that show as they are: no minus, no group to mark.
        $plainText = $separator === '' ? '/^\d+(?:\.\d+)?$/D' : '/^\d{1,3}(?:\.\d+)?$/D';
        $hundredths = static function (int $cents): string {
            $fraction = $cents % 100;
            return $fraction === 0 ? (string)\intdiv($cents, 100) : \intdiv($cents, 100) . '.' .
                ($fraction % 10 === 0 ? \intdiv($fraction, 10) : ($fraction < 10 ? '0' : '') . $fraction);
        };
        $digits = static function (string $whole, string $fraction, bool $minus) use ($point, $separator, $reversed,
            $negative): string {
            if ($separator !== '' && \strlen($whole) > 3) {
                $whole = \strrev(\implode($reversed, \str_split(\strrev($whole), 3)));
            }
            $shown = $fraction === '' ? $whole : $whole . $point . $fraction;
            return $minus ? $negative . $shown : $shown;
        };
        $number = static function ($value) use ($point, $separator, $reversed, $negative, $plain, $plainBelow,
            $plainText, $hundredths): string {
            if (\is_int($value)) {
                if ($value >= 0 && $value < $plainBelow) {
                    return (string)$value;
                }
                $text = (string)$value;
            } elseif (\is_string($value)) {
                if ($plainBelow > 0 && \preg_match($plainText, $value)) {
                    return $value;
                }
                if (!\preg_match('/^-?\d+(\.\d+)?$/', $value)) {
                    return $plain($value);
                }
                $text = $value;
            } elseif (\is_float($value) && \is_finite($value)) {
                if ($value >= 0 && $value < $plainBelow && $value < 100000 && (float)(int)($cents = $value * 100) === $cents) {
                    // Whole hundredths below 10^5 (within a float's error), the usual sum: the ten decimals
                    // below show them.
                    return $hundredths((int)$cents);
                }
                $text = \rtrim(\rtrim(\sprintf('%.10F', $value), '0'), '.');
            } else {
                return $plain($value);
            }
            $minus = $text[0] === '-';
            if ($minus) {
                $text = \substr($text, 1);
                $minus = \strpbrk($text, '123456789') !== false;
            }
            // As $digits, written out: a report shows thousands of numbers.
            $dot = \strpos($text, '.');
            $whole = $dot === false ? $text : \substr($text, 0, $dot);
            if ($separator !== '' && \strlen($whole) > 3) {
                $whole = \strrev(\implode($reversed, \str_split(\strrev($whole), 3)));
            }
            $shown = $dot === false ? $whole : $whole . $point . \substr($text, $dot + 1);
            return $minus ? $negative . $shown : $shown;
        };
        return [$number, $digits, $plainBelow, $hundredths];
    }

    /** The levels whose summaries the page needs, the deepest first (its columns carry the types). */
    private function summaryLevels(): array
    {
        $count = $this->groups->count();
        $levels = $count > 0 ? [$count] : [];
        foreach (\array_reverse($this->groups->levels(), true) as $index => $level) {
            if ($index + 1 < $count && $level['summary']) {
                $levels[] = $index + 1;
            }
        }
        if (!empty($this->report['showPageSummary'])) {
            $levels[] = self::PAGE_LEVEL;
        }
        if (!empty($this->report['showGrandSummary'])) {
            $levels[] = self::GRAND_LEVEL;
        }
        return $levels;
    }

    /**
     * The levels the summaries' statement reads, of the levels the page needs: the lowest; the
     * others come from the lowest rows. A report without groups reads its page or grand total
     * once (both are every row). Min or Max of a text or a date reads every level itself.
     */
    private function levelsRead(array $levels): array
    {
        $count = $this->groups->count();
        if ($count === 0) {
            return \array_slice($levels, 0, 1);
        }
        if (!SummaryTotals::combines($this->summaries)) {
            return $levels;
        }
        return [$count];
    }

    private function readSummaries(string $pageTable, string $where, array $values): array
    {
        $levels = $this->summaryLevels();
        $result = ['ordered' => [], 'orderedKeys' => []];
        if ($this->groupsPerPage() > 0) {
            // The page holds only some of the groups: the grand total came with them (pageGroups()).
            $levels = \array_values(\array_diff($levels, [self::GRAND_LEVEL]));
            if ($this->grandRow !== null) {
                $result[self::GRAND_LEVEL][''] = $this->grandRow;
            }
        }
        if (!$levels) {
            return $result;
        }
        $count = $this->groups->count();
        $read = $this->levelsRead($levels);
        $combined = [];
        foreach (\array_diff($levels, $read) as $level) {
            $combined[$level] = \max(0, $level);
        }
        // The upper levels, the page and the grand total added up from the lowest groups (SummaryTotals).
        $totals = $count > 0 && $combined ? new SummaryTotals($this->groups, $this->columnsRead, $combined,
            $this->dialect->name() === 'sqlite') : null;
        $keys = [];
        $previous = null;
        foreach ($this->summaryRows($read, $pageTable, $where, $values,
            $totals === null ? [] : $totals->windowColumns(self::SUMMARIES)) as $row) {
            $level = (int)$row[self::LEVEL];
            if ($level === $count && $count > 0) {
                // The lowest rows' keys at every depth, worked out once for the totals and the lines.
                $keys = $this->groups->pathKeys($row, $previous, $keys);
                $previous = $row;
                $result[$level][$keys[$count]] = $row;
                $result['ordered'][] = $row;
                $result['orderedKeys'][] = $keys;
                continue;
            }
            $result[$level][$this->groups->pathKey($row, \max(0, $level))] = $row;
        }
        if ($count === 0) {
            // Page and grand total are both every row.
            foreach ($combined as $level => $depth) {
                $result[$level] = $result[$read[0]] ?? [];
            }
        } elseif ($totals !== null) {
            $result = $totals->rows($result['ordered'], self::LEVEL, $result['orderedKeys']) + $result;
        }
        return $result;
    }

    /**
     * The rows of the levels read, the deepest first, each level's in the groups' order, with the
     * $windows columns (SQL over the branches' rows, named as self::SUMMARIES).
     */
    private function summaryRows(array $levels, string $pageTable, string $where, array $values,
        array $windows = []): array
    {
        $count = $this->groups->count();
        $branches = [];
        $bound = $pageTable === '' ? [] : $values;
        foreach ($levels as $level) {
            $depth = \max(0, $level);
            $select = [(string)$level . ' AS ' . self::LEVEL];
            for ($g = 0; $g < $count; $g++) {
                $select[] = ($g < $depth ? $this->groups->sql($g) : 'NULL') . ' AS ' . SummaryGroups::alias($g);
            }
            $select = \array_merge($select, $this->aggregates());
            [$branchWhere, $pageValues] = $level === self::GRAND_LEVEL ? [$where, []] : $this->onPage($where, $pageTable);
            $groupBy = [];
            for ($g = 0; $g < $depth; $g++) {
                $groupBy[] = $this->groups->sql($g);
            }
            $branches[] = 'SELECT ' . \implode(', ', $select) . ' FROM ' . $this->table->quotedName() . $branchWhere .
                ($groupBy ? ' GROUP BY ' . \implode(', ', $groupBy) : '');
            $bound = \array_merge($bound, $values, $pageValues);
        }
        $order = \array_merge([self::LEVEL . ' DESC'], $this->groups->orderBy($count,
            static fn(int $g) => self::SUMMARIES . '.' . SummaryGroups::alias($g)));
        $sql = self::with($pageTable) . 'SELECT ' . \implode(', ', \array_merge([self::SUMMARIES . '.*'], $windows)) .
            ' FROM (' . \implode(' UNION ALL ', $branches) . ') ' . self::SUMMARIES . ' ORDER BY ' . \implode(', ', $order);
        return $this->table->db()->query($sql, $bound)->fetchAll(\PDO::FETCH_ASSOC);
    }

    /** The summary columns of every branch, named by aggregateAlias() (an average's parts by their own). */
    private function aggregates(): array
    {
        $parts = [];
        foreach ($this->columnsRead as $alias => $column) {
            $parts[] = $this->aggregate($this->summaries[$column['index']], $column['type']) . ' AS ' . $alias;
        }
        return $parts;
    }

    public static function aggregateAlias(int $index, string $type): string
    {
        return 'varnisto_s' . $index . '_' . $type;
    }

    /**
     * One summary. Skip null/0 off: a NULL counts as 0 in Sum, Avg, Min and Max, and Count counts
     * the records. On: NULL and 0 are left out of all five. A field that is no number has no 0:
     * Min and Max leave NULL out, and Count with Skip null/0 counts the values that are not NULL.
     */
    private function aggregate(array $summary, string $type): string
    {
        $column = $this->table->column($summary['field']);
        $number = \in_array($summary['field']['kind'] ?? 'text', self::NUMBER_KINDS, true);
        if (!$number) {
            if ($type === 'count') {
                return $summary['skipNull'] ? 'COUNT(' . $column . ')' : 'COUNT(*)';
            }
            return \strtoupper($type) . '(' . $column . ')';
        }
        if ($summary['skipNull']) {
            $value = 'CASE WHEN ' . $column . ' <> 0 THEN ' . $column . ' END';
            return $type === 'count' ? 'COUNT(' . $value . ')' : $this->summaryFunction($type, $value);
        }
        return $type === 'count' ? 'COUNT(*)' : $this->summaryFunction($type, 'COALESCE(' . $column . ', 0)');
    }

    private function summaryFunction(string $type, string $value): string
    {
        return $type === 'avg' ? $this->dialect->average($value) : \strtoupper($type) . '(' . $value . ')';
    }
}
