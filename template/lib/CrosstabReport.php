<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * A crosstab report's SQL and its pivot. One grouped statement reads, per row heading values
 * and column value, the parts every value line needs (sum, count of values, min, max); the rows,
 * columns, subtotals, row sums, page and grand summaries are worked out from those parts in PHP,
 * so an average over a row, a page or the report is the average of its records, and the page
 * makes the same statements whatever its rows and columns. The column values never enter the SQL.
 */
final class CrosstabReport
{
    public const SUMMARIES = ['SUM', 'AVG', 'COUNT', 'MIN', 'MAX'];
    private const NUMBER_KINDS = ['int', 'float', 'decimal'];
    private const DATE_KINDS = ['date', 'datetime'];
    private const COLUMN = 'varnisto_c';
    /** The rows a page shows when the description gives none. */
    public const ROWS_PER_PAGE = 20;

    private Table $table;
    private Dialect $dialect;
    private array $report;
    private SummaryGroups $rows;
    /** The column heading: field, code, order, yearFilter, sql; null without one. */
    private ?array $column = null;
    /** The value lines: field, summary. */
    private array $values = [];

    public function __construct(Table $table, array $report)
    {
        $this->table = $table;
        $this->dialect = $table->db()->dialect();
        $this->report = $report;
        $rows = [];
        foreach ((array)($report['rows'] ?? []) as $row) {
            $rows[] = ['field' => $row['field'] ?? '', 'order' => $row['order'] ?? 'ASC', 'interval' => 'n',
                'summary' => !empty($row['summary'])];
        }
        $this->rows = new SummaryGroups($table, $rows);
        $this->column = $this->columnOf((array)($report['column'] ?? []));
        foreach ((array)($report['values'] ?? []) as $line) {
            $field = $table->field((string)($line['field'] ?? ''));
            $summary = \strtoupper((string)($line['summary'] ?? ''));
            $number = $field !== null && \in_array($field['kind'] ?? 'text', self::NUMBER_KINDS, true);
            if ($field !== null && \in_array($summary, self::SUMMARIES, true)
                && ($number || !\in_array($summary, ['SUM', 'AVG'], true))) {
                $this->values[] = ['field' => $field, 'summary' => $summary];
            }
        }
    }

    private function columnOf(array $column): ?array
    {
        $field = $this->table->field((string)($column['field'] ?? ''));
        if ($field === null) {
            return null;
        }
        $code = (string)($column['interval'] ?? '');
        if (!\in_array($code, Dialect::CROSSTAB_INTERVALS, true)
            || !\in_array($field['kind'] ?? 'text', self::DATE_KINDS, true)) {
            $code = '';
        }
        $yearFilter = !empty($column['yearFilter']) && ($code === 'q' || $code === 'm');
        $quoted = $this->table->column($field);
        return ['field' => $field, 'code' => $code, 'yearFilter' => $yearFilter,
            'descending' => \strtoupper((string)($column['order'] ?? '')) === 'DESC',
            'sql' => $this->dialect->crosstabInterval($quoted, $code, $yearFilter),
            'year' => $this->dialect->crosstabInterval($quoted, 'y', false)];
    }

    public function rowHeadings(): SummaryGroups
    {
        return $this->rows;
    }

    public function column(): ?array
    {
        return $this->column;
    }

    public function values(): array
    {
        return $this->values;
    }

    public function hasYearFilter(): bool
    {
        return $this->column !== null && $this->column['yearFilter'];
    }

    public function showsRowSums(): bool
    {
        return !empty($this->report['showRowSums']) && $this->values !== [];
    }

    public function rowsPerPage(): int
    {
        $size = (int)($this->report['rowsPerPage'] ?? self::ROWS_PER_PAGE);
        return $size > 0 ? $size : self::ROWS_PER_PAGE;
    }

    /** The years of the column's dates under the search, the latest first (year filter only). */
    public function years(string $where, array $values): array
    {
        if (!$this->hasYearFilter()) {
            return [];
        }
        $year = $this->column['year'];
        $where = $this->table->filtered($where === '' ? '' : ' WHERE (' . $where . ')');
        $sql = 'SELECT DISTINCT ' . $year . ' AS varnisto_year FROM ' . $this->table->quotedName() .
            ($where === '' ? ' WHERE ' : $where . ' AND ') . $year . ' IS NOT NULL ORDER BY varnisto_year DESC';
        $statement = $this->table->db()->query($sql, $this->table->filteredValues($values));
        return \array_map('intval', $statement->fetchAll(\PDO::FETCH_COLUMN));
    }

