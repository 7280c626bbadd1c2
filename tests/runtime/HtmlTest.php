<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Display;
use Varnisto\Html;
use Varnisto\SafeHtml;
use Varnisto\View;

/** The escaping helpers the views print through, and the plain display of dates and numbers. */
final class HtmlTest extends TestCase
{
    public static function texts(): array
    {
        return [
            'markup' => ['<script>alert(1)</script>', '&lt;script&gt;alert(1)&lt;/script&gt;'],
            'quotes' => ['"a" \'b\'', '&quot;a&quot; &apos;b&apos;'],
            'entity stays text' => ['&amp;', '&amp;amp;'],
            'invalid UTF-8 replaced' => ["a\xC3(b", "a\u{FFFD}(b"],
            'null' => [null, ''],
            'true' => [true, '1'],
            'false' => [false, ''],
            'number' => [12.5, '12.5'],
            'safe markup passes' => [new SafeHtml('<b>x</b>'), '<b>x</b>'],
        ];
    }

    /** @dataProvider texts */
    public function testEscapes($value, string $expected): void
    {
        self::assertSame($expected, Html::e($value));
    }

    public function testBuildsAttributesAndTags(): void
    {
        self::assertSame(' a="x&quot;&gt;" checked', Html::attributes(['a' => 'x">', 'checked' => true,
            'disabled' => false, 'b' => null]));
        self::assertSame('<td class="c">&lt;i&gt;</td>', (string)Html::tag('td', ['class' => 'c'], '<i>'));
        self::assertSame('<input value="&lt;">', (string)Html::tag('input', ['value' => '<'], 'ignored'));
        self::assertSame('&lt;a&gt;<b>b</b>', (string)Html::join(['<a>', new SafeHtml('<b>b</b>')]));
        $this->expectException(\LogicException::class);
        Html::attributes(['onclick="x"' => 'y']);
    }

    public static function urls(): array
    {
        return [
            'page alone' => ['itemslist.php', [], 'itemslist.php'],
            'query encoded' => ['itemslist.php', ['q' => 'a&b c', 'k_id' => '1'], 'itemslist.php?q=a%26b%20c&k_id=1'],
            'empty values left out' => ['itemslist.php', ['q' => '', 'page' => null, 'sort' => 'x'],
                'itemslist.php?sort=x'],
        ];
    }

    /** @dataProvider urls */
    public function testBuildsPageUrls(string $page, array $query, string $expected): void
    {
        self::assertSame($expected, Html::url($page, $query));
    }

    public static function foreignUrls(): array
    {
        return ['javascript' => ['javascript:alert(1)'], 'scheme' => ['https://evil.example/'],
            'protocol-relative' => ['//evil.example/'], 'data' => ['DATA:text/html,x']];
    }

    /** @dataProvider foreignUrls */
    public function testRefusesUrlsThatLeaveTheApplication(string $page): void
    {
        $this->expectException(\LogicException::class);
        Html::url($page);
    }

    public function testViewsEscapeWhatTheyPrint(): void
    {
        $html = (new View())->render('error', ['sentence' => '<img src=x onerror=alert(1)>']);
        self::assertStringContainsString('&lt;img src=x onerror=alert(1)&gt;', $html);
        self::assertStringNotContainsString('<img', $html);
    }

    public static function displayed(): array
    {
        return [
            'date at midnight' => ['date', '1996-07-04 00:00:00', '1996-07-04'],
            'date with T' => ['date', '1996-07-04T00:00:00.000', '1996-07-04'],
            'plain date' => ['date', '1996-07-04', '1996-07-04'],
            'date that is not one' => ['date', 'soon', 'soon'],
            'date and time' => ['datetime', '2024-01-02T10:11:12.123456', '2024-01-02 10:11:12'],
            'time zone kept' => ['datetime', '2024-01-02 10:11:12+02', '2024-01-02 10:11:12+02'],
            'time' => ['time', '10:11:12.5', '10:11:12'],
            'float noise' => ['float', 0.1 + 0.2, '0.3'],
            'null' => ['text', null, ''],
        ];
    }

    /** @dataProvider displayed */
    public function testShowsValuesPlainly(string $kind, $value, string $expected): void
    {
        $shown = Display::value(['kind' => $kind], $value, \Varnisto\Dialect::forType('sqlite'));
        self::assertSame($expected, (string)$shown);
    }
}
