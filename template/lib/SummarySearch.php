<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The report settings of a summary report's search panel fields: a field of delimiter-separated
 * values is found by any one of the values typed (comma-separated), a date field offers its
 * relative periods (GET p_<param>) and its date interval (iy_, iq_, im_, id_<param>: year,
 * quarter, month, day), whose defaults the project's code gives (events/S_report.php) and which
 * hold until the panel is sent. Every value is bound; the SQL is built from the description.
 */
final class SummarySearch
{
    /** The periods of each relative period name of the description, by their phrase suffix. */
    public const PERIODS = [
        'Relative Days' => ['Yesterday', 'Today', 'Tomorrow'],
        'Relative Day Periods' => ['Last7Days', 'Last30Days', 'Next7Days', 'Next30Days'],
        'Relative Weeks' => ['LastWeek', 'ThisWeek', 'NextWeek'],
        'Relative Months' => ['LastMonth', 'ThisMonth', 'NextMonth'],
        'Relative Years' => ['LastYear', 'ThisYear', 'NextYear'],
        'Past / Future' => ['Past', 'Future'],
    ];
    /** The inputs each date interval has, in order. */
    public const INTERVAL_PARTS = ['Year' => ['year'], 'Quarter' => ['year', 'quarter'],
        'Month' => ['year', 'month'], 'Day' => ['year', 'month', 'day']];
    public const PART_INPUTS = ['year' => 'iy_', 'quarter' => 'iq_', 'month' => 'im_', 'day' => 'id_'];
    private const PART_LIMITS = ['year' => [1, 9999], 'quarter' => [1, 4], 'month' => [1, 12], 'day' => [1, 31]];
    private const DATE_KINDS = ['date', 'datetime'];

    private Table $table;
    private array $fields;
    /** The date interval defaults by field name and part. */
    private array $defaults;

    /** @param array $defaults field name => [part => callable], from the report's events file */
    public function __construct(Table $table, array $panelFields, array $defaults = [])
    {
        $this->table = $table;
        $this->fields = $panelFields;
        $this->defaults = $defaults;
    }

    /** The callables of the report's events file ('' for none): field name => [part => callable]. */
    public static function defaultsOf(string $root, array $report): array
    {
        $file = (string)($report['reportFile'] ?? '');
        if ($file === '') {
            return [];
        }
        if (!\preg_match('~^events/[A-Za-z0-9_]+\.php$~', $file)) {
            throw new \LogicException('Invalid report file: ' . $file);
        }
        $value = require $root . '/' . $file;
        return \is_array($value) ? $value : [];
    }

    /** The panel's fields for AdvancedSearch: a field of delimited values takes its text as it is. */
    public function panelFields(): array
    {
        return \array_map(static fn(array $f) => !empty($f['delimiterSeparated'])
            ? ['searchOperator' => 'LIKE'] + $f : $f, $this->fields);
    }

    /** The fields AdvancedSearch::where() reads (all but those of delimited values). */
    public function advancedFields(): array
    {
        return \array_values(\array_filter($this->fields, static fn(array $f) => empty($f['delimiterSeparated'])));
    }

    /** The date fields with periods or a date interval: [field, periods, interval parts]. */
    public function dateFields(): array
    {
        $dates = [];
        foreach ($this->fields as $field) {
            if (!\in_array($field['kind'] ?? '', self::DATE_KINDS, true)) {
                continue;
            }
            $periods = [];
            foreach ((array)($field['relativePeriods'] ?? []) as $name) {
                $periods = \array_merge($periods, self::PERIODS[(string)$name] ?? []);
            }
            $parts = self::INTERVAL_PARTS[(string)($field['dateInterval'] ?? '')] ?? [];
            if ($periods || $parts) {
                $dates[] = ['field' => $field, 'periods' => $periods, 'parts' => $parts];
            }
        }
        return $dates;
    }

    /**
     * The conditions of the delimited values, periods and date intervals: [SQL without WHERE or
     * '', values, the request's parameters to keep in links, the inputs' values by name]. Before
     * the panel is sent (no "as"), the date intervals' defaults apply.
     */
    public function where(Request $request, \DateTimeImmutable $today): array
    {
        $sent = $request->query(AdvancedSearch::MARK) !== null;
        $conditions = [];
        $values = [];
        $state = [];
        $inputs = [];
        foreach ($this->fields as $field) {
            $text = $sent && !empty($field['delimiterSeparated']) ? $request->query('x_' . $field['param']) : null;
            $items = \array_values(\array_filter(\array_map('trim', \explode(',', (string)$text)), 'strlen'));
            if ($items) {
                [$conditions[], $bound] = $this->listCondition($field, $items);
                $values = \array_merge($values, $bound);
                $state['x_' . $field['param']] = (string)$text;
            }
        }
        foreach ($this->dateFields() as $date) {
            $field = $date['field'];
            $column = $this->table->column($field);
            $period = $sent ? (string)$request->query('p_' . $field['param']) : '';
            if (\in_array($period, $date['periods'], true)) {
                [$start, $end] = self::periodRange($period, $today);
                $inputs['p_' . $field['param']] = $state['p_' . $field['param']] = $period;
                [$conditions[], $bound] = self::rangeCondition($column, $start, $end);
                $values = \array_merge($values, $bound);
            }
            $parts = $this->intervalParts($date, $request, $sent);
            foreach ($parts as $part => $number) {
                $inputs[self::PART_INPUTS[$part] . $field['param']] = (string)$number;
                if ($sent) {
                    $state[self::PART_INPUTS[$part] . $field['param']] = (string)$number;
                }
            }
            $range = self::intervalRange((string)$field['dateInterval'], $parts);
            if ($range !== null) {
                [$conditions[], $bound] = self::rangeCondition($column, $range[0], $range[1]);
                $values = \array_merge($values, $bound);
            }
        }
        if ($state) {
            $state = [AdvancedSearch::MARK => '1'] + $state;
        }
        return [$conditions ? '(' . \implode(' AND ', $conditions) . ')' : '', $values, $state, $inputs];
    }

