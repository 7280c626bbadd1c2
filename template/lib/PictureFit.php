<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * A GIF, JPEG or PNG picture fitted into a box with PHP's GD, keeping its proportions and never
 * enlarged: an upload's picture before it is stored, and the copy an IMAGE view tag with "Resize
 * image" shows. A picture that already fits, any other file, a picture GD cannot read or too
 * large to decode (see decodable), and PHP without GD keep the bytes as they are.
 */
final class PictureFit
{
    private const TYPES = [\IMAGETYPE_GIF => 'gif', \IMAGETYPE_JPEG => 'jpeg', \IMAGETYPE_PNG => 'png'];
    /** The bytes GD holds a pixel in (a true-colour pixel and the bookkeeping beside it). */
    private const BYTES_PER_PIXEL = 5;
    /** What the rest of the request needs beside the two pictures. */
    private const MEMORY_RESERVE = 4194304;
    /**
     * The most pixels a picture to fit may have (a 40-megapixel photograph), also where PHP has
     * no memory_limit: a small file may claim a huge picture, and GD would make room for all of it.
     */
    private const MAX_PIXELS = 40000000;

    /** The size of a picture fitted into a box (0: that side is free), never enlarged. */
    public static function size(int $width, int $height, int $maxWidth, int $maxHeight): array
    {
        $scale = 1.0;
        if ($maxWidth > 0 && $width > $maxWidth) {
            $scale = $maxWidth / $width;
        }
        if ($maxHeight > 0 && $height * $scale > $maxHeight) {
            $scale = $maxHeight / $height;
        }
        return [\max(1, (int)\round($width * $scale)), \max(1, (int)\round($height * $scale))];
    }

    /**
     * The picture's bytes fitted into the box (0: that side is free), in the picture's own type;
     * null when they stay as they are. $what names the picture in the server's log.
     */
    public static function fitted(string $bytes, int $maxWidth, int $maxHeight, string $what): ?string
    {
        $info = @\getimagesizefromstring($bytes);
        if ($info === false || !isset(self::TYPES[$info[2]])) {
            return null;
        }
        [$width, $height] = self::size((int)$info[0], (int)$info[1], $maxWidth, $maxHeight);
        if ($width === (int)$info[0] && $height === (int)$info[1]) {
            return null;
        }
        if (!\function_exists('imagecreatetruecolor')) {
            \error_log('Varnisto: PHP has no GD library; the picture ' . $what . ' is not resized.');
            return null;
        }
        if (!self::decodable((int)$info[0] * (int)$info[1] + $width * $height)) {
            \error_log('Varnisto: the picture ' . $what . ' is too large to be resized.');
            return null;
        }
        $source = @\imagecreatefromstring($bytes);
        if ($source === false) {
            return null;
        }
        $type = self::TYPES[$info[2]];
        $target = \imagecreatetruecolor($width, $height);
        if ($type !== 'jpeg') {
            \imagealphablending($target, false);
            \imagesavealpha($target, true);
            \imagefill($target, 0, 0, \imagecolorallocatealpha($target, 0, 0, 0, 127));
        }
        \imagecopyresampled($target, $source, 0, 0, 0, 0, $width, $height, (int)$info[0], (int)$info[1]);
        \ob_start();
        $written = ('image' . $type)($target);
        $fitted = (string)\ob_get_clean();
        return $written && $fitted !== '' ? $fitted : null;
    }

    /**
     * Whether GD may hold these pixels: at most MAX_PIXELS, and within PHP's memory_limit, where
     * decoding more would end the request in PHP's fatal error.
     */
    private static function decodable(int $pixels): bool
    {
        if ($pixels > self::MAX_PIXELS) {
            return false;
        }
        $limit = Request::bytesOf((string)\ini_get('memory_limit'));
        return $limit <= 0 || \memory_get_usage() + self::BYTES_PER_PIXEL * $pixels + self::MEMORY_RESERVE <= $limit;
    }
}
