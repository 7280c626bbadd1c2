<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;

require_once __DIR__ . '/RuntimeFileGuard.php';

/** The runtime's views (lib/views/) included without the runtime. */
final class RuntimeViewsGuardTest extends TestCase
{
    use RuntimeFileGuard;

    public static function runtimeFiles(): array
    {
        return self::runtimeFilesMatching('#^views/#');
    }
}
