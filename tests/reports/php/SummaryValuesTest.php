<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Db;
use Varnisto\Dialect;
use Varnisto\Display;
use Varnisto\Html;
use Varnisto\Language;
use Varnisto\Locale;
use Varnisto\SummaryReport;
use Varnisto\Table;

/**
 * A summary's value as the report shows it (shownValue) and as HTML (shownHtml), which read the
 * locale once a field and type, against the full display rules of each value: NULLs, whole
 * numbers, decimals as numbers and as the text a database sends, dates, texts holding markup,
 * a field with a display rule of its own, over locales whose separators escape, are several
 * bytes long or are not UTF-8.
 */
final class SummaryValuesTest extends TestCase
{
    protected function tearDown(): void
    {
        Language::setCurrent(null);
    }

    /** What the report showed before: the locale asked, and the field's display rules, every value. */
    private static function expected(array $field, string $type, $value, Dialect $dialect)
    {
        if ($value === null) {
            return '';
        }
        $locale = Language::current()->locale();
        if ($type === 'count') {
            return $locale->formatNumber((int)$value, null, (bool)(int)$locale->setting('use_grouping'));
        }
        if ($type === 'avg') {
            $value = \round((float)$value, 2);
            $field['kind'] = ($field['kind'] ?? '') === 'int' ? 'float' : $field['kind'];
            if (\in_array($field['kind'], ['float', 'decimal'], true) && empty($field['scale'])
                && Display::simple($field) !== null && \is_finite($value)) {
                // Two decimals at most, never the float's noise beyond them (1234567.13, not 1234567.1299999999).
                $value = \rtrim(\rtrim(\number_format($value, 2, '.', ''), '0'), '.');
                $value = $value === '-0' ? '0' : $value;
            }
        }
        return Display::value($field, $value, $dialect);
    }

    public static function locales(): array
    {
        return [
            'plain, grouped' => [['decimal_point' => '.', 'thousands_sep' => ',', 'use_grouping' => 1]],
            'plain, not grouped' => [['decimal_point' => '.', 'thousands_sep' => ',', 'use_grouping' => 0]],
            'comma, not grouped' => [['decimal_point' => ',', 'thousands_sep' => '.', 'use_grouping' => 0]],
            'separators that escape' => [['decimal_point' => '&', 'thousands_sep' => "'", 'negative_sign' => '<',
                'use_grouping' => 1]],
            'several bytes' => [['decimal_point' => ',', 'thousands_sep' => "\u{00A0}", 'negative_sign' => "\u{2212}",
                'use_grouping' => 1]],
            'not UTF-8' => [['decimal_point' => ',', 'thousands_sep' => "\xA0", 'use_grouping' => 1]],
        ];
    }

    /** @dataProvider locales */
    public function testEveryValueShowsAsTheDisplayRulesShowIt(array $settings): void
    {
        Language::setCurrent(new Language('x', [], [], new Locale($settings)));
        $dialect = Dialect::forType('sqlite');
        $report = new SummaryReport(new Table(new Db(new \PDO('sqlite::memory:'), $dialect),
            ['name' => 'sales', 'fields' => []]), []);
        $fields = [
            ['name' => 'qty', 'kind' => 'int'],
            ['name' => 'ratio', 'kind' => 'float'],
            ['name' => 'amount', 'kind' => 'decimal'],
            ['name' => 'price', 'kind' => 'decimal', 'scale' => 2],
            ['name' => 'placed', 'kind' => 'date'],
            ['name' => 'note', 'kind' => 'text'],
            ['name' => 'marked', 'kind' => 'decimal', 'viewAttributes' => 'class="x"'],
        ];
        $values = [null, 0, 7, -1234567, 0.5, -0.004, 1234.5, 1.0E20, \INF, '12737.25', '-0.00', '-1234.5',
            '249.7500000000000000', '1234567.125', 1234567.125, '123456789012345678901234.5', '1e5', ' 12', '2024-07-07', '<b>A&B</b>',
            // Around the bounds below which a number shows its own digits.
            999, 1000, '999.99', '1000.5', '12.50', "12.5\n", '.5', '5.', 0.005, 0.004999, 0.015, 1.005, 999.994, 999.995,
            0.29, 12345678901.125, 99999999999.995, 1.0E13, 123456789012.34567, 0.1 + 0.2];
        foreach ($fields as $field) {
            foreach (SummaryReport::TYPES as $type) {
                $summary = ['field' => $field, 'types' => [$type], 'skipNull' => false];
                $html = $report->shownHtml($summary, $type);
                foreach ($values as $value) {
                    $expected = self::expected($field, $type, $value, $dialect);
                    $case = $field['name'] . ' ' . $type . ' ' . \var_export($value, true);
                    self::assertSame((string)$expected, (string)$report->shownValue($summary, $type, $value), $case);
                    self::assertSame(Html::e($expected), $html($value), $case);
                }
            }
        }
    }
}
