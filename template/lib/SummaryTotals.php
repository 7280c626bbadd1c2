<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The summaries of a summary report's upper groups, of its page and of its grand total, from the
 * rows of its lowest groups, so that one grouped statement serves every level. Sums and counts
 * add up and minimums and maximums compare here, in the arithmetic of the database's own SUM,
 * MIN and MAX over the lowest rows: whole numbers and decimals exactly (a server's SUM of them is
 * a decimal's text at the widest scale of its terms, SQLite's a whole number), SQLite's
 * floating-point numbers one after another as SQLite adds them. A server adds floating-point
 * numbers in an order and to a text of its own, so a field of them on a server has its levels
 * added up by the statement itself over a window per level (windowColumns()). An average is the
 * level's sum over its count, never an average of averages.
 */
final class SummaryTotals
{
    /** Digits after the point of an average worked out from decimals (PostgreSQL gives 16 or more). */
    private const AVERAGE_DIGITS = 20;

    private SummaryGroups $groups;
    /** The summary columns: alias => [type, float, sum alias, count alias] (the aliases for avg). */
    private array $columns;
    /** The levels worked out: level => depth (the group levels it sums over). */
    private array $levels;
    /** The columns added up or compared here: alias => type (sum, count, min or max). */
    private array $added = [];
    /** Each level's window columns: level => [column alias => window column alias]. */
    private array $windows = [];
    /** The group levels' column aliases. */
    private array $groupAliases = [];
    /** Whether the database sums as SQLite does (whole numbers to whole numbers, floats in PHP's arithmetic). */
    private bool $native;

    /**
     * $columns: alias => ['type' => sum|avg|min|max|count, 'float' => the field holds
     * floating-point numbers, and for avg 'sum' and 'count', the aliases of its parts];
     * $levels: level => depth, the levels to work out; $native: the database is SQLite, whose SUM
     * of whole numbers is a whole number and of floating-point numbers their sum one after another.
     */
    public function __construct(SummaryGroups $groups, array $columns, array $levels, bool $native)
    {
        $this->groups = $groups;
        $this->columns = $columns;
        $this->levels = $levels;
        $this->native = $native;
        for ($g = 0; $g < $groups->count(); $g++) {
            $this->groupAliases[$g] = SummaryGroups::alias($g);
        }
        $n = 0;
        foreach ($levels as $level => $depth) {
            $this->windows[$level] = [];
            $index = 0;
            foreach ($columns as $alias => $column) {
                if ($column['type'] !== 'avg') {
                    if ($native || !$column['float']) {
                        $this->added[$alias] = $column['type'];
                    } else {
                        $this->windows[$level][$alias] = 'varnisto_w' . $n . '_' . $index;
                    }
                }
                $index++;
            }
            $n++;
        }
    }

    /**
     * Whether the summaries combine: Min and Max of a field that is no number compare by the
     * database's collation, which PHP cannot follow, so those levels keep a statement of their own.
     */
    public static function combines(array $summaries): bool
    {
        foreach ($summaries as $summary) {
            $number = \in_array($summary['field']['kind'] ?? 'text', ['int', 'float', 'decimal'], true);
            if (!$number && \array_intersect(['min', 'max'], $summary['types'])) {
                return false;
            }
        }
        return true;
    }

    /**
     * The columns the summaries' statement adds to each lowest group's row for the summaries of
     * floating-point numbers on a server, named by the rows of $derived (its lowest groups'
     * columns): each level's sums and counts added up, minimums and maximums compared, over the
     * level's groups (a window partitioned by their values, or all of the rows for the page and
     * the grand total). None where every summary adds up here.
     */
    public function windowColumns(string $derived): array
    {
        $parts = [];
        foreach ($this->levels as $level => $depth) {
            $partition = [];
            for ($g = 0; $g < $depth; $g++) {
                $partition[] = $derived . '.' . SummaryGroups::alias($g);
            }
            $over = ' OVER (' . ($partition ? 'PARTITION BY ' . \implode(', ', $partition) : '') . ')';
            foreach ($this->windows[$level] as $alias => $window) {
                $type = $this->columns[$alias]['type'];
                $function = $type === 'min' || $type === 'max' ? \strtoupper($type) : 'SUM';
                $parts[] = $function . '(' . $derived . '.' . $alias . ')' . $over . ' AS ' . $window;
            }
        }
        return $parts;
    }

