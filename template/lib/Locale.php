<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * How the active language shows and reads numbers, amounts, dates and times: the locale
 * settings of meta/locale/<id>.php (the keys of the locale definition: decimal_point,
 * thousands_sep, decimals, negative_sign, currency_symbol, currency_format, date_format,
 * time_format, …). Numbers travel as their canonical text ("-1234.5") so that decimals keep
 * every digit the database gave.
 */
final class Locale
{
    private array $settings;
    private array $own;

    public function __construct(array $settings)
    {
        $this->own = $settings;
        $this->settings = $settings + self::NEUTRAL;
    }

    /** The locale of a page that has none: plain numbers with a full stop, ISO dates. */
    private const NEUTRAL = [
        'decimal_point' => '.', 'thousands_sep' => '', 'decimals' => 2, 'negative_sign' => '-',
        'currency_symbol' => '', 'currency_decimals' => 2, 'currency_format' => '%s%n',
        'date_format' => 'Y-m-d', 'time_format' => 'H:i:s', 'use_grouping' => 0,
    ];

    public static function neutral(): self
    {
        return new self([]);
    }

    public function setting(string $key): string
    {
        $value = $this->settings[$key] ?? '';
        return \is_scalar($value) ? (string)$value : '';
    }

    /** The locale's own setting, or null where it has none (and a page's neutral value would stand). */
    public function given(string $key): ?string
    {
        $value = $this->own[$key] ?? null;
        return \is_scalar($value) ? (string)$value : null;
    }

    /**
     * A number as the locale writes it. Digits after the point are kept as given unless
     * $decimals asks for a fixed count; grouping only where asked for (amounts).
     */
    public function formatNumber($value, ?int $decimals = null, bool $grouping = false): string
    {
        $text = self::canonical($value);
        if ($text === null) {
            return \is_scalar($value) ? (string)$value : '';
        }
        if ($decimals !== null) {
            $text = \number_format((float)$text, $decimals, '.', '');
        }
        $negative = $text[0] === '-';
        $text = \ltrim($text, '-');
        [$whole, $fraction] = \array_pad(\explode('.', $text, 2), 2, '');
        if ($grouping && $this->setting('thousands_sep') !== '') {
            $whole = \strrev(\implode(\strrev($this->setting('thousands_sep')), \str_split(\strrev($whole), 3)));
        }
        $shown = $whole . ($fraction !== '' ? $this->setting('decimal_point') . $fraction : '');
        return ($negative && \preg_match('/[1-9]/', $text) ? $this->setting('negative_sign') : '') . $shown;
    }

    /**
     * formatNumber($value, null, $grouping) as a function of the value, with the settings read
     * once: a page that writes a column of numbers calls it once a value.
     */
    public function numberWriter(bool $grouping): \Closure
    {
        $point = $this->setting('decimal_point');
        $separator = $grouping ? $this->setting('thousands_sep') : '';
        $reversed = \strrev($separator);
        $negative = $this->setting('negative_sign');
        return static function ($value) use ($point, $separator, $reversed, $negative): string {
            $text = \is_string($value) && self::isPlainDecimal($value) ? $value : self::canonical($value);
            if ($text === null) {
                return \is_scalar($value) ? (string)$value : '';
            }
            $minus = $text[0] === '-';
            if ($minus) {
                $text = \substr($text, 1);
            }
            $dot = \strpos($text, '.');
            $whole = $dot === false ? $text : \substr($text, 0, $dot);
            if ($separator !== '' && \strlen($whole) > 3) {
                $whole = \strrev(\implode($reversed, \str_split(\strrev($whole), 3)));
            }
            $shown = $dot === false ? $whole : $whole . $point . \substr($text, $dot + 1);
            return $minus && \strpbrk($text, '123456789') !== false ? $negative . $shown : $shown;
        };
    }

    /** Whether a text is digits, with a minus before and a point between them or not. */
    private static function isPlainDecimal(string $text): bool
    {
        $digits = \strncmp($text, '-', 1) === 0 ? \substr($text, 1) : $text;
        $dot = \strpos($digits, '.');
        return $dot === false ? \ctype_digit($digits)
            : \ctype_digit(\substr($digits, 0, $dot)) && \ctype_digit(\substr($digits, $dot + 1));
    }

    public function formatCurrency($value): string
    {
        $number = $this->formatNumber($value, (int)$this->setting('currency_decimals'), true);
        return \strtr($this->setting('currency_format'), ['%s' => $this->setting('currency_symbol'), '%n' => $number]);
    }

    /**
     * A typed number as canonical text ("3,25" in de-DE gives "3.25"), or null when it is no
     * number in this locale. The locale's grouping is accepted between groups of three digits.
     */
    public function readNumber(string $text): ?string
    {
        $text = \trim(\str_replace("\u{00A0}", ' ', $text));
        $point = $this->setting('decimal_point');
        $group = \str_replace("\u{00A0}", ' ', $this->setting('thousands_sep'));
        $sign = '';
        $negative = $this->setting('negative_sign');
        foreach (\array_unique([$negative, '-', '+']) as $mark) {
            if ($mark !== '' && \strncmp($text, $mark, \strlen($mark)) === 0) {
                $sign = $mark === '+' ? '' : '-';
                $text = \ltrim(\substr($text, \strlen($mark)));
                break;
            }
        }
        $groupPattern = $group !== '' ? '|\d{1,3}(?:' . \preg_quote($group, '/') . '\d{3})+' : '';
        $pattern = '/^(\d+' . $groupPattern . ')(?:' . \preg_quote($point, '/') . '(\d+))?$/u';
        if ($point === '' || !\preg_match($pattern, $text, $m)) {
            return null;
        }
        $whole = \ltrim($group !== '' ? \str_replace($group, '', $m[1]) : $m[1], '0');
        $whole = $whole === '' ? '0' : $whole;
        $number = $whole . (isset($m[2]) && $m[2] !== '' ? '.' . $m[2] : '');
        return ($sign === '-' && \trim($number, '0.') !== '' ? '-' : '') . $number;
    }

