<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The view formats of a field: numbers, currency, percent, named date formats, string
 * functions, line breaks, bold, italic and alignment, and hyperlinks.
 *
 * A field's description holds 'format' => ['kind' => 'Number'|'Currency'|'Percent'|'Date/Time'|
 * 'String', 'digits', 'leadingDigit', 'parentheses', 'groupDigits' (-1 on, 0 off, -2 the
 * default), 'dateFormat' (a named format's key), 'function', 'userFunction' (the name is the
 * project's own), 'replaceCrLf', 'memoMaxLength', 'bold', 'italic', 'align'] and 'href' =>
 * ['target', 'prefix', 'suffix', 'attributes' (the link's custom attribute text), 'original'
 * (the address is the stored value, not the shown one)] when the value is a link.
 */
final class Format
{
    /** The options' defaults where the field says -2 and the locale has no setting for it. */
    public const DEFAULTS = ['digits' => 2, 'leadingDigit' => true, 'parentheses' => false, 'groupDigits' => true,
        'currency' => '$', 'decimalPoint' => '.', 'thousands' => ','];

    /** The named date formats by key, as PHP date formats. */
    public const DATE_FORMATS = [
        0 => 'Y-m-d H:i:s', 1 => 'Y-m-d H:i:s', 2 => 'Y-m-d', 3 => 'g:i:s A', 4 => 'H:i:s',
        5 => 'Y/m/d', 6 => 'm/d/Y', 7 => 'd/m/Y', 8 => 'Y-m-d H:i:s',
        9 => 'Y/m/d H:i:s', 10 => 'm/d/Y H:i:s', 11 => 'd/m/Y H:i:s',
        12 => 'y/m/d', 13 => 'm/d/y', 14 => 'd/m/y',
        15 => 'y/m/d H:i:s', 16 => 'm/d/y H:i:s', 17 => 'd/m/y H:i:s',
        109 => 'Y/m/d H:i', 110 => 'm/d/Y H:i', 111 => 'd/m/Y H:i',
        115 => 'y/m/d H:i', 116 => 'm/d/y H:i', 117 => 'd/m/y H:i',
    ];

    /** The string functions a stored value may go through; any other name is never called. */
    public const STRING_FUNCTIONS = ['strtoupper', 'strtolower', 'htmlentities', 'html_entity_decode',
        'htmlspecialchars', 'htmlspecialchars_decode', 'urlencode', 'urldecode', 'rawurlencode',
        'rawurldecode', 'trim', 'ltrim', 'rtrim', 'ucfirst', 'lcfirst', 'ucwords'];

    /** The schemes a link may have: those of the Prefix list. */
    public const LINK_SCHEMES = ['https', 'http', 'mailto', 'ftps', 'ftp', 'file', 'news'];

    public static function applies(array $field): bool
    {
        return (isset($field['format']) && \is_array($field['format'])) || isset($field['href']);
    }

    /** The value as the page shows it, escaped. */
    public static function value(array $field, $value, bool $listPage = false): SafeHtml
    {
        $format = $field['format'] ?? [];
        $text = self::text($format, $value, $listPage);
        $html = Html::e($text);
        if (!empty($format['replaceCrLf'])) {
            $html = \str_replace(["\r\n", "\n", "\r"], '<br>', $html);
        }
        $shown = new SafeHtml($html);
        if (isset($field['href']) && \is_array($field['href'])) {
            // The address is the shown value (as the format writes it) unless the field asks for the stored one.
            $address = !empty($field['href']['original']) ? (string)$value : self::text($format, $value);
            $shown = self::link($field['href'], $address, $shown);
        }
        $classes = [];
        if (!empty($format['bold'])) {
            $classes[] = 'font-weight-bold';
        }
        if (!empty($format['italic'])) {
            $classes[] = 'font-italic';
        }
        if (\in_array($format['align'] ?? '', ['left', 'center', 'right', 'justify'], true)) {
            $classes[] = 'text-' . $format['align'];
        }
        return $classes ? Html::tag('span', ['class' => \implode(' ', $classes)], $shown) : $shown;
    }

    /** The formatted text before escaping. */
    public static function text(array $format, $value, bool $listPage = false): string
    {
        $text = (string)$value;
        switch ($format['kind'] ?? '') {
            case 'Number':
            case 'Currency':
            case 'Percent':
                if (\is_numeric($value)) {
                    $text = self::number((float)$value, (string)$format['kind'], $format);
                }
                break;
            case 'Date/Time':
                $text = self::date($text, (int)($format['dateFormat'] ?? 0));
                break;
            case 'String':
                $text = self::stringFunction($format, $text);
                break;
        }
        $max = (int)($format['memoMaxLength'] ?? 0);
        if ($listPage && $max > 0 && \mb_strlen($text) > $max) {
            $text = \mb_substr($text, 0, $max) . '...';
        }
        return $text;
    }

    /**
     * Number, Currency or Percent in the active language's locale: its decimal point, thousands
     * separator, currency symbol and pattern, percent symbol and negative sign; a field option
     * left at -2 takes the locale's digits and grouping. Without a locale the amounts read as
     * in en-US.
     */
    public static function number(float $value, string $kind, array $format, ?Locale $locale = null): string
    {
        $symbols = self::symbols($locale ?? Language::current()->locale());
        $digits = (int)($format['digits'] ?? -2);
        if ($digits < 0) {
            $digits = $kind === 'Currency' ? $symbols['currencyDigits'] : $symbols['digits'];
        }
        $shown = $kind === 'Percent' ? $value * 100 : $value;
        $rounded = \number_format(\abs($shown), $digits, '.', '');
        [$whole, $fraction] = \array_pad(\explode('.', $rounded, 2), 2, '');
        if (self::option($format, 'groupDigits', $symbols['grouping']) && $symbols['thousands'] !== '') {
            $whole = \strrev(\implode(\strrev($symbols['thousands']), \str_split(\strrev($whole), 3)));
        }
        if ($whole === '0' && $fraction !== ''
            && !self::option($format, 'leadingDigit', self::DEFAULTS['leadingDigit'])) {
            $whole = '';
        }
        $text = $whole . ($fraction !== '' ? $symbols['decimalPoint'] . $fraction : '');
        if ($kind === 'Currency') {
            $text = \strtr($symbols['currencyFormat'], ['%s' => $symbols['currency'], '%n' => $text]);
        } elseif ($kind === 'Percent') {
            $text .= $symbols['percent'];
        }
        if ($shown < 0 && \trim($rounded, '0.') !== '') {
            $text = self::option($format, 'parentheses', self::DEFAULTS['parentheses'])
                ? '(' . $text . ')' : $symbols['negative'] . $text;
        }
        return $text;
    }

    private static function option(array $format, string $name, bool $default): bool
    {
        $value = (int)($format[$name] ?? -2);
        return $value === -2 ? $default : $value !== 0;
    }

    /** The locale's marks for amounts, each the Format default where the locale gives none. */
    private static function symbols(Locale $locale): array
    {
        $given = static fn(string $key, string $default): string => $locale->given($key) ?? $default;
        return [
            'decimalPoint' => $given('decimal_point', self::DEFAULTS['decimalPoint']),
            'thousands' => $given('thousands_sep', self::DEFAULTS['thousands']),
            'currency' => $given('currency_symbol', self::DEFAULTS['currency']),
            'currencyFormat' => $given('currency_format', '%s%n'),
            'percent' => $given('percent_symbol', '%'),
            'negative' => $given('negative_sign', '-'),
            'digits' => (int)$given('decimals', (string)self::DEFAULTS['digits']),
            'currencyDigits' => (int)$given('currency_decimals', (string)self::DEFAULTS['digits']),
            'grouping' => (bool)(int)$given('use_grouping', self::DEFAULTS['groupDigits'] ? '1' : '0'),
        ];
    }

    /** The named formats that follow the locale: Default, DateTime, Date, Time (and the unnamed key 8). */
    private const LOCALE_DATE_FORMATS = [0 => 'default', 1 => 'datetime', 2 => 'date', 4 => 'time', 8 => 'default'];

    /**
     * A stored date or date-time in a named format; a text that is no date stays as it is.
     * Default, DateTime, Date and Time write the active language's date and time formats; Default
     * leaves out a time that is midnight or missing.
     */
    public static function date(string $text, int $key, ?Locale $locale = null): string
    {
        if (\trim($text) === '') {
            return $text;
        }
        try {
            $date = new \DateTimeImmutable(\str_replace('T', ' ', $text));
        } catch (\Exception $e) {
            return $text;
        }
        $named = self::LOCALE_DATE_FORMATS[$key] ?? (isset(self::DATE_FORMATS[$key]) ? null : 'default');
        if ($named === null) {
            return $date->format(self::DATE_FORMATS[$key]);
        }
        $locale ??= Language::current()->locale();
        $withTime = $named === 'datetime' || ($named === 'default' && $date->format('H:i:s') !== '00:00:00');
        switch ($named) {
            case 'date':
                return $locale->formatDate($date->format('Y-m-d'));
            case 'time':
                return $locale->formatTime($date->format('H:i:s'));
        }
        return $withTime ? $locale->formatDateTime($date->format('Y-m-d H:i:s'))
            : $locale->formatDate($date->format('Y-m-d'));
    }

    private static function stringFunction(array $format, string $text): string
    {
        $name = (string)($format['function'] ?? '');
        if ($name === '') {
            return $text;
        }
        $allowed = \in_array($name, self::STRING_FUNCTIONS, true)
            || (!empty($format['userFunction']) && \preg_match('/^[A-Za-z_][A-Za-z0-9_]*$/', $name));
        return $allowed && \function_exists($name) ? (string)$name($text) : $text;
    }

    /**
     * The shown value as a link to prefix + address + suffix, when that address has one of the
     * schemes of the Prefix list; anything else ("javascript:", "data:", a relative address)
     * is shown as text.
     */
    public static function link(array $href, string $address, SafeHtml $shown): SafeHtml
    {
        $url = (string)($href['prefix'] ?? '') . $address . (string)($href['suffix'] ?? '');
        if (!self::hasLinkScheme($url)) {
            return $shown;
        }
        $attributes = ['href' => $url];
        $target = (string)($href['target'] ?? '');
        if (\in_array($target, ['_top', '_parent', '_self', '_blank'], true)) {
            $attributes['target'] = $target;
            if ($target === '_blank') {
                $attributes['rel'] = 'noopener';
            }
        }
        $custom = Html::parseAttributes((string)($href['attributes'] ?? ''));
        if (isset($attributes['rel'])) {
            unset($custom['rel'], $custom['target']);
        }
        return Html::tag('a', Html::withCustom($attributes, $custom), $shown);
    }

    public static function hasLinkScheme(string $url): bool
    {
        if (!\preg_match('/^([A-Za-z][A-Za-z0-9+.-]*):/', \trim($url), $match)) {
            return false;
        }
        return \in_array(\strtolower($match[1]), self::LINK_SCHEMES, true) && $url === \trim($url)
            && !\preg_match('/[\x00-\x20]/', $url);
    }
}
