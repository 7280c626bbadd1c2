<?php
declare(strict_types=1);

namespace Varnisto\Tests;

/**
 * The check that a file of the runtime, included on its own (without the loader's constant), ends
 * before it does anything; the test classes that use it name the files, each in a process of its
 * own, since the file ends the process that includes it.
 */
trait RuntimeFileGuard
{
    private static AppFixture $app;
    private static string $database;

    public static function setUpBeforeClass(): void
    {
        self::$database = sys_get_temp_dir() . '/varnisto-guard-' . bin2hex(random_bytes(6)) . '.db';
        self::$app = ItemsApp::create(self::$database);
    }

    public static function tearDownAfterClass(): void
    {
        self::$app->remove();
        @unlink(self::$database);
    }

    /**
     * The runtime's PHP files (as lib/<path>) whose path below lib/ the pattern matches, but the
     * loader, which is included to define the constant.
     */
    private static function runtimeFilesMatching(string $pattern): array
    {
        $root = dirname(__DIR__, 2) . '/template/lib';
        $files = [];
        $iterator = new \RecursiveIteratorIterator(
            new \RecursiveDirectoryIterator($root, \FilesystemIterator::SKIP_DOTS));
        foreach ($iterator as $file) {
            $below = substr($file->getPathname(), strlen($root) + 1);
            $relative = 'lib/' . $below;
            if (substr($relative, -4) === '.php' && $relative !== 'lib/bootstrap.php'
                && preg_match($pattern, $below) === 1) {
                $files[$relative] = [$relative];
            }
        }
        ksort($files);
        return $files;
    }

    /** @dataProvider runtimeFiles */
    public function testFilesOfTheRuntimeDoNothingWhenIncludedWithoutTheRuntime(string $file): void
    {
        $script = 'ob_start(); $r = include ' . var_export(self::$app->root . '/' . $file, true) . ';' .
            ' $out = ob_get_clean(); echo "reached ", var_export($r, true), " ", strlen($out);';
        exec(escapeshellarg(PHP_BINARY) . ' -n -r ' . escapeshellarg($script) . ' 2>&1', $output, $code);
        self::assertSame([], $output, 'the file exited before doing anything');
    }
}
