<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Format;
use Varnisto\Html;
use Varnisto\Table;
use Varnisto\Validation;

/**
 * A field's validation rules on the server and its view formats: what passes, what is
 * refused with which message, and the text a page shows.
 */
final class ValidationFormatTest extends TestCase
{
    private static function field(array $rules): array
    {
        return AppFixture::field(['name' => 'f', 'validation' => $rules]);
    }

    /** [rules, value, accepted] */
    public static function validationCases(): array
    {
        return [
            'integer' => [['type' => 'INTEGER'], '-42', true],
            'integer with a fraction' => [['type' => 'INTEGER'], '4.2', false],
            'float' => [['type' => 'FLOAT'], '3,25', true],
            'float letters' => [['type' => 'FLOAT'], '3x', false],
            'range inside' => [['type' => 'RANGE', 'min' => '1', 'max' => '10'], '10', true],
            'range above' => [['type' => 'RANGE', 'min' => '1', 'max' => '10'], '10.5', false],
            'range not a number' => [['type' => 'RANGE', 'min' => '1', 'max' => '10'], 'five', false],
            'range open top' => [['type' => 'RANGE', 'min' => '1', 'max' => ''], '1e6', true],
            'date' => [['type' => 'DATE'], '2024-02-29', true],
            'date that does not exist' => [['type' => 'DATE'], '2023-02-29', false],
            'time' => [['type' => 'TIME'], '23:59:59', true],
            'time 24h' => [['type' => 'TIME'], '24:00', false],
            'credit card' => [['type' => 'CREDITCARD'], '4111 1111 1111 1111', true],
            'credit card bad sum' => [['type' => 'CREDITCARD'], '4111 1111 1111 1112', false],
            'guid' => [['type' => 'GUID'], '{3F2504E0-4F89-11D3-9A0C-0305E82C3301}', true],
            'guid short' => [['type' => 'GUID'], '3F2504E0-4F89-11D3-9A0C', false],
            'us phone' => [['type' => 'USPHONE'], '(555) 123-4567', true],
            'us phone short' => [['type' => 'USPHONE'], '555-1234', false],
            'us zip' => [['type' => 'USZIP'], '12345-6789', true],
            'us zip letters' => [['type' => 'USZIP'], '1234A', false],
            'email' => [['type' => 'EMAIL'], 'a.b@example.org', true],
            'email without domain' => [['type' => 'EMAIL'], 'a.b@', false],
            'us ssn' => [['type' => 'USSSN'], '123-45-6789', true],
            'us ssn long' => [['type' => 'USSSN'], '123-45-67890', false],
            'pattern' => [['type' => 'REGEX', 'pattern' => '/^[A-Z]{3}$/'], 'ABC', true],
            'pattern refused' => [['type' => 'REGEX', 'pattern' => '/^[A-Z]{3}$/'], 'ABCD', false],
            'pattern PHP cannot compile' => [['type' => 'REGEX', 'pattern' => '/([a-z/'], 'abc', false],
            'empty, not required' => [['type' => 'INTEGER'], '', true],
            'empty, required' => [['type' => '', 'required' => true], ' ', false],
            'custom function' => [['function' => 'Varnisto\Tests\evenOnly'], '4', true],
            'custom function refuses' => [['function' => 'Varnisto\Tests\evenOnly'], '5', false],
            'custom function not defined' => [['function' => 'nowhereDefined'], '5', true],
        ];
    }

    /** @dataProvider validationCases */
    public function testValidation(array $rules, string $value, bool $accepted): void
    {
        $logged = \ini_set('error_log', \tempnam(\sys_get_temp_dir(), 'vrt'));
        try {
            $message = Validation::check(self::field($rules), $value);
        } finally {
            \ini_set('error_log', (string)$logged);
        }
        $this->assertSame($accepted, $message === null, (string)$message);
    }