    /** The year a request asks for when it is one of $years, else the latest; null without years. */
    public static function chosenYear(array $years, ?int $asked): ?int
    {
        if (!$years) {
            return null;
        }
        return $asked !== null && \in_array($asked, $years, true) ? $asked : $years[0];
    }

    /**
     * One page of the crosstab under a search condition ('' or SQL without WHERE, with its bound
     * values) and a year (null: all). A page beyond the last shows the last. Returns pageNumber,
     * pageCount, columns (column key => value, in the column's order) and lines: 'row' (values,
     * labels, cells, total), 'subtotal' after a row heading's group (level, values, labels, cells,
     * total), then 'page' and 'grand' by the report's flags; cells map a column key to one value
     * per value line.
     */
    public function read(string $where, array $values, ?int $year, int $pageNumber): array
    {
        [$yearWhere, $yearValues] = $this->withYear($where, $values, $year);
        $rows = $this->pivot($this->cellRows($yearWhere, $yearValues));
        if (!empty($this->report['showEmptyRows']) && $yearWhere !== $where) {
            $rows = $this->withRowsOfEveryYear($rows, $where, $values);
        }
        if (empty($this->report['showEmptyRows'])) {
            $rows['rows'] = \array_filter($rows['rows'], static fn(array $row) => !self::isEmpty($row['cells']));
        }
        $all = \array_values($rows['rows']);
        $perPage = $this->rowsPerPage();
        $pageCount = \max(1, (int)\ceil(\count($all) / $perPage));
        $pageNumber = \max(1, \min($pageNumber, $pageCount));
        $shown = \array_slice($all, ($pageNumber - 1) * $perPage, $perPage);
        return ['pageNumber' => $pageNumber, 'pageCount' => $pageCount, 'columns' => $rows['columns'],
            'lines' => $this->lines($shown, $all)];
    }

    private function withYear(string $where, array $values, ?int $year): array
    {
        if ($year === null || !$this->hasYearFilter()) {
            return [$where, $values];
        }
        $condition = $this->column['year'] . ' = ?';
        return [$where === '' ? $condition : '(' . $where . ') AND ' . $condition, \array_merge($values, [$year])];
    }

    /** The grouped statement: row heading values, column value, and each value line's parts. */
    private function cellRows(string $where, array $values): array
    {
        $select = [];
        $groupBy = [];
        $count = $this->rows->count();
        for ($level = 0; $level < $count; $level++) {
            $select[] = $this->rows->sql($level) . ' AS ' . SummaryGroups::alias($level);
            $groupBy[] = $this->rows->sql($level);
        }
        if ($this->column !== null) {
            $select[] = $this->column['sql'] . ' AS ' . self::COLUMN;
            $groupBy[] = $this->column['sql'];
        }
        foreach ($this->values as $index => $line) {
            $quoted = $this->table->column($line['field']);
            $select[] = 'COUNT(' . $quoted . ') AS ' . self::part($index, 'n');
            foreach (self::partsOf($line['summary']) as $part) {
                $select[] = \strtoupper($part) . '(' . $quoted . ') AS ' . self::part($index, $part);
            }
        }
        if (!$select) {
            return [];
        }
        $order = $this->rows->orderBy($count, fn(int $level) => $this->rows->sql($level));
        $sql = 'SELECT ' . \implode(', ', $select) . ' FROM ' . $this->table->quotedName() .
            $this->table->filtered($where === '' ? '' : ' WHERE (' . $where . ')') .
            ($groupBy ? ' GROUP BY ' . \implode(', ', $groupBy) : '') .
            ($order ? ' ORDER BY ' . \implode(', ', $order) : '');
        return $this->table->db()->query($sql, $this->table->filteredValues($values))->fetchAll(\PDO::FETCH_ASSOC);
    }

    /** The parts a summary is worked out from besides the count of values. */
    private static function partsOf(string $summary): array
    {
        return ['SUM' => ['sum'], 'AVG' => ['sum'], 'COUNT' => [], 'MIN' => ['min'], 'MAX' => ['max']][$summary];
    }

    private static function part(int $index, string $part): string
    {
        return 'varnisto_v' . $index . '_' . $part;
    }

    /** The cell rows as rows (by row key, in statement order) and columns (by key, sorted). */
    private function pivot(array $cellRows): array
    {
        $count = $this->rows->count();
        $rows = [];
        $columns = [];
        foreach ($cellRows as $cellRow) {
            $key = $this->rows->pathKey($cellRow, $count);
            if (!isset($rows[$key])) {
                $rows[$key] = ['key' => $key, 'values' => $this->headingValues($cellRow), 'cells' => []];
            }
            $columnValue = $this->column !== null ? $cellRow[self::COLUMN] : null;
            $columnKey = $this->rows->key($columnValue);
            $columns[$columnKey] = $columnValue;
            $rows[$key]['cells'][$columnKey] = $this->partsOfRow($cellRow);
        }
        return ['rows' => $rows, 'columns' => $this->sortedColumns($columns)];
    }

