<?php
declare(strict_types=1);

namespace Varnisto\Tests;

/**
 * The multi-update and the CSV import over HTTP on the three databases: each value goes through
 * the add and edit pages' checks (the field's rules, the lookup's offered values, the master's
 * integrity), and a refused value writes nothing.
 */
final class BulkWritesTest extends DatabaseTestCase
{
    /**
     * statuses (1 open, 2 done), customers (1 Ann, 2 Bob), orders of customers with a status
     * lookup and a quantity of 1 to 10; order 1 of Ann, open, 3 of them.
     */
    private function shop(string $type): array
    {
        $statuses = Databases::tableName('bw_statuses');
        $customers = Databases::tableName('bw_customers');
        $orders = Databases::tableName('bw_orders');
        $int = Databases::type($type, 'int');
        [$config, $db, [$qs, $qc, $qo]] = $this->openTables($type, [$statuses => 'name VARCHAR(20)',
            $customers => 'name VARCHAR(20)', $orders => "customer_id $int, status $int, qty $int"]);
        $db->query("INSERT INTO $qs (name) VALUES ('open'), ('done')");
        $db->query("INSERT INTO $qc (name) VALUES ('Ann'), ('Bob')");
        $db->query("INSERT INTO $qo (customer_id, status, qty) VALUES (1, 1, 3)");

        $id = ['name' => 'id', 'kind' => 'int', 'key' => true, 'hasDefault' => true, 'autoIncrement' => true,
            'readOnly' => true, 'adoType' => 3];
        $pair = ['masterField' => 'id', 'masterParam' => 'id', 'detailField' => 'customer_id',
            'detailParam' => 'customer_id'];
        $app = $this->app($config, [
            'c' => ['name' => $customers, 'metaName' => 'c', 'key' => ['id'], 'fields' => [$id, ['name' => 'name']],
                'details' => [['detail' => 'o', 'pairs' => [$pair], 'integrity' => true, 'cascadeDelete' => false,
                    'cascadeUpdate' => false, 'add' => false, 'edit' => false, 'view' => false,
                    'showMultiple' => false, 'showCount' => false]]],
            'o' => ['name' => $orders, 'metaName' => 'o', 'key' => ['id'], 'options' => ['import' => true],
                'masters' => [['master' => 'c', 'pairs' => [$pair], 'integrity' => true, 'cascadeDelete' => false,
                    'cascadeUpdate' => false]],
                'fields' => [$id,
                    ['name' => 'customer_id', 'kind' => 'int', 'adoType' => 3, 'multiUpdate' => true],
                    ['name' => 'status', 'kind' => 'int', 'adoType' => 3, 'multiUpdate' => true,
                        'editTag' => 'SELECT', 'lookup' => self::lookup($statuses, ['order' => 'id'])],
                    ['name' => 'qty', 'kind' => 'int', 'adoType' => 3, 'multiUpdate' => true,
                        'validation' => ['type' => 'RANGE', 'min' => '1', 'max' => '10']]]],
        ]);
        $meta = \Varnisto\App::readArray($app->root . '/meta/o.php');
        $meta['pages'] += ['update' => 'oupdate.php', 'import' => 'oimport.php'];
        $app->writeArray('meta/o.php', $meta);
        $app->writePage('oupdate.php', 'update', 'o');
        $app->writePage('oimport.php', 'import', 'o');
        return [$db, $qo, $this->serve($app)];
    }

    private static function token(array $page): string
    {
        self::assertSame(1, preg_match('/name="token" value="([0-9a-f]{64})"/', $page['body'], $m), $page['body']);
        return $m[1];
    }

    private static function orders(\Varnisto\Db $db, string $quoted): array
    {
        return array_map(static fn(array $r) => array_map('intval', $r),
            $db->query("SELECT customer_id, status, qty FROM $quoted ORDER BY id")->fetchAll(\PDO::FETCH_NUM));
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testTheMultiUpdateKeepsTheEditPagesChecks(string $type): void
    {
        [$db, $orders, $server] = $this->shop($type);
        $token = self::token($server->get('oupdate.php?k_id=1'));
        $refusals = [
            'no such customer' => [['customer_id' => '999'], 'There is no c record with these values: 999.'],
            'not an offered status' => [['status' => '99'], 'Please choose one of the offered values.'],
            'quantity out of range' => [['qty' => '50'], null],
        ];
        foreach ($refusals as $what => [$values, $message]) {
            $post = ['token' => $token, 'save' => '1', 'r' => ['k_id=1']];
            foreach ($values as $param => $value) {
                $post['u_' . $param] = '1';
                $post['x_' . $param] = $value;
            }
            $answer = $server->post('oupdate.php', $post);
            self::assertSame(200, $answer['status'], $what);
            if ($message !== null) {
                self::assertStringContainsString($message, html_entity_decode($answer['body']), $what);
            }
            self::assertSame([[1, 1, 3]], self::orders($db, $orders), $what);
        }
        $saved = $server->post('oupdate.php', ['token' => $token, 'save' => '1', 'r' => ['k_id=1'],
            'u_customer_id' => '1', 'x_customer_id' => '2', 'u_status' => '1', 'x_status' => '2',
            'u_qty' => '1', 'x_qty' => '10']);
        self::assertSame(303, $saved['status'], $saved['body']);
        self::assertSame([[2, 2, 10]], self::orders($db, $orders));
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testTheImportKeepsTheAddPagesChecks(string $type): void
    {
        [$db, $orders, $server] = $this->shop($type);
        $token = self::token($server->get('oimport.php'));
        $refusals = [
            'no such customer' => ["customer_id,status,qty\n1,1,4\n777,1,4\n", 'There is no c record with these values: 777.'],
            'not an offered status' => ["customer_id,status,qty\n1,1,4\n2,99,4\n", 'Please choose one of the offered values.'],
            'quantity out of range' => ["customer_id,status,qty\n1,1,4\n2,2,50\n", 'Line 3'],
        ];
        foreach ($refusals as $what => [$csv, $message]) {
            $answer = $server->postMultipart('oimport.php', ['token' => $token], ['f_import' => ['o.csv', $csv]]);
            self::assertSame(422, $answer['status'], $what);
            self::assertStringContainsString($message, html_entity_decode($answer['body']), $what);
            self::assertSame([[1, 1, 3]], self::orders($db, $orders), $what);
        }
        $imported = $server->postMultipart('oimport.php', ['token' => $token],
            ['f_import' => ['o.csv', "customer_id,status,qty\n1,2,4\n2,1,10\n"]]);
        self::assertSame(303, $imported['status'], $imported['body']);
        self::assertSame([[1, 1, 3], [1, 2, 4], [2, 1, 10]], self::orders($db, $orders));
    }
}
