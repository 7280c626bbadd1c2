<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;

/**
 * The list's print view over HTTP: a page under the pages' own content policy, which runs no
 * inline style, so its table is styled by a served sheet and carries no style element.
 */
final class PrintViewTest extends TestCase
{
    public function testThePrintViewIsStyledByAServedSheet(): void
    {
        $database = sys_get_temp_dir() . '/varnisto-print-' . bin2hex(random_bytes(4)) . '.db';
        $pdo = new \PDO('sqlite:' . $database);
        $pdo->exec('CREATE TABLE fruit (id INTEGER PRIMARY KEY, name VARCHAR(20))');
        $pdo->exec("INSERT INTO fruit (id, name) VALUES (1, 'apple'), (2, '<style>x</style>')");
        $app = AppFixture::create(['type' => 'sqlite', 'dsn' => 'sqlite:' . $database, 'user' => null,
            'password' => null, 'schemas' => []], ['fruit' => ['name' => 'fruit', 'key' => ['id'], 'kinds' => ['list'],
            'fields' => [['name' => 'id', 'kind' => 'int', 'key' => true, 'nullable' => false], ['name' => 'name']],
            'export' => ['list' => true, 'print' => true, 'type' => 'ALL']]]);
        $server = new HttpServer($app->root);
        try {
            $print = $server->get('fruitlist.php?export=print');
            self::assertSame(200, $print['status'], $print['body']);
            self::assertStringContainsString('<td>apple</td>', $print['body']);
            self::assertStringContainsString('<link rel="stylesheet" href="css/varnisto-print.css">', $print['body']);
            self::assertStringNotContainsString('<style>', $print['body'], 'no inline style, nor a row\'s own');
            self::assertStringContainsString('&lt;style&gt;x&lt;/style&gt;', $print['body']);
            $policy = $print['headers']['content-security-policy'][0] ?? '';
            self::assertStringContainsString("style-src 'self'", $policy);
            self::assertStringNotContainsString('unsafe-inline', $policy);
        } finally {
            $server->stop();
            $app->remove();
            @unlink($database);
        }
    }
}
