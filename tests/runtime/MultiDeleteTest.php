<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use Varnisto\App;
use Varnisto\Audit;
use Varnisto\EventCancelled;
use Varnisto\Events;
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

    /**
     * The multiple delete takes the single delete's road: with cascade delete the ticked customers
     * go with their orders and the orders' lines, under the database's own foreign keys, and the
     * audit trail names every row that went; a Row_Deleting that refuses one keeps every row.
     *
     * @dataProvider \Varnisto\Tests\Databases::provider
     */
    public function testTheTickedCustomersGoWithTheirOrdersOrNoneGoes(string $type): void
    {
        $config = $this->config($type);
        $db = self::connect($config);
        $names = ['c' => Databases::tableName('mdc_customers'), 'o' => Databases::tableName('mdc_orders'),
            'l' => Databases::tableName('mdc_lines')];
        $q = array_map([$db->dialect(), 'quoteIdentifier'], $names);
        $int = Databases::type($type, 'int');
        $this->createTables($db, $type, [$names['c'] => 'name VARCHAR(20)',
            $names['o'] => "customer_id $int NOT NULL, FOREIGN KEY (customer_id) REFERENCES {$q['c']} (id)",
            $names['l'] => "order_id $int NOT NULL, FOREIGN KEY (order_id) REFERENCES {$q['o']} (id)"]);
        $db->query("INSERT INTO {$q['c']} (name) VALUES ('Ann'), ('Bob'), ('Cid')");
        $db->query("INSERT INTO {$q['o']} (customer_id) VALUES (1), (1), (2)");
        $db->query("INSERT INTO {$q['l']} (order_id) VALUES (1), (2), (3)");

        $id = ['name' => 'id', 'kind' => 'int', 'key' => true, 'autoIncrement' => true, 'adoType' => 3];
        $pair = static fn(string $detailField) => [['masterField' => 'id', 'masterParam' => 'id',
            'detailField' => $detailField, 'detailParam' => $detailField]];
        $detail = static fn(string $name, string $field) => [['detail' => $name, 'pairs' => $pair($field),
            'integrity' => true, 'cascadeDelete' => true, 'cascadeUpdate' => false, 'add' => false, 'edit' => false,
            'view' => false, 'showMultiple' => false, 'showCount' => false]];
        $master = static fn(string $name, string $field) => [['master' => $name, 'pairs' => $pair($field),
            'integrity' => true, 'cascadeDelete' => false, 'cascadeUpdate' => false]];
        $namespace = 'MultiDeleteEvents' . bin2hex(random_bytes(4));
        $fixture = $this->app($config, [
            'customers' => ['name' => $names['c'], 'metaName' => 'customers', 'key' => ['id'],
                'security' => ['audit' => true], 'paging' => ['multiDelete' => true],
                'events' => ['file' => 'events/customers.php', 'namespace' => $namespace,
                    'functions' => ['Row_Deleting']],
                'fields' => [$id, ['name' => 'name']], 'details' => $detail('orders', 'customer_id')],
            'orders' => ['name' => $names['o'], 'metaName' => 'orders', 'key' => ['id'],
                'security' => ['audit' => true],
                'fields' => [$id, ['name' => 'customer_id', 'kind' => 'int', 'adoType' => 3]],
                'masters' => $master('customers', 'customer_id'), 'details' => $detail('lines', 'order_id')],
            'lines' => ['name' => $names['l'], 'metaName' => 'lines', 'key' => ['id'],
                'security' => ['audit' => true],
                'fields' => [$id, ['name' => 'order_id', 'kind' => 'int', 'adoType' => 3]],
                'masters' => $master('orders', 'order_id')],
        ]);
        // Cid (3) may not be deleted.
        file_put_contents($fixture->root . '/events/customers.php', AppFixture::GUARD_EVENTS .
            "namespace $namespace {\n    function Row_Deleting(\$old) { return (int)\$old['id'] !== 3; }\n}\n");
        $app = App::load($fixture->root, 'list', 'customers', []);
        Audit::start($app, 'tester', '127.0.0.1');
        $this->atEnd(static function () {
            Audit::reset();
            Events::reset();
        });
        $table = new Table($app->db(), $app->object);
        $ids = static fn(string $t) => array_map('intval',
            $db->query("SELECT id FROM {$q[$t]} ORDER BY id")->fetchAll(\PDO::FETCH_COLUMN));

        try {
            DeletePage::deleteRecords($app, $table, [['id' => '3'], ['id' => '1']]);
            self::fail('the refused customer was deleted');
        } catch (EventCancelled $e) {
        }
        self::assertSame([[1, 2, 3], [1, 2, 3], [1, 2, 3]], [$ids('c'), $ids('o'), $ids('l')]);

        self::assertSame(2, DeletePage::deleteRecords($app, $table, [['id' => '1'], ['id' => '2']]));
        self::assertSame([[3], [], []], [$ids('c'), $ids('o'), $ids('l')]);

        $trail = (string)file_get_contents($fixture->root . '/audittrail/' . Audit::fileName(time()));
        $deleted = [];
        foreach (explode("\n", $trail) as $line) {
            $entry = explode("\t", $line);
            if (($entry[3] ?? '') === 'delete' && ($entry[5] ?? '') === 'id') {
                $deleted[] = array_search($entry[4], $names, true) . $entry[6];
            }
        }
        sort($deleted);
        self::assertSame(['c1', 'c2', 'l1', 'l2', 'l3', 'o1', 'o2', 'o3'], $deleted);
    }
}
