<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Dialect;
use Varnisto\Display;
use Varnisto\Form;
use Varnisto\Html;
use Varnisto\SafeHtml;
use Varnisto\Validation;

/**
 * Edit controls and view settings of a field: the browser's date inputs, the attributes of the
 * client-side checks, a HIDDEN field's custom value, links and tooltips from other fields of the
 * row, and the IMAGE view's size and text.
 */
final class FieldControlsDisplayTest extends TestCase
{
    /** What a view prints: a plain text escaped, markup as it is. */
    private static function html($value): string
    {
        return $value instanceof SafeHtml ? (string)$value : Html::e($value);
    }

    /** [kind, stored value as the form gets it, expected type, expected value] */
    public static function dateInputs(): array
    {
        return [
            'date' => ['date', '1996-07-04', 'date', '1996-07-04'],
            'date-time' => ['datetime', '1996-07-04 14:05:09', 'datetime-local', '1996-07-04T14:05'],
            'date-time without a time' => ['datetime', '1996-07-04', 'datetime-local', '1996-07-04T00:00'],
            'time' => ['time', '14:05:09', 'time', '14:05'],
            'unreadable text stays as typed' => ['date', 'soon', 'date', 'soon'],
            'empty' => ['date', null, 'date', ''],
        ];
    }

    /** @dataProvider dateInputs */
    public function testTheDatePickerGivesTheBrowsersInput(string $kind, ?string $value, string $type,
        string $shown): void
    {
        $field = AppFixture::field(['name' => 'd', 'kind' => $kind, 'datePicker' => true]);
        $html = self::html(Form::control($field, $value, null));
        self::assertStringContainsString('type="' . $type . '"', $html);
        self::assertStringContainsString('value="' . $shown . '"', $html);
        self::assertSame(1, substr_count($html, 'type='), 'one type attribute');
    }

    public function testAFieldWithoutThePickerOrOfAnotherKindKeepsTheTextInput(): void
    {
        $text = self::html(Form::control(AppFixture::field(['name' => 'd', 'kind' => 'date']), '1996-07-04', null));
        self::assertStringContainsString('type="text"', $text);
        $other = AppFixture::field(['name' => 'n', 'kind' => 'int', 'datePicker' => true]);
        self::assertStringContainsString('type="text"', self::html(Form::control($other, '3', null)));
    }

    /** [rules, expected attributes (null: absent)] */
    public static function clientAttributes(): array
    {
        return [
            'required with a type' => [['type' => 'EMAIL', 'required' => true],
                ['data-varnisto-message' => 'Please enter a valid e-mail address.',
                    'data-varnisto-required' => 'This field is required.', 'required' => true]],
            'own message for both' => [['type' => 'RANGE', 'min' => '1', 'max' => '9', 'required' => true,
                'message' => 'One digit'], ['data-varnisto-message' => 'One digit', 'data-varnisto-required' => 'One digit',
                'data-varnisto-min' => '1', 'data-varnisto-max' => '9']],
            'not required' => [['type' => 'INTEGER'], ['data-varnisto-required' => null, 'required' => null]],
            'client checks off' => [['type' => 'INTEGER', 'client' => false], ['data-varnisto-validate' => null]],
        ];
    }

    /** @dataProvider clientAttributes */
    public function testClientSideAttributes(array $rules, array $expected): void
    {
        $attributes = Validation::attributes(AppFixture::field(['name' => 'v', 'validation' => $rules]));
        foreach ($expected as $name => $value) {
            self::assertSame($value, $attributes[$name] ?? null, $name);
        }
    }

    public function testAHiddenFieldsCustomValueIsWrittenOnUpdateWhateverThePostHolds(): void
    {
        $root = sys_get_temp_dir() . '/varnisto-hidden-' . bin2hex(random_bytes(4));
        mkdir($root . '/events', 0777, true);
        try {
            file_put_contents($root . '/events/items_hidden.php', "<?php\nreturn ['stamp' => static function () {\n" .
                "    return 'by ' . strtoupper('admin');\n}];\n");
            $field = AppFixture::field(['name' => 'stamp', 'editTag' => 'HIDDEN',
                'hiddenValue' => 'events/items_hidden.php']);
            $result = ['input' => [], 'write' => [], 'errors' => []];
            Form::readHiddenCustomValue($field, $result, $root);
            self::assertSame(['stamp' => 'by ADMIN'], $result['write']);

            $this->expectException(\LogicException::class);
            Form::readHiddenCustomValue(['hiddenValue' => '../config.php'] + $field, $result, $root);
        } finally {
            exec('rm -rf ' . escapeshellarg($root));
        }
    }

