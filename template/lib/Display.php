<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * A database value as the pages show it: booleans as a check mark, dates and numbers in the locale.
 *
 * With the record's row, a field whose 'href' names another 'field' links to that field's
 * value, and a 'tooltip' => ['field', 'width'] shows that field's value as the title, in lines
 * of about that many pixels. The View Tag's custom attributes ('viewAttributes', and
 * 'upload' 'picture' 'attributes' of a picture) are the project's attribute text.
 */
final class Display
{
    public static function value(array $field, $value, Dialect $dialect, array $row = [])
    {
        $shown = self::plain(self::withoutOtherHref($field), $value, $dialect, $row);
        $href = $field['href'] ?? null;
        if (\is_array($href) && isset($href['field']) && $value !== null) {
            $address = $row[(string)$href['field']] ?? null;
            if ($address !== null && $address !== '') {
                $shown = Format::link($href, (string)$address, self::html($shown));
            }
        }
        $attributes = Html::parseAttributes((string)($field['viewAttributes'] ?? ''));
        if ($attributes && $value !== null) {
            $shown = Html::tag('span', $attributes, self::html($shown));
        }
        $tooltip = (string)($field['tooltip']['field'] ?? '');
        if ($tooltip !== '' && isset($row[$tooltip]) && (string)$row[$tooltip] !== '') {
            $title = self::wrapped((string)$row[$tooltip], (int)($field['tooltip']['width'] ?? 0));
            $shown = Html::tag('span', ['title' => $title, 'class' => 'varnisto-tooltip'], self::html($shown));
        }
        return $shown;
    }

    /** The kinds that value() formats; every other kind shows its text as it is. */
    private const FORMATTED_KINDS = ['bool' => true, 'date' => true, 'datetime' => true, 'time' => true,
        'float' => true, 'decimal' => true];

    /**
     * value() of one field as a function of the value alone, for a field without a view tag,
     * choices, upload, format, link, custom attributes or tooltip whose kind shows its text or
     * its number; null for any other field. A list works it out once a field instead of
     * going through every display rule once a cell.
     */
    public static function simple(array $field): ?\Closure
    {
        return self::simpleOf($field, self::simplyShown($field));
    }

    /** simple() and showsOwnText() of each field, by the field's key, worked out in one pass. */
    public static function simpleAndOwnText(array $fields): array
    {
        $simple = [];
        $ownText = [];
        foreach ($fields as $i => $field) {
            $shows = self::simplyShown($field);
            $simple[$i] = self::simpleOf($field, $shows);
            $ownText[$i] = $shows === 'text';
        }
        return [$simple, $ownText];
    }

    /** simple() of a field that simplyShown() shows as $shows. */
    private static function simpleOf(array $field, ?string $shows): ?\Closure
    {
        if ($shows === 'number') {
            $locale = Language::current()->locale();
            $scale = (int)($field['scale'] ?? 0);
            $grouping = (bool)(int)$locale->setting('use_grouping');
            $number = $locale->numberWriter($grouping);
            if ($scale <= 0) {
                return static fn($value): string => $value === null ? '' : $number($value);
            }
            // A database's own text of a decimal (digits, the point, the column's digits after
            // it) that needs no grouping is the number's text but for the point.
            $point = $locale->setting('decimal_point');
            $separator = $grouping ? $locale->setting('thousands_sep') : '';
            $ungrouped = $separator !== '' ? 3 : PHP_INT_MAX;
            return static function ($value) use ($number, $scale, $point, $separator, $ungrouped): string {
                // A number of the database's own type (SQLite gives floats and integers) that
                // has no more digits than the column's is number_format()'s text of it; a
                // negative one keeps the locale's minus sign, and a huge one its digits.
                if ((\is_float($value) || \is_int($value)) && $value >= 0 && $value < 1e15
                    && \round($value, $scale) == $value) {
                    return \number_format($value, $scale, $point, $separator);
                }
                if (\is_string($value) && ($dot = \strpos($value, '.')) !== false && $dot <= $ungrouped
                    && \strlen($value) === $dot + 1 + $scale && \ctype_digit(\substr($value, 0, $dot))
                    && \ctype_digit(\substr($value, $dot + 1))) {
                    return $point === '.' ? $value : \substr($value, 0, $dot) . $point . \substr($value, $dot + 1);
                }
                return $value === null ? '' : $number(self::withScale($value, $scale));
            };
        }
        if ($shows === null) {
            return null;
        }
        return static fn($value): string => $value === null ? ''
            : (\is_float($value) ? self::number($value) : (string)$value);
    }

