<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Display;
use Varnisto\Html;
use Varnisto\Language;
use Varnisto\Locale;

/**
 * The short ways the list takes through a page of cells give what the full rules give: a
 * column's numbers written with the locale's settings read once, a decimal column's database
 * text, and a row's texts escaped together.
 */
final class ListCellsTest extends TestCase
{
    protected function tearDown(): void
    {
        Language::setCurrent(null);
    }

    /** The locales the cases run in: plain, German, an NBSP separator with its own minus. */
    private const LOCALES = [
        'neutral' => [],
        'de' => ['decimal_point' => ',', 'thousands_sep' => '.', 'use_grouping' => 1],
        'nbsp' => ['decimal_point' => '.', 'thousands_sep' => "\u{00A0}", 'negative_sign' => "\u{2212}",
            'use_grouping' => 1],
    ];

    /** Values a number column may hold, as each database gives them, and some it should not. */
    private const VALUES = [null, 0, 7, -7, 1234567, -1234567, 0.5, -0.5, 10.25, -0.0, 1e15, 1234.5678, 1.0E-7,
        INF, NAN, 0.1 + 0.2, 1.005, 999.995, 123456.78, 99999999999999.99, 1e14, 2.5E-3,
        '10.25', '10.5', '10', '1234567.89', '-1234567.89', '-0.00', '0.001', '007.50', '12.', '.5',
        '-', '', 'abc', "12\n", "12.5\n", '1e3', '+5', '--5', true, false];

    public static function locales(): array
    {
        return \array_map(static fn(array $settings) => [$settings], self::LOCALES);
    }

    /** @dataProvider locales */
    public function testTheNumberWriterWritesWhatFormatNumberWrites(array $settings): void
    {
        $locale = new Locale($settings);
        foreach ([false, true] as $grouping) {
            $write = $locale->numberWriter($grouping);
            foreach (self::VALUES as $value) {
                self::assertSame($locale->formatNumber($value, null, $grouping), $write($value),
                    \var_export($value, true) . ($grouping ? ' grouped' : ''));
            }
        }
    }

    /** @dataProvider locales */
    public function testADecimalColumnShowsWhatTheDisplayRulesShow(array $settings): void
    {
        Language::setCurrent(new Language('xx', [], [], new Locale($settings)));
        $dialect = \Varnisto\Dialect::forType('sqlite');
        foreach ([0, 2, 3] as $scale) {
            $field = ['name' => 'price', 'kind' => 'decimal', 'scale' => $scale];
            $simple = Display::simple($field);
            foreach (self::VALUES as $value) {
                $expected = $value === null ? '' : Language::current()->locale()->formatNumber(
                    self::scaledByPattern($value, $scale), null, (bool)($settings['use_grouping'] ?? 0));
                self::assertSame($expected, $simple($value), \var_export($value, true) . ' scale ' . $scale);
                self::assertSame($expected, (string)Display::value($field, $value, $dialect), \var_export($value, true));
            }
        }
    }

    /** What Display::withScale gives, by the pattern alone. */
    private static function scaledByPattern($value, int $scale)
    {
        if ($scale <= 0 || \is_bool($value)) {
            return $value;
        }
        $text = \is_float($value) ? \rtrim(\rtrim(\sprintf('%.10F', $value), '0'), '.') : (string)$value;
        if (!\preg_match('/^(-?\d+)(?:\.(\d*))?$/', $text, $m)) {
            return $value;
        }
        $fraction = $m[2] ?? '';
        if (\strlen($fraction) > $scale) {
            return \number_format((float)$text, $scale, '.', '');
        }
        return $m[1] . '.' . \str_pad($fraction, $scale, '0');
    }

    /**
     * Texts escaped together with a NUL between them, then cut at the NULs, are the texts escaped
     * one by one: also where a text ends inside a character or holds a broken one.
     */
    public function testTextsEscapedTogetherAreTheTextsEscapedApart(): void
    {
        $pieces = ['', 'a', '<b>', '"\'&', 'ä', "\u{20AC}", "\u{1F600}", "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\x80",
            "\xC3(", "\xE2\x82(", "\xFF", "\xF4\x90\x80\x80", "\xED\xA0\x80", "\xC0\xAF", "a\xC3"];
        foreach ($pieces as $first) {
            foreach ($pieces as $second) {
                $texts = [$first, $second, $first];
                $together = \explode("\0", \htmlspecialchars(\implode("\0", $texts), Html::ESCAPING, 'UTF-8'));
                self::assertSame(\array_map([Html::class, 'e'], $texts), $together,
                    \bin2hex($first) . ' ' . \bin2hex($second));
            }
        }
    }

    public function testAFieldOfItsOwnTextIsToldApart(): void
    {
        self::assertTrue(Display::showsOwnText(['name' => 'a', 'kind' => 'text']));
        self::assertTrue(Display::showsOwnText(['name' => 'a', 'kind' => 'int']));
        self::assertFalse(Display::showsOwnText(['name' => 'a', 'kind' => 'decimal']));
        self::assertFalse(Display::showsOwnText(['name' => 'a', 'kind' => 'date']));
        self::assertFalse(Display::showsOwnText(['name' => 'a', 'kind' => 'text', 'format' => ['kind' => 'String']]));
        self::assertFalse(Display::showsOwnText(['name' => 'a', 'kind' => 'text', 'tooltip' => ['field' => 'b']]));
    }
}
