<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;

/**
 * The file page of binary fields over HTTP on each database: the stored bytes of the record of
 * the whole key, a picture inline with its type and anything else as an attachment, never
 * sniffed; a field the description does not name as a binary file field, a partial key and an
 * unknown record are refused.
 */
final class FilePageTest extends TestCase
{
    private const PNG = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';

    public static function databases(): array
    {
        return Databases::provider();
    }

    /** @dataProvider databases */
    public function testTheFilePageStreamsTheStoredBytes(string $type): void
    {
        $file = null;
        if ($type === 'sqlite') {
            $file = sys_get_temp_dir() . '/varnisto-filepage-' . bin2hex(random_bytes(4)) . '.db';
            $config = ['type' => 'sqlite', 'dsn' => 'sqlite:' . $file, 'user' => null, 'password' => null,
                'schemas' => []];
        } else {
            $config = Databases::config($type, $this);
        }
        $pdo = new \PDO($config['dsn'], $config['user'], $config['password'],
            [\PDO::ATTR_ERRMODE => \PDO::ERRMODE_EXCEPTION]);
        $name = Databases::tableName('files');
        $quoted = \Varnisto\Dialect::forType($type)->quoteIdentifier($name);
        $pdo->exec("DROP TABLE IF EXISTS $quoted");
        $pdo->exec("CREATE TABLE $quoted (a INTEGER NOT NULL, b VARCHAR(10) NOT NULL, photo " . Databases::type($type, 'blob') .
            ', doc ' . Databases::type($type, 'blob') . ', docname VARCHAR(60), PRIMARY KEY (a, b))');
        $insert = $pdo->prepare("INSERT INTO $quoted (a, b, photo, doc, docname) VALUES (?, ?, ?, ?, ?)");
        $png = base64_decode(self::PNG);
        $document = "<html><script>alert(1)</script></html>\x00\xff";
        $insert->bindValue(1, 1, \PDO::PARAM_INT);
        $insert->bindValue(2, 'x');
        $insert->bindValue(3, $png, \PDO::PARAM_LOB);
        $insert->bindValue(4, $document, \PDO::PARAM_LOB);
        $insert->bindValue(5, 'a/b "c".html');
        $insert->execute();
        $upload = ['binary' => true, 'page' => 'tfile.php', 'key' => ['a' => 'k_a', 'b' => 'k_b'], 'allowed' => []];
        $app = AppFixture::create($config, ['t' => ['name' => $name, 'key' => ['a', 'b'], 'fields' => [
            ['name' => 'a', 'kind' => 'int', 'key' => true, 'nullable' => false],
            ['name' => 'b', 'key' => true, 'nullable' => false],
            ['name' => 'photo', 'kind' => 'binary', 'editTag' => 'FILE', 'upload' => $upload + ['image' => true]],
            ['name' => 'doc', 'kind' => 'binary', 'editTag' => 'FILE', 'upload' => $upload + ['nameField' => 'docname']],
            ['name' => 'docname'],
        ]]]);
        $app->writePage('tfile.php', 'file', 't');
        $server = new HttpServer($app->root);
        try {
            $picture = $server->get('tfile.php?field=photo&k_a=1&k_b=x');
            self::assertSame(200, $picture['status'], $picture['body']);
            self::assertSame($png, $picture['body']);
            self::assertSame(['image/png'], $picture['headers']['content-type']);
            self::assertSame(['inline; filename="photo.png"'], $picture['headers']['content-disposition']);
            self::assertSame(['nosniff'], $picture['headers']['x-content-type-options']);

            $attachment = $server->get('tfile.php?field=doc&k_a=1&k_b=x');
            self::assertSame($document, $attachment['body']);
            self::assertSame(['application/octet-stream'], $attachment['headers']['content-type']);
            self::assertSame(['attachment; filename="b_c_.html"'], $attachment['headers']['content-disposition']);

            // [query, status]
            $refused = [
                'field=docname&k_a=1&k_b=x' => 404,
                'field=nope&k_a=1&k_b=x' => 404,
                'k_a=1&k_b=x' => 404,
                'field=photo&k_a=1' => 400,
                'field=photo&k_a=1&k_b=y' => 404,
            ];
            foreach ($refused as $query => $status) {
                $response = $server->get('tfile.php?' . $query);
                self::assertSame($status, $response['status'], $query);
                self::assertStringNotContainsString($png, $response['body'], $query);
            }
            self::assertSame(405, $server->request('POST', 'tfile.php?field=photo&k_a=1&k_b=x', '')['status']);
        } finally {
            $server->stop();
            $app->remove();
            $pdo->exec("DROP TABLE $quoted");
            if ($file !== null) {
                @unlink($file);
            }
        }
    }
}