    /** The interval's parts from the request once the panel is sent, else from the defaults. */
    private function intervalParts(array $date, Request $request, bool $sent): array
    {
        $parts = [];
        $field = $date['field'];
        foreach ($date['parts'] as $part) {
            [$min, $max] = self::PART_LIMITS[$part];
            if ($sent) {
                $number = $request->queryInt(self::PART_INPUTS[$part] . $field['param'], 0, 0, PHP_INT_MAX);
            } else {
                $default = $this->defaults[(string)$field['name']][$part] ?? null;
                $number = \is_callable($default) ? (int)$default() : 0;
            }
            if ($number < $min || $number > $max) {
                return [];
            }
            $parts[$part] = $number;
        }
        return $parts;
    }

    /**
     * Any one of the items is one of the field's comma-separated values: ",<value>," contains
     * ",<item>,", case folded as the quick search folds it.
     */
    private function listCondition(array $field, array $items): array
    {
        $dialect = $this->table->db()->dialect();
        $this->table->db()->prepareSearch();
        $list = $dialect->concat(["','", $this->table->column($field), "','"]);
        $conditions = [];
        $values = [];
        foreach ($items as $item) {
            $conditions[] = $dialect->containsCondition($list, 'text');
            $values[] = $dialect->containsPattern(',' . $item . ',');
        }
        return ['(' . \implode(' OR ', $conditions) . ')', $values];
    }

    private static function rangeCondition(string $column, ?string $start, ?string $end): array
    {
        $parts = [];
        $values = [];
        if ($start !== null) {
            $parts[] = $column . ' >= ?';
            $values[] = $start;
        }
        if ($end !== null) {
            $parts[] = $column . ' < ?';
            $values[] = $end;
        }
        return ['(' . \implode(' AND ', $parts) . ')', $values];
    }

    /** A period's first day and the day after its last ("Y-m-d"); null is open. */
    public static function periodRange(string $period, \DateTimeImmutable $today): array
    {
        $day = $today->setTime(0, 0);
        $f = static fn(\DateTimeImmutable $d) => $d->format('Y-m-d');
        $monday = $day->modify('-' . ((int)$day->format('N') - 1) . ' days');
        $month = $day->modify('first day of this month');
        $year = $day->setDate((int)$day->format('Y'), 1, 1);
        $ranges = [
            'Yesterday' => [$day->modify('-1 day'), $day], 'Today' => [$day, $day->modify('+1 day')],
            'Tomorrow' => [$day->modify('+1 day'), $day->modify('+2 days')],
            'Last7Days' => [$day->modify('-6 days'), $day->modify('+1 day')],
            'Last30Days' => [$day->modify('-29 days'), $day->modify('+1 day')],
            'Next7Days' => [$day, $day->modify('+7 days')], 'Next30Days' => [$day, $day->modify('+30 days')],
            'LastWeek' => [$monday->modify('-7 days'), $monday], 'ThisWeek' => [$monday, $monday->modify('+7 days')],
            'NextWeek' => [$monday->modify('+7 days'), $monday->modify('+14 days')],
            'LastMonth' => [$month->modify('-1 month'), $month], 'ThisMonth' => [$month, $month->modify('+1 month')],
            'NextMonth' => [$month->modify('+1 month'), $month->modify('+2 months')],
            'LastYear' => [$year->modify('-1 year'), $year], 'ThisYear' => [$year, $year->modify('+1 year')],
            'NextYear' => [$year->modify('+1 year'), $year->modify('+2 years')],
            'Past' => [null, $day], 'Future' => [$day->modify('+1 day'), null],
        ];
        [$start, $end] = $ranges[$period];
        return [$start ? $f($start) : null, $end ? $f($end) : null];
    }

    /** The first day and the day after the last of a date interval's parts; null when not whole. */
    public static function intervalRange(string $interval, array $parts): ?array
    {
        if (!$parts || \array_keys($parts) !== (self::INTERVAL_PARTS[$interval] ?? null)) {
            return null;
        }
        $year = $parts['year'];
        switch ($interval) {
            case 'Year':
                return [\sprintf('%04d-01-01', $year), \sprintf('%04d-01-01', $year + 1)];
            case 'Quarter':
                $start = new \DateTimeImmutable(\sprintf('%04d-%02d-01', $year, 3 * $parts['quarter'] - 2));
                return [$start->format('Y-m-d'), $start->modify('+3 months')->format('Y-m-d')];
            case 'Month':
                $start = new \DateTimeImmutable(\sprintf('%04d-%02d-01', $year, $parts['month']));
                return [$start->format('Y-m-d'), $start->modify('+1 month')->format('Y-m-d')];
        }
        if (!\checkdate($parts['month'], $parts['day'], $year)) {
            return null;
        }
        $start = new \DateTimeImmutable(\sprintf('%04d-%02d-%02d', $year, $parts['month'], $parts['day']));
        return [$start->format('Y-m-d'), $start->modify('+1 day')->format('Y-m-d')];
    }
}
