<?php
declare(strict_types=1);

use PHPUnit\Framework\TestCase;
use Varnisto\SafeHtml;
use Varnisto\View;

// The layout's head links the application's style sheets (Bootstrap, AdminLTE, the theme, then
// the project's user sheet) in the listed order, each name escaped, and nothing for none.
final class UserStyleLayoutTest extends TestCase
{
    /** @return array<string, array{0: list<string>, 1: list<string>}> */
    public static function lists(): array
    {
        return [
            'none' => [[], []],
            'one' => [['css/varnisto.css'], ['css/varnisto.css']],
            'a quote and a blank' => [['css/my "user" sheet.css'], ['css/my &quot;user&quot; sheet.css']],
            'order kept' => [
                ['css/bootstrap.css', 'css/adminlte.css', 'css/varnisto.css', 'css/zz.css', 'css/aa.css'],
                ['css/bootstrap.css', 'css/adminlte.css', 'css/varnisto.css', 'css/zz.css', 'css/aa.css'],
            ],
        ];
    }

    /**
     * @dataProvider lists
     * @param list<string> $styles
     * @param list<string> $expected
     */
    public function testTheHeadLinksTheStyleSheetsInOrder(array $styles, array $expected): void
    {
        $html = (new View())->render('layout', [
            'app' => ['name' => 'Shop', 'styles' => $styles, 'scripts' => [], 'menu' => []],
            'bare' => true,
            'caption' => '',
            'breadcrumb' => [],
            'activeUrl' => '',
            'flash' => null,
            'alert' => null,
            'content' => new SafeHtml(''),
            'languageToken' => '',
        ]);
        \preg_match_all('/<link rel="stylesheet" href="([^"]*)">/', $html, $links);
        self::assertSame($expected, $links[1]);
    }
}
