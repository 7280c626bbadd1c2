<?php
declare(strict_types=1);

use PHPUnit\Framework\TestCase;
use Varnisto\App;
use Varnisto\StoredFiles;

/** The upload limit and the removal of replaced and deleted files, only inside the upload folder. */
final class StoredFilesTest extends TestCase
{
    private string $root;
    private App $app;

    protected function setUp(): void
    {
        $this->root = sys_get_temp_dir() . '/varnisto-stored-files-' . getmypid() . '-' . bin2hex(random_bytes(4));
        mkdir($this->root . '/files', 0775, true);
        file_put_contents($this->root . '/outside.txt', 'keep');
        $this->app = new App();
        $this->app->root = $this->root;
        $this->app->app = ['deleteUploadedFile' => true, 'maxUploadSize' => 100];
        $this->app->object = ['fields' => [
            ['name' => 'photo', 'upload' => ['folder' => 'files/']],
            ['name' => 'title'],
        ]];
    }

    protected function tearDown(): void
    {
        exec('rm -rf ' . escapeshellarg($this->root));
        StoredFiles::configure([]);
    }

    /** @return array<string, array{array, int, bool}> */
    public static function sizes(): array
    {
        return [
            'within the limit' => [['error' => UPLOAD_ERR_OK, 'size' => 100], 100, false],
            'one byte over' => [['error' => UPLOAD_ERR_OK, 'size' => 101], 100, true],
            'no project limit' => [['error' => UPLOAD_ERR_OK, 'size' => 10 ** 9], 0, false],
            'over the server\'s limit' => [['error' => UPLOAD_ERR_INI_SIZE, 'size' => 0], 0, true],
            'over the form\'s limit' => [['error' => UPLOAD_ERR_FORM_SIZE, 'size' => 0], 100, true],
            'a failed upload is no size matter' => [['error' => UPLOAD_ERR_PARTIAL, 'size' => 500], 100, false],
        ];
    }

    /**
     * Catches a file over MaxUploadSize being stored, or the server's own refusal shown as a failure.
     * @dataProvider sizes
     */
    public function testTooLarge(array $file, int $limit, bool $refused): void
    {
        StoredFiles::configure(['maxUploadSize' => $limit]);
        $this->assertSame($refused, StoredFiles::tooLarge($file));
    }

    /** Catches a stored name that leads out of the upload folder removing another file. */
    public function testRemovesOnlyInsideTheUploadFolder(): void
    {
        file_put_contents($this->root . '/files/a.png', 'a');
        symlink($this->root . '/outside.txt', $this->root . '/files/link.txt');
        foreach (['../outside.txt', '/' . $this->root . '/outside.txt', 'link.txt', '..', 'missing.png'] as $name) {
            $this->assertFalse(StoredFiles::remove($this->app, 'photo', $name), $name);
        }
        $this->assertFalse(StoredFiles::remove($this->app, 'title', 'a.png'), 'not an upload field');
        $this->assertFileExists($this->root . '/outside.txt');
        $this->assertTrue(StoredFiles::remove($this->app, 'photo', 'a.png'));
        $this->assertFileDoesNotExist($this->root . '/files/a.png');
    }

    /** Catches a file kept by an edit (or another field's) being removed, or the option ignored. */
    public function testReplacedAndDeleted(): void
    {
        foreach (['old.png', 'kept.png', 'gone.png'] as $file) {
            file_put_contents($this->root . '/files/' . $file, 'x');
        }
        StoredFiles::replaced($this->app, ['photo' => 'old.png', 'title' => 'kept.png'], ['photo' => 'new.png']);
        $this->assertFileDoesNotExist($this->root . '/files/old.png');
        StoredFiles::replaced($this->app, ['photo' => 'kept.png'], ['title' => 'changed']);
        StoredFiles::replaced($this->app, ['photo' => 'kept.png'], ['photo' => 'kept.png']);
        $this->assertFileExists($this->root . '/files/kept.png');
        $this->app->app['deleteUploadedFile'] = false;
        StoredFiles::deleted($this->app, ['photo' => 'gone.png']);
        $this->assertFileExists($this->root . '/files/gone.png', 'the option is off');
        $this->app->app['deleteUploadedFile'] = true;
        StoredFiles::deleted($this->app, ['photo' => 'gone.png']);
        $this->assertFileDoesNotExist($this->root . '/files/gone.png');
    }
}
