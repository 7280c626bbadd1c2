<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * One chart of a report: a single grouped statement over the report's source (by the category
 * field, and by the series field when the chart has one; each value field under its summary),
 * every identifier from the description and every value bound, then the sort and the custom
 * sequence applied to the rows in PHP. The result is what js/varnisto.js draws.
 */
final class Chart
{
    public const SUMMARIES = ['SUM', 'AVG', 'MIN', 'MAX', 'COUNT'];
    public const NO_SORT = 0;
    public const X_ASC = 1;
    public const X_DESC = 2;
    public const Y_ASC = 3;
    public const Y_DESC = 4;
    public const RUN_TIME = 5;
    /** The phrases of the run-time sorts, in English where the language has none. */
    public const SORT_PHRASES = [
        'ChartSort' => 'Sort',
        'ChartSortXAsc' => 'Category ascending',
        'ChartSortXDesc' => 'Category descending',
        'ChartSortYAsc' => 'Value ascending',
        'ChartSortYDesc' => 'Value descending',
    ];
    private const X = 'varnisto_x';
    private const SERIES = 'varnisto_s';
    private const VALUE = 'varnisto_v';

    private Table $table;
    private Dialect $dialect;
    private array $chart;

    public function __construct(Table $table, array $chart)
    {
        $this->table = $table;
        $this->dialect = $table->db()->dialect();
        $this->chart = $chart;
    }

    public function name(): string
    {
        return (string)($this->chart['name'] ?? '');
    }

    public function typeClass(): string
    {
        return (string)($this->chart['typeClass'] ?? 'single');
    }

    /**
     * The chart's categories and series: ['categories' => [label, …], 'series' => [['name' =>
     * text, 'values' => [number|null per category]], …]]. $where is a WHERE part's condition
     * without the keyword ('' for all rows), with $values bound to it.
     */
    public function data(string $where = '', array $values = []): array
    {
        $rows = $this->table->db()->query($this->sql($where), $values)->fetchAll(\PDO::FETCH_ASSOC);
        $data = $this->typeClass() === 'seriesField' ? $this->pivot($rows) : $this->columns($rows);
        $data = self::sorted($data, (int)($this->chart['sortType'] ?? 0));
        return self::inSequence($data, (array)($this->chart['sortSequence'] ?? []));
    }

    /** The grouped statement: the category, the series value, then one summary per value field. */
    public function sql(string $where = ''): string
    {
        $category = $this->categoryExpression();
        $select = [$category . ' AS ' . self::X];
        $groupBy = [$category];
        if ($this->typeClass() === 'seriesField') {
            $series = $this->column((string)$this->chart['seriesField']);
            $select[] = $series . ' AS ' . self::SERIES;
            $groupBy[] = $series;
        }
        foreach ($this->valueFields() as $i => $field) {
            $select[] = $this->summary($this->summaryOf($i), $this->column($field)) . ' AS ' . self::VALUE . $i;
        }
        $sql = 'SELECT ' . \implode(', ', $select) . ' FROM ' . $this->table->quotedName() .
            $this->table->filtered($where === '' ? '' : 'WHERE (' . $where . ')') .
            ' GROUP BY ' . \implode(', ', $groupBy);
        $order = $this->orderBy();
        return $order === '' ? $sql : $sql . ' ORDER BY ' . $order;
    }

    /** The category value, under the category field's grouping interval when it has one. */
    private function categoryExpression(): string
    {
        $column = $this->column((string)($this->chart['xField'] ?? ''));
        $interval = (array)($this->chart['interval'] ?? []);
        $code = (string)($interval['code'] ?? '');
        return $code === '' ? $column : $this->dialect->groupInterval($column, $code, (int)($interval['value'] ?? 0));
    }

    /** The database orders the categories; a value sort and the run-time sort start from ascending ones. */
    private function orderBy(): string
    {
        $sort = (int)($this->chart['sortType'] ?? 0);
        if ($sort === self::NO_SORT) {
            return '';
        }
        return self::X . ($sort === self::X_DESC ? ' DESC' : ' ASC');
    }

    private function valueFields(): array
    {
        return \array_values(\array_map('strval', (array)($this->chart['yFields'] ?? [])));
    }

    private function summaryOf(int $index): string
    {
        $summary = \strtoupper((string)(((array)($this->chart['summaries'] ?? []))[$index] ?? 'SUM'));
        return \in_array($summary, self::SUMMARIES, true) ? $summary : 'SUM';
    }

    private function summary(string $summary, string $column): string
    {
        return $summary === 'AVG' ? $this->dialect->average($column) : $summary . '(' . $column . ')';
    }

    /** A field of the report, quoted (a custom field is its expression); an unknown name stops here. */
    private function column(string $name): string
    {
        $field = $this->table->field($name);
        if ($field === null) {
            throw new \LogicException('The chart names a field the report does not have.');
        }
        return $this->table->column($field);
    }

