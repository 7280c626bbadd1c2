<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use Varnisto\App;
use Varnisto\Pages\DeletePage;
use Varnisto\Table;

/**
 * The multiple delete on the three databases: the ticked rows go in one transaction, their stored
 * files are removed and a notification is sent for each row, as after a single delete; a
 * refused delete removes no file and sends nothing.
 */
final class MultiDeleteTest extends DatabaseTestCase
{
    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testFilesAndNotificationsFollowTheDelete(string $type): void
    {
        $config = $this->config($type);
        $db = self::connect($config);
        $name = Databases::tableName('mdel_items');
        [$quoted] = $this->createTables($db, $type, [$name => 'title VARCHAR(40), photo VARCHAR(80)']);
        $db->query("INSERT INTO $quoted (title, photo) VALUES ('a', 'a.png'), ('b', 'b.png'), ('c', 'c.png')");

        $root = sys_get_temp_dir() . '/varnisto-multidelete-' . bin2hex(random_bytes(6));
        mkdir($root . '/files', 0775, true);
        $log = $root . '/errors.log';
        $previousLog = ini_set('error_log', $log);
        $this->atEnd(static function () use ($root, $previousLog) {
            ini_set('error_log', (string)$previousLog);
            exec('rm -rf ' . escapeshellarg($root));
        });
        foreach (['a.png', 'b.png', 'c.png'] as $file) {
            file_put_contents("$root/files/$file", 'x');
        }
        $app = new App();
        $app->root = $root;
        $app->config = [];
        // No server listens on port 9: each notification is tried, and its failure logged.
        $app->app = ['deleteUploadedFile' => true, 'mail' => ['recipient' => 'owner@example.com',
            'sender' => 'shop@example.com', 'smtpServer' => '127.0.0.1', 'smtpPort' => 9]];
        $app->object = ['name' => $name, 'key' => ['id'], 'caption' => 'Items', 'mail' => ['onDelete' => true],
            'fields' => [AppFixture::field(['name' => 'id', 'kind' => 'int']), AppFixture::field(['name' => 'title']),
                AppFixture::field(['name' => 'photo', 'upload' => ['folder' => 'files/']])]];
        $table = new Table($db, $app->object);

        $refused = false;
        try {
            DeletePage::deleteRecords($app, $table, [['id' => 1], ['id' => 99]]);
        } catch (\RuntimeException $e) {
            $refused = true;
        }
        self::assertTrue($refused, 'a record that is not there fails the whole delete');
        self::assertFileExists("$root/files/a.png");
        self::assertFileDoesNotExist($log, 'nothing is sent for a refused delete');

        self::assertSame(2, DeletePage::deleteRecords($app, $table, [['id' => 1], ['id' => 3]]));
        self::assertFileDoesNotExist("$root/files/a.png");
        self::assertFileDoesNotExist("$root/files/c.png");
        self::assertFileExists("$root/files/b.png");
        self::assertSame(2, substr_count((string)@file_get_contents($log), 'notification mail was not sent'));
        self::assertSame(['b'], array_column($db->query("SELECT title FROM $quoted")->fetchAll(\PDO::FETCH_ASSOC), 'title'));
    }
}