    /** An ISO date ("1996-07-04", with or without a time) in the locale's date format. */
    public function formatDate(string $iso): string
    {
        if (!\preg_match('/^(\d{4})-(\d{2})-(\d{2})/', $iso, $m)) {
            return $iso;
        }
        return \strtr($this->setting('date_format'), ['Y' => $m[1], 'm' => $m[2], 'd' => $m[3]]);
    }

    /** A time ("10:11" or "10:11:12") in the locale's time format (H, h, G, g, i, s, A, a). */
    public function formatTime(string $time): string
    {
        if (!\preg_match('/^(\d{1,2}):(\d{2})(?::(\d{2}))?$/', $time, $m)) {
            return $time;
        }
        $hour = (int)$m[1];
        $twelve = $hour % 12 === 0 ? 12 : $hour % 12;
        return \strtr($this->setting('time_format'), [
            'H' => \sprintf('%02d', $hour), 'G' => (string)$hour,
            'h' => \sprintf('%02d', $twelve), 'g' => (string)$twelve,
            'i' => $m[2], 's' => ($m[3] ?? '') !== '' ? $m[3] : '00',
            'A' => $hour < 12 ? 'AM' : 'PM', 'a' => $hour < 12 ? 'am' : 'pm',
        ]);
    }

    /** An ISO date and time ("1996-07-04 10:11:12", the rest kept) in the locale's formats. */
    public function formatDateTime(string $iso): string
    {
        if (!\preg_match('/^(\d{4}-\d{2}-\d{2})[ T](\d{2}:\d{2}(?::\d{2})?)(.*)$/', $iso, $m)) {
            return $this->formatDate($iso);
        }
        return $this->formatDate($m[1]) . ' ' . $this->formatTime($m[2]) . $m[3];
    }

    /**
     * A typed time as "HH:MM:SS" (and its zone, when it has one), or null: 24-hour text
     * ("14:05", "14:05:30") or 12-hour text with AM or PM in either case ("2:05 PM").
     */
    public function readTime(string $text): ?string
    {
        // A time zone shown after the time ("+02", "+05:30", "Z") goes back as it came.
        $pattern = '/^(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?\s*(Z|[+-]\d{2}(?::?\d{2})?)?$/';
        if (!\preg_match($pattern, \trim($text), $m)) {
            return null;
        }
        [$hour, $minute, $second] = [(int)$m[1], (int)$m[2], (int)($m[3] ?? 0)];
        $half = \strtoupper($m[4] ?? '');
        if ($half !== '') {
            if ($hour < 1 || $hour > 12) {
                return null;
            }
            $hour = $hour % 12 + ($half === 'PM' ? 12 : 0);
        }
        if ($hour > 23 || $minute > 59 || $second > 59) {
            return null;
        }
        return \sprintf('%02d:%02d:%02d', $hour, $minute, $second) . ($m[5] ?? '');
    }

    /**
     * A typed date with an optional time ("04.07.1996 14:05", ISO "1996-07-04T14:05:00") as
     * "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS", or null when either part does not read.
     */
    public function readDateTime(string $text): ?string
    {
        $text = (string)\preg_replace('/^(\d{4}-\d{1,2}-\d{1,2})T/', '$1 ', \trim($text));
        if (!\preg_match('/^(\S+)(?:\s+(\d.*))?$/', $text, $m)) {
            return null;
        }
        $date = $this->readDate($m[1]);
        if ($date === null || !isset($m[2])) {
            return $date;
        }
        $time = $this->readTime($m[2]);
        return $time === null ? null : $date . ' ' . $time;
    }

    /** A date typed in the locale's format (or in ISO form) as ISO text, or null. */
    public function readDate(string $text): ?string
    {
        $text = \trim($text);
        if (\preg_match('/^(\d{4})-(\d{1,2})-(\d{1,2})$/', $text, $m)) {
            [$y, $mo, $d] = [(int)$m[1], (int)$m[2], (int)$m[3]];
        } else {
            $format = $this->setting('date_format');
            $pattern = '/^' . \strtr(\preg_quote($format, '/'), ['Y' => '(?<Y>\d{4})', 'm' => '(?<m>\d{1,2})',
                'd' => '(?<d>\d{1,2})']) . '$/';
            if (!\preg_match($pattern, $text, $m) || !isset($m['Y'], $m['m'], $m['d'])) {
                return null;
            }
            [$y, $mo, $d] = [(int)$m['Y'], (int)$m['m'], (int)$m['d']];
        }
        return \checkdate($mo, $d, $y) ? \sprintf('%04d-%02d-%02d', $y, $mo, $d) : null;
    }

    /** The canonical text of a number value, or null when it is none. */
    private static function canonical($value): ?string
    {
        if (\is_int($value)) {
            return (string)$value;
        }
        if (\is_float($value)) {
            if (!\is_finite($value)) {
                return null;
            }
            $text = \rtrim(\rtrim(\sprintf('%.10F', $value), '0'), '.');
            return $text === '-0' ? '0' : $text;
        }
        if (\is_string($value) && \preg_match('/^-?\d+(\.\d+)?$/', $value)) {
            return $value;
        }
        return null;
    }
}
