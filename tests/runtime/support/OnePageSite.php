<?php
declare(strict_types=1);

namespace Varnisto\Tests;

/**
 * A folder of a test class's own holding one page.php, served by php -S for the class's tests:
 * the page loads the runtime's bootstrap, then runs the class's code.
 */
trait OnePageSite
{
    private static string $root;
    private static HttpServer $server;

    private static function servePage(string $name, string $code): void
    {
        self::$root = sys_get_temp_dir() . "/varnisto-$name-" . bin2hex(random_bytes(6));
        mkdir(self::$root);
        $bootstrap = var_export(\dirname(__DIR__, 3) . '/template/lib/bootstrap.php', true);
        file_put_contents(self::$root . '/page.php', "<?php\nrequire $bootstrap;\n" . $code);
        self::$server = new HttpServer(self::$root);
    }

    public static function tearDownAfterClass(): void
    {
        self::$server->stop();
        unlink(self::$root . '/page.php');
        rmdir(self::$root);
    }
}
