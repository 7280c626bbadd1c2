<?php
declare(strict_types=1);

use PHPUnit\Framework\TestCase;
use Varnisto\SiteOptions;

/** The caption lookup of the active language and its fallback to the project's own value. */
final class SiteOptionsTest extends TestCase
{
    /** @return array<string, array{array, string, string, string}> */
    public static function captions(): array
    {
        return [
            'the language has a text' => [['de-DE' => 'Kunden'], 'de-DE', 'Customers', 'Kunden'],
            'another language only' => [['de-DE' => 'Kunden'], 'en-US', 'Customers', 'Customers'],
            'an empty text' => [['de-DE' => ''], 'de-DE', 'Customers', 'Customers'],
            'no captions' => [[], 'de-DE', 'Customers', 'Customers'],
            'not a text' => [['de-DE' => ['x']], 'de-DE', 'Customers', 'Customers'],
            'markup stays text' => [['de-DE' => '<b>K</b>'], 'de-DE', 'C', '<b>K</b>'],
        ];
    }

    /**
     * Catches a missing phrase showing nothing, or another language's text.
     * @dataProvider captions
     */
    public function testCaptionFallback(array $captions, string $language, string $own, string $shown): void
    {
        $this->assertSame($shown, SiteOptions::caption($captions, $language, $own));
    }
}
