<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * Whole numbers of any length as their decimal text ("-120000000000000000225"): added and
 * compared exactly, where a sum of a database's decimals outgrows a PHP integer.
 */
final class WholeText
{
    /** Nine digits a step: a step's sum and its carry stay well inside a PHP integer. */
    private const STEP = 9;

    /** $a + $b, without leading zeros, "0" without a sign. */
    public static function sum(string $a, string $b): string
    {
        [$aNegative, $aDigits] = self::parts($a);
        [$bNegative, $bDigits] = self::parts($b);
        if ($aNegative === $bNegative) {
            return self::signed($aNegative, self::plus($aDigits, $bDigits));
        }
        $order = self::compare($aDigits, $bDigits);
        if ($order === 0) {
            return '0';
        }
        return $order > 0 ? self::signed($aNegative, self::minus($aDigits, $bDigits))
            : self::signed($bNegative, self::minus($bDigits, $aDigits));
    }

    /** Negative, 0 or positive as $a is less than, equal to or more than $b. */
    public static function order(string $a, string $b): int
    {
        [$aNegative, $aDigits] = self::parts($a);
        [$bNegative, $bDigits] = self::parts($b);
        if ($aNegative !== $bNegative) {
            return $aNegative ? -1 : 1;
        }
        $order = self::compare($aDigits, $bDigits);
        return $aNegative ? -$order : $order;
    }

    /** Its sign and its digits without leading zeros ("0" for zero, which has no sign). */
    private static function parts(string $number): array
    {
        $negative = $number !== '' && $number[0] === '-';
        $digits = \ltrim($negative || ($number !== '' && $number[0] === '+') ? \substr($number, 1) : $number, '0');
        return $digits === '' ? [false, '0'] : [$negative, $digits];
    }

    private static function signed(bool $negative, string $digits): string
    {
        return $negative && $digits !== '0' ? '-' . $digits : $digits;
    }

    /** Two magnitudes by their length, then digit by digit. */
    private static function compare(string $a, string $b): int
    {
        return \strlen($a) <=> \strlen($b) ?: \strcmp($a, $b) <=> 0;
    }

    private static function plus(string $a, string $b): string
    {
        $result = '';
        $carry = 0;
        for ($end = 0; $end < \max(\strlen($a), \strlen($b)); $end += self::STEP) {
            $step = self::digitsAt($a, $end) + self::digitsAt($b, $end) + $carry;
            $carry = \intdiv($step, 10 ** self::STEP);
            $result = \str_pad((string)($step % 10 ** self::STEP), self::STEP, '0', STR_PAD_LEFT) . $result;
        }
        return self::trimmed(($carry > 0 ? (string)$carry : '') . $result);
    }

    /** $a - $b for $a at least $b. */
    private static function minus(string $a, string $b): string
    {
        $result = '';
        $borrow = 0;
        for ($end = 0; $end < \strlen($a); $end += self::STEP) {
            $step = self::digitsAt($a, $end) - self::digitsAt($b, $end) - $borrow;
            $borrow = $step < 0 ? 1 : 0;
            $result = \str_pad((string)($step + $borrow * 10 ** self::STEP), self::STEP, '0', STR_PAD_LEFT) . $result;
        }
        return self::trimmed($result);
    }

    /** The STEP digits that end $end digits before the end of $digits, as a whole number. */
    private static function digitsAt(string $digits, int $end): int
    {
        $start = \strlen($digits) - $end - self::STEP;
        if ($start + self::STEP <= 0) {
            return 0;
        }
        return (int)\substr($digits, \max(0, $start), $start < 0 ? self::STEP + $start : self::STEP);
    }

    private static function trimmed(string $digits): string
    {
        $trimmed = \ltrim($digits, '0');
        return $trimmed === '' ? '0' : $trimmed;
    }
}