    public function testMessageIsTheFieldsOwnOrThePhrase(): void
    {
        $this->assertSame('Too big', Validation::check(self::field(['type' => 'RANGE', 'max' => '3',
            'message' => 'Too big']), '4'));
        $this->assertSame(Validation::MESSAGES['EMAIL'], Validation::check(self::field(['type' => 'EMAIL']), 'x'));
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testDuplicateLeavesOutTheEditedRecord(string $type): void
    {
        $db = Databases::connect($type, $this);
        $name = Databases::tableName('validation_dup');
        $quoted = $db->dialect()->quoteIdentifier($name);
        $db->pdo()->exec("DROP TABLE IF EXISTS $quoted");
        $db->pdo()->exec("CREATE TABLE $quoted (id INTEGER PRIMARY KEY, code VARCHAR(20))");
        try {
            $db->query("INSERT INTO $quoted (id, code) VALUES (1, 'A'), (2, 'B')");
            $id = AppFixture::field(['name' => 'id', 'kind' => 'int', 'key' => true]);
            $code = AppFixture::field(['name' => 'code', 'validation' => ['duplicate' => true]]);
            $table = new Table($db, ['name' => $name, 'fields' => [$id, $code], 'key' => ['id']]);
            $this->assertTrue(Validation::isDuplicate($table, $code, 'A', []), 'an add page');
            $this->assertFalse(Validation::isDuplicate($table, $code, 'A', ['id' => 1]), 'the record itself');
            $this->assertTrue(Validation::isDuplicate($table, $code, 'B', ['id' => 1]));
            $this->assertFalse(Validation::isDuplicate($table, $code, "x' OR '1'='1", []), 'bound');

            $form = ['input' => ['code' => 'B'], 'write' => ['code' => 'B'], 'errors' => []];
            Validation::refine(['name' => $name], $table, [$code], $form, ['id' => 1]);
            $this->assertSame(Validation::DUPLICATE, $form['errors']['code']);
            $this->assertArrayNotHasKey('code', $form['write']);
        } finally {
            $db->pdo()->exec("DROP TABLE IF EXISTS $quoted");
        }
    }

    public function testRefineSkipsWhenServerValidationIsOff(): void
    {
        $field = self::field(['type' => 'INTEGER']);
        $form = ['input' => ['f' => 'x'], 'write' => ['f' => 'x'], 'errors' => []];
        $table = new Table(Databases::connect('sqlite', $this), ['name' => 't', 'fields' => [$field]]);
        Validation::refine(['serverValidation' => false], $table, [$field], $form, []);
        $this->assertSame([], $form['errors']);
        Validation::refine([], $table, [$field], $form, []);
        $this->assertSame(Validation::MESSAGES['INTEGER'], $form['errors']['f']);
        $this->assertSame([], $form['write']);
    }

    /** [format, value, text] */
    public static function formatCases(): array
    {
        return [
            'number default options' => [['kind' => 'Number'], 1234.5, '1,234.50'],
            'number no grouping' => [['kind' => 'Number', 'digits' => 1, 'groupDigits' => 0], 1234.56, '1234.6'],
            'number negative in parentheses' => [['kind' => 'Number', 'digits' => 0, 'parentheses' => -1], -12, '(12)'],
            'number without leading digit' => [['kind' => 'Number', 'leadingDigit' => 0], 0.5, '.50'],
            'currency' => [['kind' => 'Currency'], 9.999, '$10.00'],
            'currency negative' => [['kind' => 'Currency', 'parentheses' => 0], -3, '-$3.00'],
            'percent' => [['kind' => 'Percent', 'digits' => 1], 0.256, '25.6%'],
            'not a number stays' => [['kind' => 'Number'], 'n/a', 'n/a'],
            'date dmyHi' => [['kind' => 'Date/Time', 'dateFormat' => 117], '2024-07-04 13:05:00', '04/07/24 13:05'],
            'date mdY' => [['kind' => 'Date/Time', 'dateFormat' => 6], '2024-07-04', '07/04/2024'],
            'date AM/PM' => [['kind' => 'Date/Time', 'dateFormat' => 3], '2024-07-04T13:05:09', '1:05:09 PM'],
            'date not a date' => [['kind' => 'Date/Time', 'dateFormat' => 6], 'soon', 'soon'],
            'strtoupper' => [['kind' => 'String', 'function' => 'strtoupper'], 'abc', 'ABC'],
            'ucwords' => [['kind' => 'String', 'function' => 'ucwords'], 'big red', 'Big Red'],
            'exec is never called' => [['kind' => 'String', 'function' => 'exec'], 'id', 'id'],
            'the project\'s own function' => [['kind' => 'String', 'function' => 'strrev',
                'userFunction' => true], 'hi', 'ih'],
            'a function not on the list' => [['kind' => 'String', 'function' => 'strrev'], 'hi', 'hi'],
            'memo cut on the list page' => [['memoMaxLength' => 3], 'abcdef', 'abc...'],
        ];
    }

    /** @dataProvider formatCases */
    public function testFormatText(array $format, $value, string $text): void
    {
        $this->assertSame($text, Format::text($format, $value, true));
    }

    public function testValueIsEscapedBeforeLineBreaksAndLinks(): void
    {
        $field = ['format' => ['replaceCrLf' => true, 'bold' => true], 'name' => 'f'];
        $this->assertSame('<span class="font-weight-bold">&lt;b&gt;<br>x</span>',
            (string)Format::value($field, "<b>\r\nx"));
    }

    /** [prefix, value, a link] */
    public static function linkCases(): array
    {
        return [
            'https' => ['', 'https://example.org/?a=1&b=2', true],
            'mailto by prefix' => ['mailto:', 'a@example.org', true],
            'javascript' => ['', 'javascript:alert(1)', false],
            'javascript in capitals' => ['', 'JavaScript:alert(1)', false],
            'data' => ['', 'data:text/html,<script>alert(1)</script>', false],
            'relative' => ['', '/admin', false],
            'leading blank' => ['', ' javascript:alert(1)', false],
            'no scheme' => ['', 'example.org', false],
        ];
    }

    /** @dataProvider linkCases */
    public function testLinksOnlyForThePrefixSchemes(string $prefix, string $value, bool $link): void
    {
        $html = (string)Format::value(['name' => 'f', 'href' => ['prefix' => $prefix, 'target' => '_blank']], $value);
        $this->assertSame($link, \str_starts_with($html, '<a '), $html);
        $this->assertStringNotContainsString('<script', $html);
        if ($link) {
            $this->assertStringContainsString('href="' . Html::e($prefix . $value) . '"', $html);
            $this->assertStringContainsString('rel="noopener"', $html);
        }
    }
}

function evenOnly(string $value, $argument): bool
{
    return (int)$value % 2 === 0;
}
