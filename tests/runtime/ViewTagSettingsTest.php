<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Dialect;
use Varnisto\Display;
use Varnisto\Html;
use Varnisto\SafeHtml;

/**
 * The View Tag settings of the value's markup: the custom attributes of the value and of its
 * link, the stored or the shown value as the link's address, and the tooltip's width.
 */
final class ViewTagSettingsTest extends TestCase
{
    private static function shown(array $field, $value, array $row = []): string
    {
        $html = Display::value(AppFixture::field($field), $value, Dialect::forType('sqlite'), $row);
        return $html instanceof SafeHtml ? (string)$html : Html::e($html);
    }

    /** [field, value, expected html parts, absent html parts] */
    public static function attributeCases(): array
    {
        $link = ['target' => '_blank', 'prefix' => 'mailto:', 'suffix' => ''];
        return [
            'the value\'s own attributes' => [['name' => 'v', 'viewAttributes' => 'class="badge" data-x=\'1 2\''],
                'a<b>', ['<span class="badge" data-x="1 2">a&lt;b&gt;</span>'], []],
            'event handlers and styles are left out' => [['name' => 'v',
                'viewAttributes' => 'onmouseover="alert(1)" style="color:red" title=t'], 'x', ['<span title="t">x</span>'],
                ['onmouseover', 'style=']],
            'no value, no element' => [['name' => 'v', 'viewAttributes' => 'class="badge"'], null, [], ['<span']],
            'the link\'s attributes' => [['name' => 'm', 'href' => $link + ['attributes' => 'class="mail" rel="x" '
                . 'href="javascript:alert(1)" data-kind=staff']], 'a@example.org',
                ['<a href="mailto:a@example.org" target="_blank" rel="noopener" class="mail" data-kind="staff">'],
                ['javascript', 'rel="x"']],
        ];
    }

    /** @dataProvider attributeCases */
    public function testCustomAttributes(array $field, $value, array $expected, array $absent): void
    {
        $html = self::shown($field, $value);
        foreach ($expected as $part) {
            self::assertStringContainsString($part, $html);
        }
        foreach ($absent as $part) {
            self::assertStringNotContainsString($part, $html);
        }
    }

    public function testThePicturesAttributes(): void
    {
        $upload = ['folder' => 'up/', 'image' => true, 'page' => 'itemsfile.php', 'key' => ['id' => 'k_id'],
            'picture' => ['width' => 40, 'attributes' => 'class="rounded" loading=lazy width=99 onerror="x()"']];
        $html = self::shown(['name' => 'photo', 'param' => 'photo', 'upload' => $upload], 'a.png',
            ['id' => 7, 'photo' => 'a.png']);
        self::assertMatchesRegularExpression('~<img loading="lazy" src="itemsfile\.php\?field=photo&amp;k_id=7"~', $html);
        self::assertStringContainsString('class="rounded img-thumbnail varnisto-image" width="40"', $html);
        self::assertStringNotContainsString('width="99"', $html);
        self::assertStringNotContainsString('onerror', $html);
    }

    /** [href, expected address] */
    public static function addresses(): array
    {
        $href = ['prefix' => 'https://example.org/p/', 'target' => '', 'suffix' => ''];
        return [
            'the shown value' => [$href, 'https://example.org/p/1,234.50'],
            'the stored value' => [$href + ['original' => true], 'https://example.org/p/1234.5'],
        ];
    }

    /** @dataProvider addresses */
    public function testTheLinkTakesTheShownOrTheStoredValue(array $href, string $address): void
    {
        $field = ['name' => 'price', 'kind' => 'decimal', 'format' => ['kind' => 'Number'], 'href' => $href];
        self::assertStringContainsString('href="' . $address . '"', self::shown($field, '1234.5'));
    }

    public function testTheTooltipKeepsToItsWidth(): void
    {
        $field = ['name' => 'company', 'tooltip' => ['field' => 'notes', 'width' => 70]];
        $html = self::shown($field, 'Acme', ['notes' => 'Founded in 1990 by two <brothers> ExtraordinarilyLongWord']);
        self::assertStringContainsString("title=\"Founded in\n1990 by\ntwo\n&lt;brothers&gt;\nExtraordin\narilyLongW\nord\"", $html);
        $plain = self::shown(['tooltip' => ['field' => 'notes']] + $field, 'Acme', ['notes' => 'Founded in 1990']);
        self::assertStringContainsString('title="Founded in 1990"', $plain);
    }
}