    /**
     * Whether simple() of the field gives a text or an integer value back as its own text: a
     * page may then print such a value without the call.
     */
    public static function showsOwnText(array $field): bool
    {
        return self::simplyShown($field) === 'text';
    }

    /** What simple() makes of the field: 'number', 'text', or null for the full rules. */
    private static function simplyShown(array $field): ?string
    {
        if (isset($field['viewTemplate']) || isset($field['choices']) || isset($field['upload'])
            || isset($field['format']) || isset($field['href']) || (string)($field['viewAttributes'] ?? '') !== ''
            || (string)($field['tooltip']['field'] ?? '') !== '') {
            return null;
        }
        $kind = (string)($field['kind'] ?? 'text');
        if ($kind === 'float' || $kind === 'decimal') {
            return 'number';
        }
        return isset(self::FORMATTED_KINDS[$kind]) ? null : 'text';
    }

    /** Average width of a character of a browser's tooltip, in pixels. */
    private const TOOLTIP_CHARACTER_WIDTH = 7;

    /**
     * A tooltip's text broken into lines of about $width pixels: a title is the browser's own
     * tooltip, which takes no width from the page but keeps the line breaks of its text.
     */
    public static function wrapped(string $text, int $width): string
    {
        $columns = \intdiv($width, self::TOOLTIP_CHARACTER_WIDTH);
        if ($width <= 0 || $columns < 1) {
            return $text;
        }
        $lines = [];
        foreach (\preg_split('/\r\n|\n|\r/', $text) as $paragraph) {
            $line = '';
            foreach (\preg_split('/ +/', $paragraph) as $word) {
                while (\mb_strlen($word) > $columns) {
                    if ($line !== '') {
                        $lines[] = $line;
                        $line = '';
                    }
                    $lines[] = \mb_substr($word, 0, $columns);
                    $word = \mb_substr($word, $columns);
                }
                if ($line !== '' && \mb_strlen($line) + 1 + \mb_strlen($word) > $columns) {
                    $lines[] = $line;
                    $line = $word;
                } else {
                    $line = $line === '' ? $word : $line . ' ' . $word;
                }
            }
            $lines[] = $line;
        }
        return \implode("\n", $lines);
    }

    /** A picture's IMG with the custom attributes of its View Tag (a custom class joins its own). */
    private static function withPictureAttributes(array $field, $shown)
    {
        $custom = Html::parseAttributes((string)($field['upload']['picture']['attributes'] ?? ''));
        if (!$custom || !$shown instanceof SafeHtml || !\preg_match('/<img\b[^>]*>/', (string)$shown, $m)) {
            return $shown;
        }
        $img = $m[0];
        if (isset($custom['class']) && \is_string($custom['class'])) {
            $img = (string)\preg_replace('/\bclass="/', 'class="' . Html::e($custom['class']) . ' ', $img, 1, $count);
            if ($count > 0) {
                unset($custom['class']);
            }
        }
        \preg_match_all('/\s([a-z_:][a-z0-9_:.-]*)(?==|\s|>)/i', $img, $names);
        $custom = \array_diff_key($custom, \array_flip(\array_map('strtolower', $names[1])));
        $img = \substr($img, 0, 4) . Html::attributes($custom) . \substr($img, 4);
        return new SafeHtml(\substr_replace((string)$shown, $img, \strpos((string)$shown, $m[0]), \strlen($m[0])));
    }

    /**
     * The fields a page must read besides the shown ones for their links, tooltips and file
     * names: those named by 'href', 'tooltip' and a binary upload's 'nameField', in the
     * table's order.
     */
    public static function referencedFields(Table $table, array $shown): array
    {
        $names = [];
        foreach ($shown as $field) {
            foreach ([$field['href']['field'] ?? null, $field['tooltip']['field'] ?? null,
                isset($field['upload']) && Upload::isBinary($field) ? ($field['upload']['nameField'] ?? null) : null] as $name) {
                if (\is_string($name) && $name !== '') {
                    $names[$name] = true;
                }
            }
        }
        return $names ? $table->fields(static fn(array $f) => isset($names[(string)$f['name']])) : [];
    }

    private static function withoutOtherHref(array $field): array
    {
        if (isset($field['href']['field'])) {
            unset($field['href']);
        }
        return $field;
    }

