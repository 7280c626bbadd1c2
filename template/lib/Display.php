<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * A database value as the pages show it: booleans as a check mark, dates and numbers in the locale.
 *
 * With the record's row, a field whose 'href' names another 'field' links to that field's
 * value, and a 'tooltip' => ['field'] shows that field's value as the title.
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
        $tooltip = (string)($field['tooltip']['field'] ?? '');
        if ($tooltip !== '' && isset($row[$tooltip]) && (string)$row[$tooltip] !== '') {
            $shown = Html::tag('span', ['title' => (string)$row[$tooltip], 'class' => 'varnisto-tooltip'],
                self::html($shown));
        }
        return $shown;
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
                Upload::isBinary($field) ? ($field['upload']['nameField'] ?? null) : null] as $name) {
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
        if (CustomTag::appliesToView($field)) {
            return CustomTag::view($field, $value);
        }
        if ($value === null) {
            return '';
        }
        if (Choices::applies($field)) {
            return Choices::label($field, $value);
        }
        if (Upload::applies($field)) {
            return Upload::display($field, $value, $row);
        }
        if (Format::applies($field)) {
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
                return $locale->formatNumber($value, null, (bool)(int)$locale->setting('use_grouping'));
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

    /** A float without the binary noise of its last digits. */
    public static function number(float $value): string
    {
        // In the active language's locale (its decimal point), without grouping.
        return Language::current()->locale()->formatNumber($value);
    }
}
