<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\WholeText;

/** Whole numbers past a PHP integer's digits, added and compared exactly. */
final class WholeTextTest extends TestCase
{
    /** @return array<string, array{string, string, string}> a, b, a + b */
    public static function sums(): array
    {
        return [
            'a carry across every step' => ['999999999999999999999999999', '1', '1000000000000000000000000000'],
            'past an integer' => ['9223372036854775807', '9223372036854775807', '18446744073709551614'],
            'a borrow across every step' => ['1000000000000000000000000000', '-1', '999999999999999999999999999'],
            'signs differ, the negative larger' => ['120000000000000000225', '-120000000000000000226', '-1'],
            'the same but for the sign' => ['-120000000000000000225', '120000000000000000225', '0'],
            'both negative' => ['-40000000000000000075', '-40000000000000000075', '-80000000000000000150'],
            'leading zeros and zero' => ['-000', '0042', '42'],
        ];
    }

    /**
     * Catches a carry or borrow lost between steps, a sign taken from the wrong term, "-0".
     * @dataProvider sums
     */
    public function testSumsAreExact(string $a, string $b, string $sum): void
    {
        self::assertSame($sum, WholeText::sum($a, $b));
        self::assertSame($sum, WholeText::sum($b, $a));
    }

    /** Catches an order by the text's bytes rather than the number's value. */
    public function testOrderIsTheNumbersOrder(): void
    {
        $ascending = ['-100000000000000000000', '-99999999999999999999', '-2', '0', '9', '10',
            '99999999999999999999', '100000000000000000000'];
        foreach ($ascending as $i => $a) {
            foreach ($ascending as $j => $b) {
                self::assertSame($i <=> $j, WholeText::order($a, $b) <=> 0, "$a against $b");
            }
        }
    }
}
