<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\HttpError;
use Varnisto\Request;

/** The typed request reader: what a page gets for missing, array-valued and oversized values. */
final class RequestTest extends TestCase
{
    public static function parameters(): array
    {
        $limit = Request::QUERY_LIMIT;
        return [
            'missing' => [[], null, null],
            'null' => [['p' => null], null, null],
            'empty' => [['p' => ''], '', null],
            'text kept as sent' => [['p' => ' a b '], ' a b ', null],
            'array' => [['p' => ['x']], null, 400],
            'nested array' => [['p' => ['x' => ['y']]], null, 400],
            'at the limit' => [['p' => str_repeat('a', $limit)], str_repeat('a', $limit), null],
            'over the limit' => [['p' => str_repeat('a', $limit + 1)], null, 400],
        ];
    }

    /** @dataProvider parameters */
    public function testReadsQueryParameters(array $query, ?string $expected, ?int $status): void
    {
        $request = new Request($query, [], []);
        try {
            self::assertSame($expected, $request->query('p'));
            self::assertNull($status, 'expected a refusal');
        } catch (HttpError $e) {
            self::assertSame($status, $e->status());
        }
    }

    /** @dataProvider parameters */
    public function testReadsPostedParameters(array $post, ?string $expected, ?int $status): void
    {
        $request = new Request([], $post, ['REQUEST_METHOD' => 'POST']);
        try {
            self::assertSame($expected, $request->post('p', Request::QUERY_LIMIT));
            self::assertNull($status, 'expected a refusal');
        } catch (HttpError $e) {
            self::assertSame($status, $e->status());
        }
    }

    public function testTakesLongFormValuesUpToThePostLimit(): void
    {
        $long = str_repeat('a', Request::POST_LIMIT);
        self::assertSame($long, (new Request([], ['p' => $long], []))->post('p'));
        $this->expectExceptionObject(new HttpError(400, HttpError::BAD_REQUEST));
        (new Request([], ['p' => $long . 'a'], []))->post('p');
    }

    public static function numbers(): array
    {
        return [
            'missing' => [null, 1],
            'plain' => ['3', 3],
            'spaces' => [' 4 ', 4],
            'plus' => ['+2', 2],
            'below the minimum' => ['0', 1],
            'negative' => ['-5', 1],
            'above the maximum' => ['120', 100],
            'too long for an integer' => ['99999999999999999999999', 100],
            'too long and negative' => ['-99999999999999999999999', 1],
            'leading zeros' => ['0000000000000000000000007', 7],
            'not a number' => ['abc', 1],
            'exponent' => ['1e3', 1],
            'fraction' => ['2.5', 1],
        ];
    }

    /** @dataProvider numbers */
    public function testReadsWholeNumbersWithinBounds(?string $text, int $expected): void
    {
        $request = new Request($text === null ? [] : ['page' => $text], [], []);
        self::assertSame($expected, $request->queryInt('page', 1, 1, 100));
    }

    public static function methods(): array
    {
        return [
            'GET' => [['REQUEST_METHOD' => 'GET'], false, false],
            'post lower case' => [['REQUEST_METHOD' => 'post'], true, false],
            'no method' => [[], false, false],
            'HTTPS on' => [['HTTPS' => 'on'], false, true],
            'HTTPS off' => [['HTTPS' => 'off'], false, false],
            'port 443' => [['SERVER_PORT' => '443'], false, true],
        ];
    }

    /** @dataProvider methods */
    public function testReadsTheMethodAndHttps(array $server, bool $post, bool $https): void
    {
        $request = new Request([], [], $server);
        self::assertSame([$post, $https], [$request->isPost(), $request->isHttps()]);
    }
}
