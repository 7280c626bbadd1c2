<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The summaries of a summary report's upper groups, of its page and of its grand total, worked
 * out from the rows of its lowest groups, so that one grouped statement serves every level: sums
 * and counts add up, minimums and maximums compare, and an average is the sum of the lowest
 * groups over their count, never an average of averages. A sum keeps the form the database gives
 * its kind: whole numbers add as whole numbers, a decimal's text adds exactly at the widest scale
 * of its terms, floating-point numbers add with compensation (and come back as text when the
 * database sent text), so the page shows what the database's own GROUP BY of a level shows.
 * A decimal whose digits do not fit a PHP integer adds as a floating-point number.
 */
final class SummaryTotals
{
    /** Digits after the point of an average worked out from decimals (PostgreSQL gives 16 or more). */
    private const AVERAGE_DIGITS = 20;

    private SummaryGroups $groups;
    /** The summary columns: alias => [type, float, sum alias, count alias] (the aliases for avg). */
    private array $columns;
    /** The columns a lowest row gives a term of: alias => whether it adds up (sum, count) or compares (min, max). */
    private array $adds = [];

    /**
     * $columns: alias => ['type' => sum|avg|min|max|count, 'float' => the field holds
     * floating-point numbers, and for avg 'sum' and 'count', the aliases of its parts].
     */
    public function __construct(SummaryGroups $groups, array $columns)
    {
        $this->groups = $groups;
        $this->columns = $columns;
        foreach ($columns as $alias => $column) {
            if ($column['type'] !== 'avg') {
                $this->adds[$alias] = $column['type'] === 'sum' || $column['type'] === 'count';
            }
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
     * The rows of $levels (level => depth: the group levels it sums over) from the lowest groups'
     * rows in report order: [level => [path key => row]], the groups in the order of their first
     * lowest group, each row with the level, its group values (those of its first lowest group)
     * and its summaries under the lowest rows' aliases. $keys: each lowest row's pathKeys(), when
     * worked out already.
     */
    public function rows(array $lowest, array $levels, string $levelAlias, array $keys = []): array
    {
        $aliases = [];
        for ($g = 0; $g < $this->groups->count(); $g++) {
            $aliases[$g] = SummaryGroups::alias($g);
        }
        $sums = [];
        $rows = [];
        foreach ($lowest as $i => $row) {
            $keysOfRow = $keys[$i] ?? $this->groups->pathKeys($row);
            $terms = $this->terms($row);
            foreach ($levels as $level => $depth) {
                $key = $keysOfRow[$depth];
                if (!isset($rows[$level][$key])) {
                    $first = [$levelAlias => $level];
                    foreach ($aliases as $g => $alias) {
                        $first[$alias] = $g < $depth ? ($row[$alias] ?? null) : null;
                    }
                    $rows[$level][$key] = $first;
                    $sums[$level][$key] = $terms;
                    continue;
                }
                $sums[$level][$key] = $this->added($sums[$level][$key], $terms);
            }
        }
        foreach ($rows as $level => $groups) {
            foreach ($groups as $key => $row) {
                $rows[$level][$key] = $row + $this->values($sums[$level][$key]);
            }
        }
        return $rows;
    }

    /** A lowest row's summaries as terms: sums and counts parsed, minimums and maximums as given. */
    private function terms(array $row): array
    {
        $terms = [];
        foreach ($this->adds as $alias => $adds) {
            $value = $row[$alias] ?? null;
            if (!$adds || $value === null) {
                $terms[$alias] = $value;
            } elseif (\is_int($value) && !$this->columns[$alias]['float']) {
                // A count or a whole number sent as a number (the common case).
                $terms[$alias] = ['i', $value];
            } else {
                $terms[$alias] = self::term($value, $this->columns[$alias]['float']);
            }
        }
        return $terms;
    }

    /** The terms of two groups as those of one. */
    private function added(array $sum, array $terms): array
    {
        foreach ($terms as $alias => $term) {
            if ($term === null) {
                continue;
            }
            $held = $sum[$alias];
            if ($held === null) {
                $sum[$alias] = $term;
            } elseif ($this->adds[$alias]) {
                // Whole numbers, and decimals of one scale, add as they are while they fit (as plus()).
                if ($held[0] === $term[0] && $term[0] !== 'f' && ($term[0] === 'i' || $held[2] === $term[2])
                    && \is_int($added = $held[1] + $term[1])) {
                    $held[1] = $added;
                    $sum[$alias] = $held;
                } else {
                    $sum[$alias] = self::plus($held, $term);
                }
            } else {
                $column = $this->columns[$alias];
                $order = self::compare($term, $held, $column['float']);
                if ($column['type'] === 'min' ? $order < 0 : $order > 0) {
                    $sum[$alias] = $term;
                }
            }
        }
        return $sum;
    }

    /** The summaries of a group's terms under their aliases. */
    private function values(array $sum): array
    {
        $values = [];
        foreach ($this->columns as $alias => $column) {
            if ($column['type'] === 'avg') {
                $values[$alias] = self::average($sum[$column['sum']], $sum[$column['count']]);
            } elseif ($column['type'] === 'sum' || $column['type'] === 'count') {
                $values[$alias] = self::value($sum[$alias]);
            } else {
                $values[$alias] = $sum[$alias];
            }
        }
        return $values;
    }

    /**
     * A number as a term of a sum: ['i', int], ['d', units, scale] for a decimal's text (12.50 is
     * 1250 at scale 2), or ['f', sum, compensation, sent as text].
     */
    private static function term($value, bool $float): array
    {
        if (\is_int($value) || \is_bool($value)) {
            return $float ? ['f', (float)$value, 0.0, false] : ['i', (int)$value];
        }
        if (\is_float($value)) {
            return ['f', $value, 0.0, false];
        }
        $text = (string)$value;
        if (!$float && \ctype_digit($text) && \strlen(\ltrim($text, '0')) <= 18) {
            // A count or a whole number sent as text (the common case).
            return ['d', (int)$text, 0];
        }
        if (!$float && \preg_match('/^(-?)(\d+)(?:\.(\d+))?$/', $text, $m)) {
            $digits = \ltrim($m[2] . ($m[3] ?? ''), '0');
            if (\strlen($digits) <= 18) {
                $units = (int)$digits;
                return ['d', $m[1] === '-' ? -$units : $units, \strlen($m[3] ?? '')];
            }
        }
        return ['f', (float)$text, 0.0, true];
    }

    /** Two terms of a sum added: exactly while the digits fit, else as floating-point numbers. */
    private static function plus(array $a, array $b): array
    {
        if ($a[0] === 'f' && $b[0] === 'f') {
            // As below, without the conversions (a report of floating-point sums adds thousands).
            $sum = $a[1] + $b[1];
            $lost = \abs($a[1]) >= \abs($b[1]) ? ($a[1] - $sum) + $b[1] : ($b[1] - $sum) + $a[1];
            return ['f', $sum, $a[2] + $b[2] + $lost, $a[3] || $b[3]];
        }
        if ($a[0] === 'i' && $b[0] === 'i') {
            $sum = $a[1] + $b[1];
            if (\is_int($sum)) {
                return ['i', $sum];
            }
        } elseif ($a[0] === 'd' && $b[0] === 'd' && $a[2] === $b[2]) {
            // Decimals of one scale add as they are.
            $sum = $a[1] + $b[1];
            if (\is_int($sum)) {
                return ['d', $sum, $a[2]];
            }
        } elseif ($a[0] !== 'f' && $b[0] !== 'f') {
            [$x, $y, $scale] = self::aligned($a, $b);
            $sum = $x + $y;
            if (\is_int($x) && \is_int($y) && \is_int($sum)) {
                return ['d', $sum, $scale];
            }
        }
        // Neumaier's compensated sum: the low-order bits each addition drops are kept apart.
        $a = self::floating($a);
        $b = self::floating($b);
        $sum = $a[1] + $b[1];
        $lost = \abs($a[1]) >= \abs($b[1]) ? ($a[1] - $sum) + $b[1] : ($b[1] - $sum) + $a[1];
        return ['f', $sum, $a[2] + $b[2] + $lost, $a[3] || $b[3]];
    }

    /** Two exact terms as units of one scale (a float where the units do not fit). */
    private static function aligned(array $a, array $b): array
    {
        $scale = \max($a[0] === 'd' ? $a[2] : 0, $b[0] === 'd' ? $b[2] : 0);
        $units = static fn(array $t) => $t[1] * 10 ** ($scale - ($t[0] === 'd' ? $t[2] : 0));
        return [$units($a), $units($b), $scale];
    }

    private static function floating(array $term): array
    {
        if ($term[0] === 'f') {
            return $term;
        }
        $value = $term[0] === 'd' ? $term[1] / 10 ** $term[2] : (float)$term[1];
        return ['f', (float)$value, 0.0, $term[0] === 'd'];
    }

    /** A minimum's or maximum's order of two values (negative when $a is less). */
    private static function compare($a, $b, bool $float): int
    {
        $x = self::term($a, $float);
        $y = self::term($b, $float);
        if ($x[0] !== 'f' && $y[0] !== 'f') {
            [$u, $v] = self::aligned($x, $y);
            if (\is_int($u) && \is_int($v)) {
                return $u <=> $v;
            }
        }
        return self::floating($x)[1] <=> self::floating($y)[1];
    }

    /** A sum's term as the database gives such a number. */
    private static function value(?array $term)
    {
        if ($term === null) {
            return null;
        }
        switch ($term[0]) {
            case 'i':
                return $term[1];
            case 'd':
                return self::decimalText($term[1], $term[2]);
        }
        $sum = $term[1] + $term[2];
        return $term[3] ? self::shortest($sum) : $sum;
    }

    /** A float as the shortest text that reads back as the same float, as PostgreSQL prints one. */
    private static function shortest(float $value): string
    {
        for ($digits = 15; $digits < 17; $digits++) {
            $text = \sprintf('%.' . $digits . 'G', $value);
            if ((float)$text === $value) {
                return $text;
            }
        }
        return \sprintf('%.17G', $value);
    }

    private static function decimalText(int $units, int $scale): string
    {
        $digits = \str_pad((string)\abs($units), $scale + 1, '0', STR_PAD_LEFT);
        $text = $scale > 0 ? \substr($digits, 0, -$scale) . '.' . \substr($digits, -$scale) : $digits;
        return ($units < 0 ? '-' : '') . $text;
    }

    /**
     * The sum over the count, NULL over no values: a decimal as text of AVERAGE_DIGITS more
     * digits, worked out digit by digit, a whole number or a float as a float.
     */
    private static function average(?array $sum, ?array $count)
    {
        $count = self::value($count);
        if ($sum === null || $count === null || (int)$count === 0) {
            return null;
        }
        $count = (int)$count;
        if ($sum[0] !== 'd') {
            $sum = self::floating($sum);
            return ($sum[1] + $sum[2]) / $count;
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