    private function headingValues(array $row): array
    {
        $values = [];
        for ($level = 0; $level < $this->rows->count(); $level++) {
            $values[] = $row[SummaryGroups::alias($level)] ?? null;
        }
        return $values;
    }

    private function partsOfRow(array $row): array
    {
        $parts = [];
        foreach ($this->values as $index => $line) {
            $p = ['n' => (int)$row[self::part($index, 'n')]];
            foreach (self::partsOf($line['summary']) as $part) {
                $p[$part] = $row[self::part($index, $part)];
            }
            $parts[] = $p;
        }
        return $parts;
    }

    /** Column values in the column's order, NULL first when ascending. */
    private function sortedColumns(array $columns): array
    {
        $descending = $this->column !== null && $this->column['descending'];
        \uasort($columns, static function ($a, $b) use ($descending): int {
            $order = self::compare($a, $b);
            return $descending ? -$order : $order;
        });
        return $columns;
    }

    /** NULL before any value; numbers by their value, other values as texts. */
    private static function compare($a, $b): int
    {
        if ($a === null || $b === null) {
            return ($a === null ? 0 : 1) <=> ($b === null ? 0 : 1);
        }
        if (\is_numeric($a) && \is_numeric($b)) {
            return (float)$a <=> (float)$b;
        }
        return \strcmp((string)$a, (string)$b);
    }

    /** With empty rows shown and one year chosen: the rows of every year, empty where the year has none. */
    private function withRowsOfEveryYear(array $pivot, string $where, array $values): array
    {
        $count = $this->rows->count();
        if ($count === 0) {
            return $pivot;
        }
        $select = [];
        $groupBy = [];
        for ($level = 0; $level < $count; $level++) {
            $select[] = $this->rows->sql($level) . ' AS ' . SummaryGroups::alias($level);
            $groupBy[] = $this->rows->sql($level);
        }
        $order = $this->rows->orderBy($count, fn(int $level) => $this->rows->sql($level));
        $sql = 'SELECT ' . \implode(', ', $select) . ' FROM ' . $this->table->quotedName() .
            $this->table->filtered($where === '' ? '' : ' WHERE (' . $where . ')') .
            ' GROUP BY ' . \implode(', ', $groupBy) . ' ORDER BY ' . \implode(', ', $order);
        $all = [];
        $headings = $this->table->db()->query($sql, $this->table->filteredValues($values))->fetchAll(\PDO::FETCH_ASSOC);
        foreach ($headings as $row) {
            $key = $this->rows->pathKey($row, $count);
            $all[$key] = $pivot['rows'][$key] ?? ['key' => $key, 'values' => $this->headingValues($row), 'cells' => []];
        }
        $pivot['rows'] = $all;
        return $pivot;
    }

    private static function isEmpty(array $cells): bool
    {
        foreach ($cells as $parts) {
            foreach ($parts as $p) {
                if ($p['n'] > 0) {
                    return false;
                }
            }
        }
        return true;
    }

    /** The page's rows with their row sums, the subtotals that end on it, and the summaries. */
    private function lines(array $shown, array $all): array
    {
        $count = $this->rows->count();
        $levels = $this->rows->levels();
        $lines = [];
        foreach ($shown as $row) {
            $lines[] = $this->line('row', $count, $row['values'], [$row]);
            for ($level = $count - 1; $level >= 1; $level--) {
                if ($levels[$level - 1]['summary'] && $this->endsGroup($row, $all, $level)) {
                    $members = \array_filter($all, fn(array $r) => $this->samePrefix($r, $row, $level));
                    $lines[] = $this->line('subtotal', $level, \array_slice($row['values'], 0, $level), $members);
                }
            }
        }
        if ($lines && !empty($this->report['showPageSummary'])) {
            $lines[] = $this->line('page', 0, [], $shown);
        }
        if ($lines && !empty($this->report['showGrandSummary'])) {
            $lines[] = $this->line('grand', 0, [], $all);
        }
        return $lines;
    }

    /** Whether $row is the last of all rows with its first $level heading values. */
    private function endsGroup(array $row, array $all, int $level): bool
    {
        $index = \array_search($row['key'], \array_column($all, 'key'), true);
        $next = $all[$index + 1] ?? null;
        return $next === null || !$this->samePrefix($next, $row, $level);
    }

