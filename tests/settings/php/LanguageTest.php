<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Language;
use Varnisto\Locale;

/** The phrase lookup and the locale formats of the runtime, on the shipped locale files. */
final class LanguageTest extends TestCase
{
    private static function locale(string $id): Locale
    {
        $file = \dirname(__DIR__, 3) . '/base/locales/' . $id . '.json';
        return new Locale(\json_decode((string)\file_get_contents($file), true, 8, JSON_THROW_ON_ERROR));
    }

    public static function phrases(): array
    {
        return [
            'active has it' => [['Save' => 'Speichern'], ['Save' => 'Enregistrer'], 'Save', 'Speichern'],
            'default has it' => [[], ['Save' => 'Enregistrer'], 'Save', 'Enregistrer'],
            'an empty phrase falls back' => [['Save' => ''], ['Save' => 'Enregistrer'], 'Save', 'Enregistrer'],
            'neither: the English text' => [[], [], 'Save', 'Save'],
            'unknown id: the id' => [[], [], 'NoSuchPhrase', 'NoSuchPhrase'],
            'arguments filled' => [['RecordRange' => '{1} bis {2} von {3}'], [], 'RecordRange', '1 bis 20 von 77'],
        ];
    }

    /** @dataProvider phrases */
    public function testPhraseFallback(array $active, array $default, string $id, string $expected): void
    {
        $language = new Language('de-DE', $active, $default);
        self::assertSame($expected, $language->phrase($id, '1', '20', '77'));
    }

    public static function choices(): array
    {
        $app = ['languages' => [['id' => 'en-US'], ['id' => 'de-DE']], 'defaultLanguage' => 'de-DE'];
        return [
            'multi: the session choice' => [$app + ['multiLanguage' => true], 'en-US', 'en-US'],
            'multi: no choice gives the default' => [$app + ['multiLanguage' => true], null, 'de-DE'],
            'multi: a foreign choice gives the default' => [$app + ['multiLanguage' => true], 'xx', 'de-DE'],
            'single: the default whatever was chosen' => [$app + ['multiLanguage' => false], 'en-US', 'de-DE'],
            'unknown default: the first language' => [['languages' => [['id' => 'fr-FR']], 'defaultLanguage' => 'x'],
                null, 'fr-FR'],
            'ids that name no file are left out' => [['languages' => [['id' => '../x'], ['id' => 'de-DE']]], null, 'de-DE'],
        ];
    }

    /** @dataProvider choices */
    public function testActiveLanguage(array $app, ?string $chosen, string $expected): void
    {
        self::assertSame($expected, Language::activeId($app, $chosen));
    }

    public function testRuntimeSentencesAreTranslated(): void
    {
        $language = new Language('de-DE', ['RecordAdded' => 'Der Datensatz wurde hinzugefügt.']);
        self::assertSame('Der Datensatz wurde hinzugefügt.', $language->translate('The record was added.'));
        self::assertSame('Customers', $language->translate('Customers'));
    }

    public static function numbers(): array
    {
        return [
            'en-US fraction' => ['en-US', 2.5, false, '2.5'],
            'de-DE fraction' => ['de-DE', 2.5, false, '2,5'],
            'fr-FR fraction' => ['fr-FR', '2.50', false, '2,50'],
            'de-DE negative' => ['de-DE', -1234.5, false, '-1234,5'],
            'en-US grouping' => ['en-US', '-1234567.25', true, '-1,234,567.25'],
            'de-DE grouping' => ['de-DE', 1234567, true, '1.234.567'],
            'fr-FR grouping' => ['fr-FR', '1234.5', true, '1 234,5'],
            'negative zero' => ['de-DE', -0.0, false, '0'],
            'no number' => ['de-DE', 'abc', false, 'abc'],
        ];
    }

    /** @dataProvider numbers */
    public function testNumberFormats(string $locale, $value, bool $grouping, string $expected): void
    {
        self::assertSame($expected, self::locale($locale)->formatNumber($value, null, $grouping));
    }

    public function testCurrencyFormats(): void
    {
        self::assertSame('$1,234.50', self::locale('en-US')->formatCurrency(1234.5));
        self::assertSame('1.234,50 €', self::locale('de-DE')->formatCurrency('1234.5'));
        self::assertSame('-1 234,50 €', self::locale('fr-FR')->formatCurrency(-1234.5));
    }

