<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;

/**
 * A page's held output goes out with its length, so that a client has the whole answer when its
 * last byte arrives: the length of what is sent, in the page's charset; none where a buffer of
 * the host's could still change the bytes or where the page was already sent in part.
 */
final class PageLengthTest extends TestCase
{
    use OnePageSite;

    public static function setUpBeforeClass(): void
    {
        self::servePage('length', 'if (($_GET["host"] ?? "") === "upper") {
    ob_start(static fn(string $text) => strtoupper($text));
}
\Varnisto\Charset::begin(["charset" => $_GET["charset"] ?? ""]);
$output = \Varnisto\PageOutput::start();
echo str_repeat("caf\u{e9} ", (int)($_GET["words"] ?? 1));
if (isset($_GET["flush"])) {
    ob_flush();
    flush();
}
http_response_code((int)($_GET["status"] ?? 200));
$output->send();
');
    }

    /** @return array<string, array{array, ?string}> the page's query, the text it sends */
    public static function pages(): array
    {
        $words = static fn(int $n, string $word = "caf\u{e9} ") => str_repeat($word, $n);
        return [
            'UTF-8' => [['words' => 3], $words(3)],
            'more than one held piece' => [['words' => 40000], $words(40000)],
            'windows-1252' => [['words' => 3, 'charset' => 'windows-1252'], $words(3, "caf\xE9 ")],
            'a status without a body' => [['words' => 3, 'status' => 204], null],
            'a buffer of the host' => [['words' => 3, 'host' => 'upper'], null],
            'sent in part already' => [['words' => 3, 'flush' => 1], null],
        ];
    }

    /**
     * Catches a length that is not the sent text's (the client would wait or cut the page) and a
     * length sent where the bytes may still change.
     * @dataProvider pages
     */
    public function testThePageGoesOutWithItsLength(array $query, ?string $lengthOf): void
    {
        $response = self::$server->get('page.php?' . http_build_query($query));
        $length = $response['headers']['content-length'] ?? [];
        self::assertSame($lengthOf === null ? [] : [(string)strlen($lengthOf)], $length);
        if ($lengthOf !== null) {
            self::assertSame($lengthOf, $response['body']);
        }
    }
}
