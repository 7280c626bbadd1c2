<?php
declare(strict_types=1);

use PHPUnit\Framework\TestCase;
use Varnisto\Charset;

/** The project's charset on the way out (UTF-8 to it) and in (it to UTF-8). */
final class CharsetTest extends TestCase
{
    /** @return array<string, array{string, string, string}> charset, UTF-8 text, bytes sent (hex) */
    public static function outgoing(): array
    {
        return [
            'windows-1252 é' => ['windows-1252', 'Café', '436166e9'],
            'a character windows-1252 lacks' => ['windows-1252', 'Ł', bin2hex('&#x141;')],
            'the euro sign has a byte there' => ['windows-1252', '€', '80'],
            'iso-8859-8-i is ISO-8859-8' => ['iso-8859-8-i', 'ש', 'f9'],
            'KOI8-R' => ['koi8-r', 'Я', 'f1'],
            'letter case of the name' => ['Windows-1252', 'é', 'e9'],
            'utf-8 unchanged' => ['utf-8', 'Łé', bin2hex('Łé')],
            'a charset mbstring lacks stays UTF-8' => ['x-mac-ce', 'é', 'c3a9'],
        ];
    }

    /**
     * Catches output left in UTF-8 under another charset, or a lacking character turned into "?".
     * @dataProvider outgoing
     */
    public function testFromUtf8(string $charset, string $text, string $hex): void
    {
        $this->assertSame($hex, bin2hex(Charset::fromUtf8($text, $charset)));
    }

    /** Catches a posted field (or its name, or a nested list) read in the page's charset. */
    public function testPostedInputBecomesUtf8(): void
    {
        $posted = ["x_n\xE4me" => "Cr\xE8me", 'list' => ["\xE9", 'a'], 'n' => 5];
        $this->assertSame(['x_näme' => 'Crème', 'list' => ['é', 'a'], 'n' => 5],
            Charset::toUtf8($posted, 'windows-1252', true));
    }

    /**
     * A query string from the runtime's own links is UTF-8 already: it is kept; one typed into
     * a form on the page (not valid UTF-8) is converted.
     */
    public function testQueryConvertedOnlyWhenNotUtf8(): void
    {
        $this->assertSame('Café', Charset::toUtf8('Café', 'windows-1252', false));
        $this->assertSame('Café', Charset::toUtf8("Caf\xE9", 'windows-1252', false));
        // Posted text always comes in the charset, even when its bytes happen to be valid UTF-8.
        $this->assertSame('Ã©', Charset::toUtf8("\xC3\xA9", 'windows-1252', true));
    }

    /** Catches a name mbstring lacks being used (the page would be sent in a charset it says not). */
    public function testNamesMbstringLacks(): void
    {
        foreach (['x-mac-ce', 'windows-1250', 'Johab', ''] as $charset) {
            $this->assertNull(Charset::mbName($charset), $charset);
        }
        $this->assertSame('windows-1252', Charset::mbName('Windows-1252'));
    }

    /** Catches a script's UTF-8 post (it asks for JSON) converted as if the page had sent it. */
    public function testScriptRequestsAskForJson(): void
    {
        $this->assertTrue(Charset::isScriptRequest('application/json'));
        $this->assertTrue(Charset::isScriptRequest(' application/json, text/plain'));
        $this->assertFalse(Charset::isScriptRequest('text/html,application/xhtml+xml,application/json;q=0.8'));
        $this->assertFalse(Charset::isScriptRequest(''));
    }
}