    /** One series per value field (one for a single-series chart, four for a candlestick). */
    private function columns(array $rows): array
    {
        $series = [];
        foreach ($this->valueFields() as $i => $name) {
            $series[] = ['name' => $this->caption($name), 'values' => \array_map(
                static fn(array $row) => self::number($row[self::VALUE . $i] ?? null), $rows)];
        }
        return ['categories' => \array_map(static fn(array $row) => self::label($row[self::X] ?? null), $rows),
            'series' => $series];
    }

    /** One series per value of the series field, in SeriesFieldOrder; a missing pair is null. */
    private function pivot(array $rows): array
    {
        $categories = [];
        $names = [];
        $cells = [];
        foreach ($rows as $row) {
            $category = self::label($row[self::X] ?? null);
            $name = self::label($row[self::SERIES] ?? null);
            $categories[$category] ??= \count($categories);
            $names[$name] ??= \count($names);
            $cells[$name][$category] = self::number($row[self::VALUE . '0'] ?? null);
        }
        $names = \array_keys($names);
        $order = (string)($this->chart['seriesOrder'] ?? '');
        if ($order !== '') {
            \usort($names, static fn($a, $b) => self::compare($a, $b) * ($order === 'DESC' ? -1 : 1));
        }
        $labels = \array_keys($categories);
        $series = [];
        foreach ($names as $name) {
            $series[] = ['name' => (string)$name, 'values' => \array_map(
                static fn($label) => $cells[$name][$label] ?? null, $labels)];
        }
        return ['categories' => \array_map('strval', $labels), 'series' => $series];
    }

    /** Value sorts by the category's total over its series; ties keep the categories' order. */
    public static function sorted(array $data, int $sortType): array
    {
        if ($sortType !== self::Y_ASC && $sortType !== self::Y_DESC) {
            return $data;
        }
        $totals = \array_fill_keys(\array_keys($data['categories']), 0.0);
        foreach ($data['series'] as $series) {
            foreach ($totals as $c => $total) {
                $totals[$c] = $total + (float)($series['values'][$c] ?? 0);
            }
        }
        // PHP's sort is stable: categories of equal totals keep their order.
        if ($sortType === self::Y_DESC) {
            \arsort($totals);
        } else {
            \asort($totals);
        }
        return self::reordered($data, \array_keys($totals));
    }

    /** The categories named in the custom sequence first, in its order; the rest after them as they were. */
    public static function inSequence(array $data, array $sequence): array
    {
        if (!$sequence) {
            return $data;
        }
        $first = [];
        foreach ($sequence as $wanted) {
            foreach ($data['categories'] as $c => $label) {
                if ((string)$label === (string)$wanted && !\in_array($c, $first, true)) {
                    $first[] = $c;
                }
            }
        }
        $rest = \array_values(\array_diff(\array_keys($data['categories']), $first));
        return self::reordered($data, \array_merge($first, $rest));
    }

    private static function reordered(array $data, array $order): array
    {
        $categories = [];
        foreach ($order as $c) {
            $categories[] = $data['categories'][$c];
        }
        $data['categories'] = $categories;
        foreach ($data['series'] as $i => $series) {
            $values = [];
            foreach ($order as $c) {
                $values[] = $series['values'][$c] ?? null;
            }
            $data['series'][$i]['values'] = $values;
        }
        return $data;
    }

    /** Numbers compare as numbers, anything else as text. */
    private static function compare($a, $b): int
    {
        if (\is_numeric($a) && \is_numeric($b)) {
            return (float)$a <=> (float)$b;
        }
        return \strcmp((string)$a, (string)$b);
    }

    private function caption(string $name): string
    {
        $field = $this->table->field($name) ?? [];
        $captions = (array)($field['captions'] ?? []);
        return SiteOptions::caption($captions, Language::current()->id(), (string)($field['caption'] ?? $name));
    }

    /** A category or series label as text; NULL is the empty label. */
    private static function label($value): string
    {
        return $value === null ? '' : (string)$value;
    }

    /** A summary as a JSON number (PDO may give a numeric text), NULL as null. */
    private static function number($value)
    {
        if ($value === null || $value === '' || !\is_numeric($value)) {
            return null;
        }
        $number = $value + 0;
        return \is_float($number) && \is_finite($number) && \floor($number) === $number && \abs($number) < 1e15
            ? (int)$number : $number;
    }

    /**
     * JSON for a data attribute: markup characters, ampersands and quotes as \u escapes, so a
     * label can neither end the attribute nor open a tag, and nothing is left to interpret.
     */
    public static function json(array $value): string
    {
        return \json_encode($value, \JSON_HEX_TAG | \JSON_HEX_AMP | \JSON_HEX_APOS | \JSON_HEX_QUOT
            | \JSON_UNESCAPED_UNICODE | \JSON_UNESCAPED_SLASHES | \JSON_PRESERVE_ZERO_FRACTION
            | \JSON_THROW_ON_ERROR | \JSON_INVALID_UTF8_SUBSTITUTE);
    }
}
