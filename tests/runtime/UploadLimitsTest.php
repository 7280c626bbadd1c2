<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\PictureFit;
use Varnisto\Request;
use Varnisto\StoredFiles;
use Varnisto\Upload;

/**
 * A file field's own limits: a file over its 'maxSize' is refused and nothing is stored; an
 * uploaded picture is fitted into the 'resize' box with PHP's GD.
 */
final class UploadLimitsTest extends TestCase
{
    private string $root;

    protected function setUp(): void
    {
        $this->root = sys_get_temp_dir() . '/varnisto-upload-limits-' . bin2hex(random_bytes(4));
        mkdir($this->root);
        Upload::setMover(static fn(string $from, string $to) => rename($from, $to));
    }

    protected function tearDown(): void
    {
        Upload::setMover(null);
        exec('rm -rf ' . escapeshellarg($this->root));
    }

    private static function field(array $upload): array
    {
        return AppFixture::field(['name' => 'f', 'kind' => 'text', 'editTag' => 'FILE', 'nullable' => true,
            'upload' => $upload + ['folder' => 'uploads/', 'allowed' => []]]);
    }

    private function upload(array $field, string $name, string $content): array
    {
        $source = $this->root . '/incoming';
        file_put_contents($source, $content);
        $request = (new Request([], [], ['REQUEST_METHOD' => 'POST']))->withFiles(['x_f' => ['name' => $name,
            'tmp_name' => $source, 'error' => UPLOAD_ERR_OK, 'size' => strlen($content)]]);
        $result = ['input' => [], 'write' => [], 'errors' => []];
        Upload::read($field, $request, $result, false, $this->root);
        return $result;
    }

    /** [file size, field limit, refused] */
    public static function sizes(): array
    {
        return [
            'under the limit' => [9, 10, false],
            'at the limit' => [10, 10, false],
            'one byte over' => [11, 10, true],
            'no limit' => [5000, 0, false],
        ];
    }

    /** @dataProvider sizes */
    public function testAFileOverTheFieldsLimitIsRefused(int $size, int $limit, bool $refused): void
    {
        $result = $this->upload(self::field(['maxSize' => $limit]), 'notes.txt', str_repeat('x', $size));
        if ($refused) {
            self::assertSame(StoredFiles::TOO_LARGE, $result['errors']['f'] ?? null);
            self::assertSame([], $result['write']);
            self::assertSame([], glob($this->root . '/uploads/*notes.txt'));
            return;
        }
        self::assertSame('notes.txt', Upload::shownName($result['write']['f']));
    }

    /** [width, height, box width, box height, expected] */
    public static function fits(): array
    {
        return [
            'wider than the box' => [400, 200, 100, 100, [100, 50]],
            'taller than the box' => [200, 400, 100, 100, [50, 100]],
            'only a width' => [400, 300, 200, 0, [200, 150]],
            'only a height' => [400, 300, 0, 150, [200, 150]],
            'smaller is not enlarged' => [50, 40, 100, 100, [50, 40]],
            'a sliver keeps one pixel' => [1000, 1, 10, 0, [10, 1]],
        ];
    }

    /** @dataProvider fits */
    public function testFittedSize(int $width, int $height, int $boxWidth, int $boxHeight, array $expected): void
    {
        self::assertSame($expected, PictureFit::size($width, $height, $boxWidth, $boxHeight));
    }

    /** [type, extension] */
    public static function pictureTypes(): array
    {
        return ['png' => ['png', 'png'], 'jpeg' => ['jpeg', 'jpg'], 'gif' => ['gif', 'gif']];
    }

    /** @dataProvider pictureTypes */
    public function testAnUploadedPictureIsResizedIntoTheBox(string $type, string $extension): void
    {
        $field = self::field(['resize' => ['width' => 40, 'height' => 30]]);
        $result = $this->upload($field, 'big.' . $extension, Pictures::of($type, 200, 100));
        self::assertSame('big.' . $extension, Upload::shownName($result['write']['f']));
        $size = getimagesize($this->root . '/uploads/' . $result['write']['f']);
        self::assertSame([40, 20], [$size[0], $size[1]]);
    }

    public function testAFileThatIsNoPictureIsKeptAsItCame(): void
    {
        $field = self::field(['resize' => ['width' => 40, 'height' => 30]]);
        $result = $this->upload($field, 'fake.png', 'not a picture');
        self::assertSame('fake.png', Upload::shownName($result['write']['f']));
        self::assertSame('not a picture', file_get_contents($this->root . '/uploads/' . $result['write']['f']));
    }
}
