<?php
declare(strict_types=1);

namespace Varnisto\Tests;

/** Pictures the tests make with GD: one colour, of the size and type asked. */
final class Pictures
{
    /** The bytes of a $width x $height picture: $type 'png', 'jpeg' or 'gif'. */
    public static function of(string $type, int $width, int $height): string
    {
        $image = imagecreatetruecolor($width, $height);
        imagefill($image, 0, 0, imagecolorallocate($image, 30, 120, 200));
        ob_start();
        ('image' . $type)($image);
        return (string)ob_get_clean();
    }
}
