<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;

/**
 * The loader's list of modules (bootstrap.php) names every class file of lib/ and nothing else:
 * a module left out would be found on the disk, a system call a request, and a name without its
 * file would make the loader require a file that is not there.
 */
final class ModuleListTest extends TestCase
{
    public function testTheListIsTheRuntimesClassFiles(): void
    {
        $root = \dirname(__DIR__, 2) . '/template/lib';
        $files = [];
        $iterator = new \RecursiveIteratorIterator(
            new \RecursiveDirectoryIterator($root, \FilesystemIterator::SKIP_DOTS));
        foreach ($iterator as $file) {
            $relative = \substr($file->getPathname(), \strlen($root) + 1);
            if (\substr($relative, -4) === '.php' && \strncmp($relative, 'views/', 6) !== 0
                && $relative !== 'bootstrap.php') {
                $files[] = \substr($relative, 0, -4);
            }
        }
        \sort($files);
        // Read as the generator reads it (varnisto.js, coreRuntimeFiles).
        $loader = (string)\file_get_contents($root . '/bootstrap.php');
        self::assertSame(1, \preg_match('/\\$core\\s*=\\s*\\[([\\s\\S]*?)\\];/', $loader, $table));
        \preg_match_all("/'([^']+)' => '([A-Za-z0-9_\\/]+)'/", $table[1], $entries, PREG_SET_ORDER);
        $listed = [];
        foreach ($entries as [, $class, $path]) {
            self::assertSame('Varnisto\\\\' . \str_replace('/', '\\\\', $path), $class, 'the class of ' . $path);
            $listed[] = $path;
        }
        \sort($listed);
        self::assertSame($files, $listed);
        // Each file declares the class the loader loads it for.
        foreach ($files as $module) {
            $class = 'Varnisto\\' . \str_replace('/', '\\', $module);
            self::assertTrue(\class_exists($class) || \interface_exists($class) || \trait_exists($class), $class);
        }
    }
}
