<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;

/**
 * The tests' php -S: a file the test rewrites between two requests is served as it is now, not
 * as OPcache compiled it a moment before (the description files tests change mid-test).
 */
final class HttpServerTest extends TestCase
{
    public function testARewrittenFileIsServedAsItIsNow(): void
    {
        $root = sys_get_temp_dir() . '/varnisto-server-' . bin2hex(random_bytes(6));
        mkdir($root);
        $page = $root . '/page.php';
        // Times in the past: OPcache does not cache a file younger than its update protection.
        file_put_contents($page, '<?php echo "first";');
        touch($page, time() - 20);
        $server = new HttpServer($root);
        try {
            self::assertSame('first', $server->get('page.php')['body']);
            file_put_contents($page, '<?php echo "second one";');
            touch($page, time() - 10);
            self::assertSame('second one', $server->get('page.php')['body']);
        } finally {
            $server->stop();
            unlink($page);
            rmdir($root);
        }
    }
}
