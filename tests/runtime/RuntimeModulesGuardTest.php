<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;

require_once __DIR__ . '/RuntimeFileGuard.php';

/** The runtime's modules (the files directly in lib/) included without the runtime. */
final class RuntimeModulesGuardTest extends TestCase
{
    use RuntimeFileGuard;

    public static function runtimeFiles(): array
    {
        return self::runtimeFilesMatching('#^[^/]+$#');
    }
}
