<?php
declare(strict_types=1);

// Reads the characters of a CAPTCHA picture back, as a test of the pages needs them: every
// character is drawn in one ink colour with GD's built-in font 5, in a cell of its own, so each
// cell's ink pattern is compared with the font's glyphs. Used by the runtime's tests (require)
// and by the end-to-end tests (php CaptchaReader.php <data address>).

namespace Varnisto\Tests;

final class CaptchaReader
{
    private const ALPHABET = 'abcdefghjkmnpqrstuvwxyz23456789';

    /** The text of a "data:image/png;base64,..." picture. */
    public static function read(string $dataAddress): string
    {
        $png = base64_decode(substr($dataAddress, strpos($dataAddress, ',') + 1), true);
        $image = imagecreatefromstring((string)$png);
        $ink = [40, 40, 90];
        $cells = [];
        $width = imagesx($image);
        $height = imagesy($image);
        // Ink pixels by column; cells are runs of columns with ink.
        $columns = [];
        for ($x = 0; $x < $width; ++$x) {
            for ($y = 0; $y < $height; ++$y) {
                $c = imagecolorsforindex($image, imagecolorat($image, $x, $y));
                if ([$c['red'], $c['green'], $c['blue']] === $ink) {
                    $columns[$x][] = $y;
                }
            }
        }
        $text = '';
        $x = 0;
        while ($x < $width) {
            if (!isset($columns[$x])) {
                ++$x;
                continue;
            }
            // A glyph is 9 columns wide; its cell starts at the glyph's first possible column.
            $best = null;
            foreach (range(0, 8) as $shift) {
                $left = $x - $shift;
                $pattern = self::pattern($columns, $left);
                foreach (str_split(self::ALPHABET) as $char) {
                    if (self::glyph($char) === $pattern) {
                        $best = [$char, $left];
                        break 2;
                    }
                }
            }
            if ($best === null) {
                ++$x;
                continue;
            }
            $text .= $best[0];
            $x = $best[1] + 9;
        }
        return $text;
    }

    /** The ink of the 9 columns from $left, shifted to the top of its rows. */
    private static function pattern(array $columns, int $left): string
    {
        $points = [];
        for ($dx = 0; $dx < 9; ++$dx) {
            foreach ($columns[$left + $dx] ?? [] as $y) {
                $points[] = [$dx, $y];
            }
        }
        return self::normalised($points);
    }

    private static function glyph(string $char): string
    {
        static $glyphs = [];
        if (!isset($glyphs[$char])) {
            $image = imagecreatetruecolor(20, 30);
            $ink = imagecolorallocate($image, 255, 255, 255);
            imagestring($image, 5, 0, 5, $char, $ink);
            $points = [];
            for ($x = 0; $x < 9; ++$x) {
                for ($y = 0; $y < 30; ++$y) {
                    if ((imagecolorat($image, $x, $y) & 0xFFFFFF) === 0xFFFFFF) {
                        $points[] = [$x, $y - 5];
                    }
                }
            }
            $glyphs[$char] = $points;
        }
        return self::normalised($glyphs[$char], true);
    }

    // Points relative to the glyph's top edge in the font's own cell: the pattern's vertical
    // offset is unknown, so both are moved to their topmost ink row; columns stay as drawn.
    private static function normalised(array $points, bool $glyph = false): string
    {
        if ($points === []) {
            return '';
        }
        $top = min(array_column($points, 1));
        $cells = array_map(static fn(array $p) => $p[0] . ':' . ($p[1] - $top), $points);
        sort($cells);
        return implode(',', $cells);
    }
}

if (PHP_SAPI === 'cli' && isset($argv[1]) && realpath($argv[0]) === __FILE__) {
    echo CaptchaReader::read($argv[1]), "\n";
}
