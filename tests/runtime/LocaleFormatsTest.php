<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Format;
use Varnisto\Language;
use Varnisto\Locale;

/**
 * The view formats in the active language's locale: amounts, percentages and the named date
 * formats that follow the locale (Default, DateTime, Date, Time), with the locales the program
 * ships.
 */
final class LocaleFormatsTest extends TestCase
{
    protected function tearDown(): void
    {
        Language::setCurrent(null);
    }

    private static function shipped(string $id): Locale
    {
        $file = dirname(__DIR__, 2) . '/base/locales/' . $id . '.json';
        return new Locale(json_decode((string)file_get_contents($file), true));
    }

    /** [locale id (null: none), format, value, text] */
    public static function amounts(): array
    {
        return [
            'German number' => ['de-DE', ['kind' => 'Number'], 1234.5, '1.234,50'],
            'German currency' => ['de-DE', ['kind' => 'Currency'], 1234.5, '1.234,50 €'],
            'German negative currency in parentheses' => ['de-DE', ['kind' => 'Currency', 'parentheses' => -1],
                -3, '(3,00 €)'],
            'German percent' => ['de-DE', ['kind' => 'Percent', 'digits' => 1], 0.256, '25,6%'],
            'German without leading digit' => ['de-DE', ['kind' => 'Number', 'leadingDigit' => 0], 0.5, ',50'],
            'German grouping off' => ['de-DE', ['kind' => 'Number', 'groupDigits' => 0, 'digits' => 0], 1234567,
                '1234567'],
            'French currency' => ['fr-FR', ['kind' => 'Currency'], 1234567.891, '1 234 567,89 €'],
            'American currency' => ['en-US', ['kind' => 'Currency'], -1234.5, '-$1,234.50'],
            'no locale keeps the American marks' => [null, ['kind' => 'Currency'], 1234.5, '$1,234.50'],
            'a rounded zero has no sign' => ['de-DE', ['kind' => 'Number', 'digits' => 1], -0.04, '0,0'],
        ];
    }

    /** @dataProvider amounts */
    public function testAmountsInTheLocale(?string $locale, array $format, $value, string $text): void
    {
        if ($locale !== null) {
            Language::setCurrent(new Language('de', [], [], self::shipped($locale)));
        }
        self::assertSame($text, Format::text($format, $value));
    }

    public function testTheLocalesDigitsAndGroupingStandForTheDefaults(): void
    {
        $locale = new Locale(['decimal_point' => ',', 'thousands_sep' => '.', 'decimals' => 3, 'use_grouping' => 0,
            'currency_decimals' => 0, 'currency_symbol' => 'kr', 'currency_format' => '%n %s']);
        self::assertSame('1234,500', Format::number(1234.5, 'Number', [], $locale));
        self::assertSame('1235 kr', Format::number(1234.5, 'Currency', [], $locale));
        self::assertSame('1.234,5', Format::number(1234.5, 'Number', ['digits' => 1, 'groupDigits' => -1], $locale));
    }

    /** [locale id, named format key, stored value, text] */
    public static function dates(): array
    {
        return [
            'German default with a time' => ['de-DE', 0, '2024-07-04 13:05:09', '04.07.2024 13:05:09'],
            'German default of a plain date' => ['de-DE', 0, '2024-07-04', '04.07.2024'],
            'German date of a date-time' => ['de-DE', 2, '2024-07-04T13:05:09', '04.07.2024'],
            'German date-time of a date' => ['de-DE', 1, '2024-07-04', '04.07.2024 00:00:00'],
            'American time' => ['en-US', 4, '2024-07-04 13:05:09', '01:05:09 PM'],
            'a fixed format stays fixed' => ['de-DE', 6, '2024-07-04', '07/04/2024'],
        ];
    }

    /** @dataProvider dates */
    public function testNamedDateFormatsFollowTheLocale(string $locale, int $key, string $value, string $text): void
    {
        Language::setCurrent(new Language('x', [], [], self::shipped($locale)));
        self::assertSame($text, Format::text(['kind' => 'Date/Time', 'dateFormat' => $key], $value));
    }
}