    public static function readings(): array
    {
        return [
            'de-DE "2,5"' => ['de-DE', '2,5', '2.5'],
            'de-DE "3,25"' => ['de-DE', ' 3,25 ', '3.25'],
            'de-DE grouped' => ['de-DE', '-1.234,5', '-1234.5'],
            'de-DE a full stop is grouping' => ['de-DE', '2.5', null],
            'en-US "2.5"' => ['en-US', '2.5', '2.5'],
            'en-US "2,5" is unreadable' => ['en-US', '2,5', null],
            'en-US grouped' => ['en-US', '1,234.5', '1234.5'],
            'fr-FR with a space' => ['fr-FR', '1 234,5', '1234.5'],
            'fr-FR with a no-break space' => ['fr-FR', "1\u{00A0}234,5", '1234.5'],
            'leading zeros' => ['de-DE', '007', '7'],
            'minus zero' => ['de-DE', '-0', '0'],
            'letters' => ['de-DE', '12a', null],
            'two points' => ['de-DE', '1,2,3', null],
            'empty' => ['de-DE', '', null],
        ];
    }

    /** @dataProvider readings */
    public function testNumberReading(string $locale, string $typed, ?string $expected): void
    {
        self::assertSame($expected, self::locale($locale)->readNumber($typed));
    }

    public function testDates(): void
    {
        self::assertSame('07/04/1996', self::locale('en-US')->formatDate('1996-07-04 00:00:00'));
        self::assertSame('04.07.1996', self::locale('de-DE')->formatDate('1996-07-04'));
        self::assertSame('04/07/1996', self::locale('fr-FR')->formatDate('1996-07-04'));
        self::assertSame('1996-07-04', self::locale('de-DE')->readDate('4.7.1996'));
        self::assertSame('1996-07-04', self::locale('fr-FR')->readDate('04/07/1996'));
        self::assertSame('1996-07-04', self::locale('en-US')->readDate('1996-07-04'));
        self::assertNull(self::locale('de-DE')->readDate('31.02.1996'));
        self::assertNull(self::locale('en-US')->readDate('someday'));
    }

    public static function dateTimes(): array
    {
        return [
            'en-US 12-hour afternoon' => ['en-US', '2024-01-02 14:05:09', '01/02/2024 02:05:09 PM'],
            'en-US midnight is 12 AM' => ['en-US', '2024-01-02 00:30:00', '01/02/2024 12:30:00 AM'],
            'de-DE' => ['de-DE', '2024-01-02 14:05:09', '02.01.2024 14:05:09'],
            'fr-FR without seconds' => ['fr-FR', '2024-01-02 14:05', '02/01/2024 14:05:00'],
            'a zone is kept' => ['de-DE', '2024-01-02 14:05:09+02', '02.01.2024 14:05:09+02'],
            'no date stays' => ['de-DE', 'soon', 'soon'],
        ];
    }

    /** @dataProvider dateTimes */
    public function testDateTimeFormats(string $locale, string $iso, string $expected): void
    {
        self::assertSame($expected, self::locale($locale)->formatDateTime($iso));
    }

    public static function typedDateTimes(): array
    {
        return [
            'en-US as shown' => ['en-US', '01/02/2024 02:05:09 PM', '2024-01-02 14:05:09'],
            'en-US 12 PM is noon' => ['en-US', '01/02/2024 12:00 pm', '2024-01-02 12:00:00'],
            'en-US 12 AM is midnight' => ['en-US', '01/02/2024 12:00 AM', '2024-01-02 00:00:00'],
            'de-DE' => ['de-DE', '2.1.2024 14:05', '2024-01-02 14:05:00'],
            'ISO with T' => ['de-DE', '2024-01-02T14:05:09', '2024-01-02 14:05:09'],
            'a date alone' => ['fr-FR', '02/01/2024', '2024-01-02'],
            'a zone as shown comes back' => ['en-US', '01/02/2024 02:05:09 PM+02', '2024-01-02 14:05:09+02'],
            'a zone with minutes' => ['de-DE', '02.01.2024 14:05:09+05:30', '2024-01-02 14:05:09+05:30'],
            'hour 13 PM' => ['en-US', '01/02/2024 13:00 PM', null],
            'minute 60' => ['de-DE', '02.01.2024 14:60', null],
            'a date of another locale' => ['de-DE', '01/02/2024', null],
            'words after the date' => ['de-DE', '02.01.2024 morgen', null],
        ];
    }

    public function testTimeReading(): void
    {
        $cases = ['2:05 pm' => '14:05:00', '14:05:09+02' => '14:05:09+02', '00:00' => '00:00:00',
            '24:00' => null, '0:30 AM' => null, '14h05' => null];
        foreach ($cases as $typed => $expected) {
            self::assertSame($expected, self::locale('en-US')->readTime((string)$typed), (string)$typed);
        }
    }

    /** @dataProvider typedDateTimes */
    public function testDateTimeReading(string $locale, string $typed, ?string $expected): void
    {
        self::assertSame($expected, self::locale($locale)->readDateTime($typed));
    }
}