    /**
     * The rows of the levels from the lowest groups' rows in report order, read with
     * windowColumns(): [level => [path key => row]], the groups in the order of their first
     * lowest group, each row with the level, its group values (those of its first lowest group)
     * and its summaries under the lowest rows' aliases. $keys: each lowest row's pathKeys(), when
     * worked out already.
     */
    public function rows(array $lowest, string $levelAlias, array $keys = []): array
    {
        // Levels of one depth (the page and the grand total of a report of one page) add up once.
        $depths = \array_unique($this->levels);
        $adds = \array_map(static fn(string $type) => $type === 'sum' || $type === 'count', $this->added);
        $native = $this->native;
        $firsts = [];
        $totals = [];
        foreach ($lowest as $i => $row) {
            $keysOfRow = $keys[$i] ?? $this->groups->pathKeys($row);
            $terms = $this->terms($row);
            foreach ($depths as $depth) {
                $key = $keysOfRow[$depth];
                if (!isset($totals[$depth][$key])) {
                    $firsts[$depth][$key] = $row;
                    $totals[$depth][$key] = $terms;
                    continue;
                }
                // Added in place, without a call a term: a report adds thousands of rows.
                $total = &$totals[$depth][$key];
                foreach ($terms as $alias => $term) {
                    $held = $total[$alias];
                    if ($term === null) {
                        continue;
                    } elseif ($held === null) {
                        $total[$alias] = $term;
                    } elseif (!$adds[$alias]) {
                        $total[$alias] = $this->extreme($alias, $held, $term);
                    } elseif ($native) {
                        $total[$alias] = $held + $term;
                    } elseif ($held[1] === $term[1]) {
                        $total[$alias][0] += $term[0];
                    } else {
                        $total[$alias] = self::plus($held, $term);
                    }
                }
                unset($total);
            }
        }
        $rows = [];
        foreach ($this->levels as $level => $depth) {
            foreach ($firsts[$depth] ?? [] as $key => $first) {
                $rows[$level][$key] = $this->levelRow($level, $depth, $levelAlias, $first, $totals[$depth][$key]);
            }
        }
        return $rows;
    }

    /**
     * A level's row: its level, the group values of its first lowest row $first, and its
     * summaries (the window columns of $first and the totals added up here).
     */
    private function levelRow(int $level, int $depth, string $levelAlias, array $first, array $total): array
    {
        $row = [$levelAlias => $level];
        foreach ($this->groupAliases as $g => $alias) {
            $row[$alias] = $g < $depth ? ($first[$alias] ?? null) : null;
        }
        foreach ($this->windows[$level] as $alias => $window) {
            $row[$alias] = $first[$window] ?? null;
        }
        return $this->withSummaries($row, $total);
    }

    /**
     * A lowest row's summaries that add up here: SQLite's numbers as they are, a server's whole
     * numbers and decimals as [units, scale] (12.50 is [1250, 2]; a float where the digits do not
     * fit), each minimum and maximum as [value, its units and scale].
     */
    private function terms(array $row): array
    {
        $terms = [];
        foreach ($this->added as $alias => $type) {
            $value = $row[$alias] ?? null;
            if ($value === null) {
                $terms[$alias] = null;
            } elseif ($type === 'min' || $type === 'max') {
                $terms[$alias] = [$value, $this->native ? null : self::units($value)];
            } elseif ($this->native) {
                $terms[$alias] = \is_int($value) || \is_float($value) ? $value : (float)$value;
            } else {
                $terms[$alias] = self::units($value);
            }
        }
        return $terms;
    }

