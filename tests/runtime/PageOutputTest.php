<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;

/**
 * A page's held output as php -S sends it: a page of megabytes arrives whole and in order, in
 * the project's charset even where a character falls across two held pieces; a page thrown
 * away leaves only what follows it; a script that ends with exit still sends what it printed.
 */
final class PageOutputTest extends TestCase
{
    /**
     * One line of the page, printed in two parts, the first ending inside its two-byte
     * character: the held pieces end inside one (65,536 % 63 falls in the first part).
     */
    private const LINE = "Sixty bytes before the two-byte character, then the line end\u{e9}\n";
    private const CUT = 61;
    private const LINES = 60000;

    use OnePageSite;

    public static function setUpBeforeClass(): void
    {
        self::servePage('output', '\Varnisto\Charset::begin(["charset" => $_GET["charset"] ?? ""]);
$output = \Varnisto\PageOutput::start();
for ($i = 0; $i < ' . self::LINES . '; ++$i) {
    echo ' . var_export(substr(self::LINE, 0, self::CUT), true) . ';
    echo ' . var_export(substr(self::LINE, self::CUT), true) . ';
}
switch ($_GET["end"] ?? "") {
    case "discard":
        ob_start();
        echo "printed into a buffer of its own";
        $output->discard();
        $output = \Varnisto\PageOutput::start();
        echo "the error page \u{e9}";
        $output->send();
        break;
    case "exit":
        exit;
    case "open":
        ob_start();
        echo "the end, printed into a buffer left open";
        $output->send();
        break;
    default:
        $output->send();
}
');
    }

    /** @return array<string, array{string, string}> charset, how the page ends */
    public static function pages(): array
    {
        return [
            'UTF-8, sent' => ['', ''],
            'windows-1252, sent' => ['windows-1252', ''],
            'windows-1252, ended by exit' => ['windows-1252', 'exit'],
            'UTF-8, ended by exit' => ['', 'exit'],
        ];
    }

    /**
     * Catches a piece lost, sent twice or out of order, a character cut at a piece's edge, and
     * a page left unsent when its script exits.
     * @dataProvider pages
     */
    public function testTheWholePageArrivesInItsCharset(string $charset, string $end): void
    {
        $response = self::$server->get('page.php?' . http_build_query(['charset' => $charset, 'end' => $end]));
        self::assertSame(200, $response['status']);
        $page = str_repeat(self::LINE, self::LINES);
        $expected = $charset === '' ? $page : mb_convert_encoding($page, $charset, 'UTF-8');
        self::assertSame(strlen($expected), strlen($response['body']));
        self::assertTrue($expected === $response['body'], 'the page differs from what was printed');
    }

    /** Catches a buffer the page left open losing its text or sending it out of order. */
    public function testABufferLeftOpenEndsThePage(): void
    {
        $response = self::$server->get('page.php?' . http_build_query(['end' => 'open']));
        self::assertTrue(str_repeat(self::LINE, self::LINES) . 'the end, printed into a buffer left open'
            === $response['body'], 'the page differs from what was printed');
    }

    /** Catches what a failing page printed reaching the client before or with the error page. */
    public function testAPageThrownAwayLeavesOnlyWhatFollows(): void
    {
        $response = self::$server->get('page.php?' . http_build_query(['charset' => 'windows-1252', 'end' => 'discard']));
        self::assertSame("the error page \xE9", $response['body']);
    }
}