    private static function html($shown): SafeHtml
    {
        return $shown instanceof SafeHtml ? $shown : new SafeHtml(Html::e((string)$shown));
    }

    private static function plain(array $field, $value, Dialect $dialect, array $row)
    {
        // Each rule's module is asked (and loaded) only for a field that has its key.
        if (isset($field['viewTemplate']) && CustomTag::appliesToView($field)) {
            return CustomTag::view($field, $value);
        }
        if ($value === null) {
            return '';
        }
        if (isset($field['choices']) && Choices::applies($field)) {
            return Choices::label($field, $value);
        }
        if (isset($field['upload']) && Upload::applies($field)) {
            return self::withPictureAttributes($field, Upload::display($field, $value, $row));
        }
        if ((isset($field['format']) || isset($field['href'])) && Format::applies($field)) {
            return Format::value($field, $value);
        }
        switch ($field['kind'] ?? 'text') {
            case 'bool':
                $on = $dialect->readBool($value);
                return Html::tag('input', ['type' => 'checkbox', 'disabled' => true, 'checked' => $on,
                    'class' => 'varnisto-bool',
                    'aria-label' => Language::current()->phrase($on ? 'Yes' : 'No')]);
            case 'date':
                return Language::current()->locale()->formatDate(self::date((string)$value));
            case 'datetime':
                return Language::current()->locale()->formatDateTime(self::dateTime((string)$value));
            case 'time':
                return Language::current()->locale()->formatTime(self::time((string)$value));
            case 'float':
            case 'decimal':
                $locale = Language::current()->locale();
                return $locale->formatNumber(self::withScale($value, (int)($field['scale'] ?? 0)), null,
                    (bool)(int)$locale->setting('use_grouping'));
        }
        return \is_float($value) ? self::number($value) : (string)$value;
    }

    /** '1996-07-04 00:00:00' and '1996-07-04T00:00:00' show as '1996-07-04'. */
    public static function date(string $text): string
    {
        return \preg_match('/^(\d{4}-\d{2}-\d{2})([ T]00:00(:00(\.0+)?)?)?$/', $text, $m) ? $m[1] : $text;
    }

    /** Without the 'T', fractions of a second, or a midnight time of a plain date. */
    public static function dateTime(string $text): string
    {
        if (\preg_match('/^(\d{4}-\d{2}-\d{2})[ T](\d{2}:\d{2}(:\d{2})?)(\.\d+)?(.*)$/', $text, $m)) {
            return $m[1] . ' ' . $m[2] . $m[5];
        }
        return $text;
    }

    public static function time(string $text): string
    {
        return \preg_match('/^(\d{2}:\d{2}(:\d{2})?)(\.\d+)?$/', $text, $m) ? $m[1] : $text;
    }

    /**
     * A decimal with the digits after the point its column declares ("3.5" of a DECIMAL(10,2)
     * is "3.50" on every database, though SQLite keeps it as a float); more digits than that
     * (a float's noise) are rounded. Other values stay as they are.
     */
    public static function withScale($value, int $scale)
    {
        if ($scale <= 0 || \is_bool($value)) {
            return $value;
        }
        $text = \is_float($value) ? \rtrim(\rtrim(\sprintf('%.10F', $value), '0'), '.') : (string)$value;
        // Digits with a point, the usual value, are taken apart without the pattern.
        $dot = \strpos($text, '.');
        $whole = $dot === false ? $text : \substr($text, 0, $dot);
        $fraction = $dot === false ? '' : \substr($text, $dot + 1);
        if (!\ctype_digit(\strncmp($whole, '-', 1) === 0 ? \substr($whole, 1) : $whole)
            || ($fraction !== '' && !\ctype_digit($fraction))) {
            if (!\preg_match('/^(-?\d+)(?:\.(\d*))?$/', $text, $m)) {
                return $value;
            }
            [$whole, $fraction] = [$m[1], $m[2] ?? ''];
        }
        if (\strlen($fraction) > $scale) {
            return \number_format((float)$text, $scale, '.', '');
        }
        return $whole . '.' . \str_pad($fraction, $scale, '0');
    }

    /** A float without the binary noise of its last digits. */
    public static function number(float $value): string
    {
        // In the active language's locale (its decimal point), without grouping.
        return Language::current()->locale()->formatNumber($value);
    }
}