    /** [href, row, expected html part, unexpected html part] */
    public static function otherFieldLinks(): array
    {
        $href = ['field' => 'site', 'target' => '_blank', 'prefix' => '', 'suffix' => ''];
        return [
            'link to the other field' => [$href, ['site' => 'https://example.org/a?b=1&c=2'],
                '<a href="https://example.org/a?b=1&amp;c=2" target="_blank" rel="noopener">Acme &lt;b&gt;</a>', null],
            'javascript: stays text' => [$href, ['site' => 'javascript:alert(1)'], 'Acme &lt;b&gt;', '<a'],
            'relative address stays text' => [$href, ['site' => 'page.php'], 'Acme &lt;b&gt;', '<a'],
            'prefix makes the scheme' => [['prefix' => 'mailto:'] + $href, ['site' => 'a@example.org'],
                'href="mailto:a@example.org"', null],
            'empty address stays text' => [$href, ['site' => ''], 'Acme &lt;b&gt;', '<a'],
            'no row' => [$href, [], 'Acme &lt;b&gt;', '<a'],
        ];
    }

    /** @dataProvider otherFieldLinks */
    public function testALinkFromAnotherField(array $href, array $row, string $expected, ?string $absent): void
    {
        $field = AppFixture::field(['name' => 'company', 'href' => $href]);
        $html = self::html(Display::value($field, 'Acme <b>', Dialect::forType('sqlite'), $row));
        self::assertStringContainsString($expected, $html);
        if ($absent !== null) {
            self::assertStringNotContainsString($absent, $html);
        }
    }

    public function testATooltipFromAnotherField(): void
    {
        $field = AppFixture::field(['name' => 'company', 'tooltip' => ['field' => 'notes']]);
        $dialect = Dialect::forType('sqlite');
        self::assertSame('<span title="Since &quot;1990&quot;" class="varnisto-tooltip">Acme</span>',
            self::html(Display::value($field, 'Acme', $dialect, ['notes' => 'Since "1990"'])));
        self::assertSame('Acme', self::html(Display::value($field, 'Acme', $dialect, ['notes' => null])));
    }

    public function testTheImageViewTakesItsSizeAndText(): void
    {
        $row = ['id' => 7, 'photo' => 'a.png'];
        $upload = ['folder' => 'up/', 'image' => true, 'page' => 'itemsfile.php', 'key' => ['id' => 'k_id']];
        $field = AppFixture::field(['name' => 'photo', 'param' => 'photo', 'upload' => $upload + [
            'picture' => ['width' => 120, 'height' => 80, 'alt' => 'The "front"']]]);
        $html = self::html(Display::value($field, 'a.png', Dialect::forType('sqlite'), $row));
        self::assertStringContainsString('src="itemsfile.php?field=photo&amp;k_id=7" alt="The &quot;front&quot;"', $html);
        self::assertStringContainsString('width="120" height="80"', $html);
        $plain = AppFixture::field(['name' => 'photo', 'param' => 'photo', 'upload' => $upload]);
        $html = self::html(Display::value($plain, 'a.png', Dialect::forType('sqlite'), $row));
        self::assertStringContainsString('alt="a.png"', $html);
        self::assertStringNotContainsString('width=', $html);
        self::assertStringNotContainsString('up/a.png', $html);
    }

    /** [field, expected html parts, unexpected html parts] */
    public static function controlSettings(): array
    {
        return [
            'input size and the shorter maxlength' => [['name' => 't', 'size' => 40,
                'control' => ['size' => 12, 'maxLength' => 20]], ['maxlength="20" size="12"'], ['maxlength="40"']],
            'the column is shorter than the setting' => [['name' => 't', 'size' => 10,
                'control' => ['maxLength' => 20]], ['maxlength="10"'], []],
            'text-area size' => [['name' => 't', 'editTag' => 'TEXTAREA', 'control' => ['rows' => 7, 'cols' => 30]],
                ['rows="7" cols="30"'], []],
            'text-area default rows' => [['name' => 't', 'editTag' => 'TEXTAREA'], ['rows="4"'], ['cols=']],
            'custom message escaped' => [['name' => 't', 'control' => ['message' => 'Use <b>caps</b>']],
                ['<small class="form-text text-muted varnisto-custom-message">Use &lt;b&gt;caps&lt;/b&gt;</small>'], ['<b>']],
            'radio buttons in columns' => [['name' => 'c', 'kind' => 'int', 'editTag' => 'RADIO', 'choices' => [
                'columns' => 2, 'options' => [['value' => '1', 'label' => 'A'], ['value' => '2', 'label' => 'B']]]],
                ['class="varnisto-options pt-2 row row-cols-2"', '<div class="col"><div class="custom-control custom-radio">'],
                ['custom-control-inline']],
            'file input accept and capture' => [['name' => 'f', 'editTag' => 'FILE', 'upload' => ['folder' => 'up/',
                'allowed' => ['jpg'], 'accept' => 'image/*', 'capture' => 'environment']],
                ['accept="image/*" capture="environment"'], ['accept=".jpg"']],
            'file input accept from the allowed types' => [['name' => 'f', 'editTag' => 'FILE', 'upload' => [
                'folder' => 'up/', 'allowed' => ['jpg', 'png']]], ['accept=".jpg,.png"'], ['capture=']],
        ];
    }

    /** @dataProvider controlSettings */
    public function testEditControlSettings(array $field, array $expected, array $absent): void
    {
        $html = self::html(Form::control(AppFixture::field($field), 'x', null));
        foreach ($expected as $part) {
            self::assertStringContainsString($part, $html);
        }
        foreach ($absent as $part) {
            self::assertStringNotContainsString($part, $html);
        }
    }
}