    /** The lesser (Min) or the greater (Max) of a column's two terms. */
    private function extreme(string $alias, array $held, array $term): array
    {
        $order = $this->compare($term, $held);
        return ($this->added[$alias] === 'min' ? $order < 0 : $order > 0) ? $term : $held;
    }

    /** A group's row with the summaries added up here and its averages. */
    private function withSummaries(array $row, array $sum): array
    {
        foreach ($this->added as $alias => $type) {
            $term = $sum[$alias];
            if ($term === null || $this->native) {
                $row[$alias] = $type === 'min' || $type === 'max' ? ($term[0] ?? null) : $term;
            } else {
                $row[$alias] = $type === 'min' || $type === 'max' ? $term[0] : self::decimalText($term);
            }
        }
        foreach ($this->columns as $alias => $column) {
            if ($column['type'] !== 'avg') {
                continue;
            }
            $float = $column['float'];
            if (isset($this->added[$column['sum']]) && !$this->native) {
                $units = $sum[$column['sum']];
                $count = $sum[$column['count']];
                $row[$alias] = $units === null || $count === null || (int)$count[0] === 0 ? null
                    : self::average(\is_int($units[0]) ? ['d', $units[0], $units[1]] : ['f', $units[0] / 10 ** $units[1]],
                        (int)$count[0]);
                continue;
            }
            $row[$alias] = self::averageOf($row[$column['sum']] ?? null, $row[$column['count']] ?? null, $float);
        }
        return $row;
    }

    /**
     * A server's whole number or decimal as [units, scale] (-12.50 is [-1250, 2]); a float
     * where its digits do not fit a PHP integer.
     */
    private static function units($value): array
    {
        if (\is_int($value)) {
            return [$value, 0];
        }
        $text = (string)$value;
        // A server's own text of a decimal of at most 18 digits (the usual case), read without a pattern.
        $dot = \strpos($text, '.');
        $digits = $dot === false ? $text : \substr($text, 0, $dot) . \substr($text, $dot + 1);
        $start = \strncmp($digits, '-', 1) === 0 ? 1 : 0;
        if (\strlen($digits) - $start <= 18 && \ctype_digit(\substr($digits, $start))
            && ($dot === false || ($dot > $start && $dot < \strlen($text) - 1))) {
            return [(int)$digits, $dot === false ? 0 : \strlen($text) - $dot - 1];
        }
        $term = self::term($text, false);
        return $term[0] === 'd' ? [$term[1], $term[2]] : [$term[1], 0];
    }

    /** Two sums' [units, scale] added, at the wider scale; a float where the units do not fit. */
    private static function plus(array $a, array $b): array
    {
        if ($a[1] !== $b[1]) {
            [$a, $b] = $a[1] < $b[1] ? [[$a[0] * 10 ** ($b[1] - $a[1]), $b[1]], $b]
                : [$a, [$b[0] * 10 ** ($a[1] - $b[1]), $a[1]]];
        }
        return [$a[0] + $b[0], $a[1]];
    }

    /** The order of two minimums' or maximums' terms (negative when $a is less). */
    private function compare(array $a, array $b): int
    {
        if ($this->native) {
            // SQLite orders numbers before texts, and texts by their bytes.
            [$x, $y] = [$a[0], $b[0]];
            $xText = \is_string($x);
            if ($xText !== \is_string($y)) {
                return $xText ? 1 : -1;
            }
            return $xText ? \strcmp($x, $y) <=> 0 : $x <=> $y;
        }
        [$x, $y] = [$a[1], $b[1]];
        if ($x[1] !== $y[1]) {
            [$x, $y] = $x[1] < $y[1] ? [[$x[0] * 10 ** ($y[1] - $x[1]), $y[1]], $y]
                : [$x, [$y[0] * 10 ** ($x[1] - $y[1]), $x[1]]];
        }
        return $x[0] <=> $y[0];
    }

