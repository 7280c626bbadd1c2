<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/** A database value as the pages show it: booleans as a check mark, dates and numbers in the locale. */
final class Display
{
    public static function value(array $field, $value, Dialect $dialect)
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
            return Upload::display($field, $value);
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
