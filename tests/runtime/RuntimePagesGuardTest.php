<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;

require_once __DIR__ . '/RuntimeFileGuard.php';

/**
 * The runtime's page kinds, dialects and lookup parts (the files in lib/'s folders but its views),
 * and the files a generated application writes beside it, included without the runtime.
 */
final class RuntimePagesGuardTest extends TestCase
{
    use RuntimeFileGuard;

    public static function runtimeFiles(): array
    {
        return self::runtimeFilesMatching('#^(?!views/)[^/]+/#') + ['config' => ['config.php'],
            'description' => ['meta/items.php'], 'default values' => ['events/items_defaults.php']];
    }
}