    private function samePrefix(array $a, array $b, int $level): bool
    {
        for ($i = 0; $i < $level; $i++) {
            if ($this->rows->key($a['values'][$i]) !== $this->rows->key($b['values'][$i])) {
                return false;
            }
        }
        return true;
    }

    /** A line over some rows: cells by column and the row sum, each one value per value line. */
    private function line(string $kind, int $level, array $headingValues, array $rows): array
    {
        $cells = [];
        $total = [];
        foreach ($rows as $row) {
            foreach ($row['cells'] as $columnKey => $parts) {
                $cells[$columnKey] = isset($cells[$columnKey]) ? self::merged($cells[$columnKey], $parts) : $parts;
                $total = $total ? self::merged($total, $parts) : $parts;
            }
        }
        $labels = [];
        foreach ($headingValues as $i => $value) {
            $labels[] = $this->rows->label($i, $value);
        }
        return ['kind' => $kind, 'level' => $level, 'values' => $headingValues, 'labels' => $labels,
            'cells' => \array_map(fn(array $parts) => $this->summarised($parts), $cells),
            'total' => $total ? $this->summarised($total) : []];
    }

    private static function merged(array $a, array $b): array
    {
        foreach ($b as $index => $parts) {
            $mine = $a[$index];
            $mine['n'] += $parts['n'];
            if (\array_key_exists('sum', $parts)) {
                $mine['sum'] = $mine['sum'] === null ? $parts['sum'] : ($parts['sum'] === null ? $mine['sum']
                    : $mine['sum'] + $parts['sum']);
            }
            foreach (['min' => -1, 'max' => 1] as $part => $sign) {
                if (\array_key_exists($part, $parts) && $parts[$part] !== null
                    && ($mine[$part] === null || self::compare($parts[$part], $mine[$part]) * $sign > 0)) {
                    $mine[$part] = $parts[$part];
                }
            }
            $a[$index] = $mine;
        }
        return $a;
    }

    /** The value lines' values of merged parts (NULL where a line has no value). */
    private function summarised(array $parts): array
    {
        $values = [];
        foreach ($this->values as $index => $line) {
            $p = $parts[$index];
            switch ($line['summary']) {
                case 'COUNT':
                    $values[] = $p['n'];
                    break;
                case 'AVG':
                    $values[] = $p['n'] > 0 && $p['sum'] !== null ? $p['sum'] / $p['n'] : null;
                    break;
                default:
                    $values[] = $p[\strtolower($line['summary'])];
            }
        }
        return $values;
    }

    /** A column value as its heading shows it: quarters and months in the active language. */
    public function columnLabel($value)
    {
        if ($this->column === null || $value === null) {
            return '';
        }
        $number = \is_numeric($value) ? (int)$value : 0;
        $language = Language::current();
        switch ($this->column['code']) {
            case 'y':
                return (string)$number;
            case 'q':
                return $this->column['yearFilter'] ? $language->phrase('ReportQuarter' . $number)
                    : \intdiv($number, 10) . ' ' . $language->phrase('ReportQuarter' . ($number % 10));
            case 'm':
                return $this->column['yearFilter'] ? $language->phrase('ReportMonth' . $number)
                    : \intdiv($number, 100) . ' ' . $language->phrase('ReportMonth' . ($number % 100));
            case 'd':
                return $language->locale()->formatDate(Display::date((string)$value));
        }
        return Display::value($this->column['field'], $value, $this->dialect);
    }

    /** A value line's value as a cell shows it: numbers in the locale, Avg to two decimals. */
    public function shownValue(int $index, $value)
    {
        if ($value === null) {
            return '';
        }
        $line = $this->values[$index];
        $locale = Language::current()->locale();
        if ($line['summary'] === 'COUNT') {
            return $locale->formatNumber((int)$value, null, (bool)(int)$locale->setting('use_grouping'));
        }
        $field = $line['field'];
        if ($line['summary'] === 'AVG') {
            $value = \round((float)$value, 2);
            if (($field['kind'] ?? '') === 'int') {
                $field['kind'] = 'float';
            }
        } elseif (\is_numeric($value) && \in_array($field['kind'] ?? 'text', self::NUMBER_KINDS, true)) {
            // A cell read from the database ("3.00" of a decimal) and a sum worked out here (3.0)
            // show alike, on every database.
            $value = ($field['kind'] ?? '') === 'int' ? (int)$value : (float)$value;
        }
        return Display::value($field, $value, $this->dialect);
    }
}