    /** [units, scale] as the decimal's text a server's SUM gives ("-12.50"). */
    private static function decimalText(array $units): string
    {
        [$number, $scale] = $units;
        if ($scale === 0 && \is_int($number)) {
            return (string)$number;
        }
        if (!\is_int($number)) {
            // Digits past a PHP integer's: as near as a float comes.
            return \sprintf('%.' . $scale . 'F', $number / 10 ** $scale);
        }
        $digits = \str_pad((string)\abs($number), $scale + 1, '0', STR_PAD_LEFT);
        $text = $scale > 0 ? \substr($digits, 0, -$scale) . '.' . \substr($digits, -$scale) : $digits;
        return ($number < 0 ? '-' : '') . $text;
    }

    /** The sum over the count, NULL over no values. */
    private static function averageOf($sum, $count, bool $float)
    {
        if ($sum === null || $count === null || (int)$count === 0) {
            return null;
        }
        return self::average(self::term($sum, $float), (int)$count);
    }

    /**
     * A sum as a number to divide: ['i', int], ['d', units, scale] for a decimal's text (12.50 is
     * 1250 at scale 2), or ['f', float] (a decimal whose digits do not fit a PHP integer too).
     */
    private static function term($value, bool $float): array
    {
        if (\is_int($value) || \is_bool($value)) {
            return $float ? ['f', (float)$value] : ['i', (int)$value];
        }
        if (\is_float($value)) {
            return ['f', $value];
        }
        $text = (string)$value;
        if (!$float && \ctype_digit($text) && \strlen(\ltrim($text, '0')) <= 18) {
            // A count or a whole number sent as text (the common case).
            return ['d', (int)$text, 0];
        }
        $dot = $float ? false : \strpos($text, '.');
        if ($dot !== false) {
            // A decimal's text of at most 18 digits (the common case), read without a pattern.
            $start = $text[0] === '-' ? 1 : 0;
            $digits = \substr($text, $start, $dot - $start) . \substr($text, $dot + 1);
            if ($dot > $start && $dot + 1 < \strlen($text) && \strlen($digits) <= 18 && \ctype_digit($digits)) {
                return ['d', $start === 1 ? -(int)$digits : (int)$digits, \strlen($text) - $dot - 1];
            }
        }
        if (!$float && \preg_match('/^(-?)(\d+)(?:\.(\d+))?$/', $text, $m)) {
            $digits = \ltrim($m[2] . ($m[3] ?? ''), '0');
            if (\strlen($digits) <= 18) {
                $units = (int)$digits;
                return ['d', $m[1] === '-' ? -$units : $units, \strlen($m[3] ?? '')];
            }
        }
        return ['f', (float)$text];
    }

    /**
     * A sum's term over a count above 0: a decimal as text of AVERAGE_DIGITS more digits, worked
     * out digit by digit, a whole number or a float as a float.
     */
    private static function average(array $sum, int $count)
    {
        if ($sum[0] !== 'd') {
            return (float)$sum[1] / $count;
        }
        $rest = \abs($sum[1]);
        $digits = (string)\intdiv($rest, $count);
        $rest %= $count;
        // Nine digits a step while the rest times 10^9 stays a whole number (the count is below 10^9).
        $step = $count < 1000000000 ? 9 : 1;
        $shift = 10 ** $step;
        $fraction = '';
        while (\strlen($fraction) < self::AVERAGE_DIGITS) {
            $rest *= $shift;
            $fraction .= \str_pad((string)\intdiv($rest, $count), $step, '0', STR_PAD_LEFT);
            $rest %= $count;
        }
        $fraction = \substr($fraction, 0, self::AVERAGE_DIGITS);
        // units / count, shifted by the decimal's scale.
        $all = \str_pad($digits . $fraction, self::AVERAGE_DIGITS + $sum[2] + 1, '0', STR_PAD_LEFT);
        $point = \strlen($all) - self::AVERAGE_DIGITS - $sum[2];
        return ($sum[1] < 0 ? '-' : '') . \substr($all, 0, $point) . '.' . \substr($all, $point);
    }
}
