<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Language;
use Varnisto\Phrases;

/**
 * A phrase is the language's own, else its fallback language's, else the English one, else its
 * id; an empty phrase lets the next source speak. Asked again, with or without arguments, it is
 * the same.
 */
final class LanguagePhrasesTest extends TestCase
{
    /** @return array<string, array{array, array, string, array, string}> */
    public static function phrases(): array
    {
        return [
            'the language own' => [['Delete' => 'Poista'], ['Delete' => 'Löschen'], 'Delete', [], 'Poista'],
            'empty, the fallback' => [['Delete' => ''], ['Delete' => 'Löschen'], 'Delete', [], 'Löschen'],
            'not a text, the fallback' => [['Delete' => ['x']], ['Delete' => 'Löschen'], 'Delete', [], 'Löschen'],
            'neither, English' => [[], ['Delete' => ''], 'Delete', [], Phrases::ENGLISH['Delete']],
            'no phrase, its id' => [[], [], 'NoSuchPhrase', [], 'NoSuchPhrase'],
            'with arguments' => [['RecordRange' => '{1}-{2}/{3} {1}'], [], 'RecordRange', ['1', '20', '300'],
                '1-20/300 1'],
        ];
    }

    /** @dataProvider phrases */
    public function testAPhraseComesFromTheFirstSourceThatHasIt(array $own, array $fallback, string $id,
        array $arguments, string $expected): void
    {
        $language = new Language('xx', $own, $fallback);
        self::assertSame($expected, $language->phrase($id, ...$arguments));
        self::assertSame($expected, $language->phrase($id, ...$arguments), 'asked again');
    }

    public function testAPhraseAskedWithoutArgumentsKeepsItsMarks(): void
    {
        $language = new Language('xx', ['RecordRange' => '{1} to {2}']);
        self::assertSame('1 to 2', $language->phrase('RecordRange', '1', '2'));
        self::assertSame('{1} to {2}', $language->phrase('RecordRange'));
        self::assertSame('3 to 4', $language->phrase('RecordRange', '3', '4'));
    }
}
