<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The summaries of a summary report's upper groups, of its page and of its grand total, from the
 * rows of its lowest groups, so that one grouped statement serves every level, in the database's
 * own arithmetic of its kind, as its own GROUP BY of the level shows them. The statement's windows
 * (windowColumns()) cost more than adding up here, so sums and counts add up and minimums and
 * maximums compare here as the database does: on SQLite whole numbers to a whole number and
 * floating-point numbers one after another, numbers before texts; on a server whole numbers and
 * decimals exactly, to the decimal's text at the widest scale of its terms that a server's SUM
 * gives. A server adds floating-point numbers in an order and to a text of its own: a field of
 * them on a server has its levels added up over a window per level. An average is the level's
 * sum over its count, never an average of averages, worked out here (rows()).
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
    /** Whether the database is SQLite (its numbers add as they are), else a server (its decimals add exactly). */
    private bool $sqlite;
    /** The columns of sums and counts, added up here. */
    private array $sums = [];
    /** The columns of minimums (true) and maximums (false), compared here: alias => whether a minimum. */
    private array $extremes = [];
    /** Each level's window columns: level => [column alias => window column alias]. */
    private array $windows = [];
    /** The group levels' column aliases. */
    private array $groupAliases = [];

    /**
     * $columns: alias => ['type' => sum|avg|min|max|count, 'float' => the field holds
     * floating-point numbers, and for avg 'sum' and 'count', the aliases of its parts];
     * $levels: level => depth, the levels to work out; $sqlite: the database is SQLite, else a
     * server.
     */
    public function __construct(SummaryGroups $groups, array $columns, array $levels, bool $sqlite)
    {
        $this->groups = $groups;
        $this->columns = $columns;
        $this->levels = $levels;
        $this->sqlite = $sqlite;
        for ($g = 0; $g < $groups->count(); $g++) {
            $this->groupAliases[$g] = SummaryGroups::alias($g);
        }
        $windowed = static fn(array $column) => !$sqlite && $column['float'];
        foreach ($columns as $alias => $column) {
            if ($windowed($column) || $column['type'] === 'avg') {
                continue;
            }
            if ($column['type'] === 'sum' || $column['type'] === 'count') {
                $this->sums[] = $alias;
            } else {
                $this->extremes[$alias] = $column['type'] === 'min';
            }
        }
        $n = 0;
        foreach ($levels as $level => $depth) {
            $this->windows[$level] = [];
            $index = 0;
            foreach ($columns as $alias => $column) {
                if ($windowed($column) && $column['type'] !== 'avg') {
                    $this->windows[$level][$alias] = 'varnisto_w' . $n . '_' . $index;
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
     * The columns the summaries' statement adds to each lowest group's row, named by the rows
     * of $derived (its lowest groups' columns): each level's sums and counts added up, minimums
     * and maximums compared, over the level's groups (a window partitioned by their values, or
     * all of the rows for the page and the grand total), for a server's floating-point numbers.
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
        $firsts = [];
        // Each column's totals by depth and group, added in place: a report adds thousands of rows.
        // SQLite's numbers as they are; a server's sums as units, their scale beside them (12.50 is
        // 1250 at scale 2), its minimums and maximums as [value, units, scale].
        $totals = [];
        $scales = [];
        foreach ($lowest as $i => $row) {
            $keysOfRow = $keys[$i] ?? $this->groups->pathKeys($row);
            foreach ($depths as $depth) {
                $firsts[$depth][$keysOfRow[$depth]] ??= $row;
            }
            $this->addRow($row, $keysOfRow, $depths, $totals, $scales);
        }
        $rows = [];
        foreach ($this->levels as $level => $depth) {
            foreach ($firsts[$depth] ?? [] as $key => $first) {
                $rows[$level][$key] = $this->levelRow($level, $depth, $levelAlias, $first, $totals, $scales,
                    (string)$key);
            }
        }
        return $rows;
    }

    /**
     * Adds a lowest row's sums and counts to its groups' totals at each depth and compares its
     * minimums and maximums with theirs ($keysOfRow: its path keys by depth).
     */
    private function addRow(array $row, array $keysOfRow, array $depths, array &$totals, array &$scales): void
    {
        $sqlite = $this->sqlite;
        foreach ($this->sums as $alias) {
            $value = $row[$alias] ?? null;
            if ($value === null) {
                continue;
            }
            if ($sqlite) {
                // SQLite's SUM and COUNT give whole numbers and floats.
                $value = \is_int($value) || \is_float($value) ? $value : (float)$value;
                foreach ($depths as $depth) {
                    $key = $keysOfRow[$depth];
                    if (isset($totals[$alias][$depth][$key])) {
                        $totals[$alias][$depth][$key] += $value;
                    } else {
                        $totals[$alias][$depth][$key] = $value;
                    }
                }
                continue;
            }
            // A count or a whole number comes as a PHP integer, the usual case: read without a call.
            [$units, $scale] = \is_int($value) ? [$value, 0] : self::units($value);
            foreach ($depths as $depth) {
                $key = $keysOfRow[$depth];
                if (!isset($totals[$alias][$depth][$key])) {
                    $totals[$alias][$depth][$key] = $units;
                    $scales[$alias][$depth][$key] = $scale;
                } elseif ($scales[$alias][$depth][$key] === $scale) {
                    $held = $totals[$alias][$depth][$key];
                    $sum = \is_int($held) && \is_int($units) ? $held + $units : null;
                    $totals[$alias][$depth][$key] = \is_int($sum) ? $sum : self::add($held, $units);
                } else {
                    [$totals[$alias][$depth][$key], $scales[$alias][$depth][$key]] =
                        self::plus([$totals[$alias][$depth][$key], $scales[$alias][$depth][$key]], [$units, $scale]);
                }
            }
        }
        foreach ($this->extremes as $alias => $least) {
            $value = $row[$alias] ?? null;
            if ($value === null) {
                continue;
            }
            $term = $sqlite ? [$value] : [$value, ...self::units($value)];
            foreach ($depths as $depth) {
                $key = $keysOfRow[$depth];
                $held = $totals[$alias][$depth][$key] ?? null;
                if ($held === null || ($least ? $this->order($term, $held) < 0 : $this->order($term, $held) > 0)) {
                    $totals[$alias][$depth][$key] = $term;
                }
            }
        }
    }

    /**
     * A level's row: its level, the group values of its first lowest row $first, and its
     * summaries: the window columns of $first, and the totals added up here of its $key at its
     * depth (a server's sums as their decimal's text); the averages from them.
     */
    private function levelRow(int $level, int $depth, string $levelAlias, array $first, array $totals,
        array $scales, string $key): array
    {
        $row = [$levelAlias => $level];
        foreach ($this->groupAliases as $g => $alias) {
            $row[$alias] = $g < $depth ? ($first[$alias] ?? null) : null;
        }
        foreach ($this->windows[$level] as $alias => $window) {
            $row[$alias] = $first[$window] ?? null;
        }
        foreach ($this->sums as $alias) {
            $total = $totals[$alias][$depth][$key] ?? null;
            $row[$alias] = $this->sqlite || $total === null ? $total
                : self::decimalText($total, $scales[$alias][$depth][$key]);
        }
        foreach ($this->extremes as $alias => $least) {
            $row[$alias] = $totals[$alias][$depth][$key][0] ?? null;
        }
        foreach ($this->columns as $alias => $column) {
            if ($column['type'] !== 'avg') {
                continue;
            }
            $sum = $totals[$column['sum']][$depth][$key] ?? null;
            $count = $totals[$column['count']][$depth][$key] ?? null;
            $row[$alias] = !$this->sqlite && \is_int($sum) && \is_int($count) && $count > 0
                // A server's decimal over its count, from its units (as averageOf() of its text).
                ? self::average(['d', $sum, $scales[$column['sum']][$depth][$key]], $count)
                : self::averageOf($row[$column['sum']] ?? null, $row[$column['count']] ?? null, $column['float']);
        }
        return $row;
    }

    /**
     * The order of two minimums' or maximums' terms (negative when $a is less): on SQLite numbers
     * before texts, texts by their bytes; a server's numbers exactly.
     */
    private function order(array $a, array $b): int
    {
        if (!$this->sqlite) {
            [$x, $y] = [$a[1], $b[1]];
            if ($a[2] !== $b[2]) {
                [$x, $y] = $a[2] < $b[2] ? [self::scaled($x, $b[2] - $a[2]), $y] : [$x, self::scaled($y, $a[2] - $b[2])];
            }
            return (\is_string($x) || \is_string($y)) && !\is_float($x) && !\is_float($y)
                ? WholeText::order((string)$x, (string)$y) : $x <=> $y;
        }
        [$a, $b] = [$a[0], $b[0]];
        $text = \is_string($a);
        if ($text !== \is_string($b)) {
            return $text ? 1 : -1;
        }
        return $text ? \strcmp($a, $b) <=> 0 : $a <=> $b;
    }

    /**
     * A server's whole number or decimal as [units, scale] (-12.50 is [-1250, 2]); a float of the
     * units where its digits do not fit a PHP integer.
     */
    private static function units($value): array
    {
        if (\is_int($value)) {
            return [$value, 0];
        }
        if (\is_string($value) && \strlen($value) <= 19 && \is_numeric($value) && \strpbrk($value, 'eE') === false) {
            // A server's own text of a decimal of at most 18 digits, the usual case, read in place.
            $dot = \strpos($value, '.');
            return $dot === false ? [(int)$value, 0] : [(int)\str_replace('.', '', $value), \strlen($value) - $dot - 1];
        }
        $units = \is_string($value) ? self::decimalUnits($value) : null;
        if ($units !== null) {
            return $units;
        }
        $term = self::term((string)$value, false);
        return $term[0] === 'd' ? [$term[1], $term[2]] : [$term[1], 0];
    }

    /** Two sums' [units, scale] added at the wider scale, exactly. */
    private static function plus(array $a, array $b): array
    {
        if ($a[1] !== $b[1]) {
            [$a, $b] = $a[1] < $b[1] ? [[self::scaled($a[0], $b[1] - $a[1]), $b[1]], $b]
                : [$a, [self::scaled($b[0], $a[1] - $b[1]), $a[1]]];
        }
        return [self::add($a[0], $b[0]), $a[1]];
    }

    /**
     * Whole numbers added exactly: a PHP integer while the sum fits one, else the sum's decimal
     * text ("-12" and 5 give -7). A float, which only a text the units could not be read from
     * gives, is added as a float.
     */
    private static function add($a, $b)
    {
        if (\is_float($a) || \is_float($b)) {
            return (float)$a + (float)$b;
        }
        if (\is_int($a) && \is_int($b)) {
            $sum = $a + $b;
            if (\is_int($sum)) {
                return $sum;
            }
        }
        return WholeText::sum((string)$a, (string)$b);
    }

    /** Units moved up by $places decimal places, exactly. */
    private static function scaled($units, int $places)
    {
        if (\is_float($units)) {
            return $units * 10 ** $places;
        }
        $limit = \intdiv(PHP_INT_MAX, 10 ** \min($places, 18));
        if (\is_int($units) && $places <= 18 && $units <= $limit && $units >= -$limit) {
            return $units * 10 ** $places;
        }
        return $units === 0 || $units === '0' ? 0 : $units . \str_repeat('0', $places);
    }

    /** Units at a scale as the decimal's text a server's SUM gives ("-12.50"). */
    private static function decimalText($units, int $scale): string
    {
        if (\is_float($units)) {
            // Units a text could not be read as: as near as a float comes.
            return \sprintf('%.' . $scale . 'F', $units / 10 ** $scale);
        }
        if ($scale === 0) {
            return (string)$units;
        }
        $text = (string)$units;
        $negative = $text[0] === '-';
        $digits = \str_pad($negative ? \substr($text, 1) : $text, $scale + 1, '0', STR_PAD_LEFT);
        return ($negative ? '-' : '') . \substr($digits, 0, -$scale) . '.' . \substr($digits, -$scale);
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
        $units = $float ? null : self::decimalUnits($text);
        if ($units !== null && \is_int($units[0])) {
            return ['d', $units[0], $units[1]];
        }
        return ['f', (float)$text];
    }

    /**
     * A decimal's text ("-0012.50") as [units, scale] ([-1250, 2]), the units as their text where
     * they have more digits than a PHP integer holds; null for a text of another form.
     */
    private static function decimalUnits(string $text): ?array
    {
        if (!\preg_match('/^(-?)(\d+)(?:\.(\d+))?$/', $text, $m)) {
            return null;
        }
        $digits = \ltrim($m[2] . ($m[3] ?? ''), '0');
        $units = \strlen($digits) <= 18 ? (int)$digits : $digits;
        if ($m[1] === '-' && $digits !== '') {
            $units = \is_int($units) ? -$units : '-' . $units;
        }
        return [$units, \strlen($m[3] ?? '')];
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
