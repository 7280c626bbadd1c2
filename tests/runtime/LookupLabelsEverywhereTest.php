<?php
declare(strict_types=1);

namespace Varnisto\Tests;

/**
 * A lookup field shows its label wherever a page shows its value, on the three databases: the
 * detail tab of the master's view page, the master card above a detail list, the list's and the
 * view's export, the confirm step and the delete confirmation; and a master's detail grid offers
 * the list the detail's own form offers, refusing a value that is none of its options.
 */
final class LookupLabelsEverywhereTest extends DatabaseTestCase
{
    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testLabelsOnEveryPageThatShowsTheValue(string $type): void
    {
        $products = Databases::tableName('lle_products');
        $customers = Databases::tableName('lle_customers');
        $orders = Databases::tableName('lle_orders');
        [$config, $db, [$qp, $qc, $qo]] = $this->openTables($type, [
            $products => 'name VARCHAR(40) NOT NULL',
            $customers => 'name VARCHAR(40), favourite INTEGER',
            $orders => 'customer_id INTEGER, product INTEGER, qty INTEGER, tags VARCHAR(40)']);
        $db->query("INSERT INTO $qp (name) VALUES ('Chai <b>'), ('Chang'), ('Aniseed')");
        $db->query("INSERT INTO $qc (name, favourite) VALUES ('Ann', 2)");
        $db->query("INSERT INTO $qo (customer_id, product, qty, tags) VALUES (1, 3, 7, '1,2')");

        $id = ['name' => 'id', 'kind' => 'int', 'key' => true, 'hasDefault' => true, 'autoIncrement' => true,
            'readOnly' => true, 'adoType' => 3];
        $productField = fn(string $name) => ['name' => $name, 'kind' => 'int', 'adoType' => 3, 'editTag' => 'SELECT',
            'lookup' => self::lookup($products)];
        $pair = ['masterField' => 'id', 'masterParam' => 'id', 'detailField' => 'customer_id',
            'detailParam' => 'customer_id'];
        $app = $this->app($config, [
            'c' => ['name' => $customers, 'metaName' => 'c', 'key' => ['id'], 'fields' => [$id, ['name' => 'name'],
                $productField('favourite')],
                'details' => [['detail' => 'o', 'pairs' => [$pair], 'integrity' => false, 'cascadeDelete' => false,
                    'cascadeUpdate' => false, 'add' => true, 'edit' => true, 'view' => true, 'showMultiple' => false,
                    'showCount' => false]]],
            'o' => ['name' => $orders, 'metaName' => 'o', 'key' => ['id'], 'options' => ['addConfirm' => true],
                'export' => ['list' => true, 'view' => true, 'csv' => true, 'type' => 'ALL'],
                'fields' => [$id, ['name' => 'customer_id', 'kind' => 'int', 'adoType' => 3],
                    $productField('product'), ['name' => 'qty', 'kind' => 'int', 'adoType' => 3],
                    ['name' => 'tags', 'editTag' => 'CHECKBOX', 'lookup' => self::lookup($products,
                        ['multiple' => true, 'linkKind' => 'text'])]],
                'masters' => [['master' => 'c', 'pairs' => [$pair], 'integrity' => false,
                    'cascadeDelete' => false, 'cascadeUpdate' => false]]],
            'p' => ['name' => $products, 'metaName' => 'p', 'key' => ['id'], 'fields' => [$id, ['name' => 'name']]],
        ]);
        $server = $this->serve($app);

        $tab = $server->get('cview.php?k_id=1')['body'];
        self::assertStringContainsString('Chang', $tab, 'the master\'s own lookup field');
        self::assertStringContainsString('<td>Aniseed</td>', $tab, 'the detail tab');

        $card = $server->get('olist.php?master=c&m_id=1')['body'];
        self::assertMatchesRegularExpression('~<dd[^>]*>\s*Chang\s*</dd>|<td>Chang</td>~', $card, 'the master card');

        $csv = $server->get('olist.php?export=csv')['body'];
        self::assertStringContainsString(',Aniseed,7,', $csv);
        self::assertStringContainsString(',Aniseed,7,', $server->get('oview.php?k_id=1&export=csv')['body']);

        $delete = $server->get('odelete.php?k_id=1')['body'];
        self::assertStringContainsString('<td>Aniseed</td>', $delete, 'the delete confirmation');

        $add = $server->get('oadd.php')['body'];
        self::assertSame(1, preg_match('/name="token" value="([0-9a-f]{64})"/', $add, $m));
        $confirm = $server->post('oadd.php', ['token' => $m[1], 'x_customer_id' => '1', 'x_product' => '1',
            'x_qty' => '2'])['body'];
        self::assertStringContainsString('Chai &lt;b&gt;', $confirm, 'the confirm step');
        self::assertStringNotContainsString('<b>', $confirm);

        $edit = $server->get('cedit.php?k_id=1')['body'];
        self::assertMatchesRegularExpression('~<select[^>]*name="d_o_0_product"[^>]*data-field="x_product"~', $edit,
            'the endpoint knows the field by its form\'s input');
        self::assertStringContainsString('<option value="3" selected>Aniseed</option>', $edit);
        self::assertMatchesRegularExpression('~<select[^>]*name="d_o___n___product"~', $edit, 'rows the script adds');
        self::assertMatchesRegularExpression('~name="d_o_0_tags\[\]" value="2" checked~', $edit, 'a list of several');
        self::assertDoesNotMatchRegularExpression('~name="d_o_0_tags\[\]" value="3" checked~', $edit);
        self::assertSame(1, preg_match('/name="token" value="([0-9a-f]{64})"/', $edit, $m));
        $forged = $server->post('cedit.php', ['token' => $m[1], 'k_id' => '1', 'x_name' => 'Ann', 'x_favourite' => '2',
            'd_o_rows' => '1', 'd_o_0_k_id' => '1', 'd_o_0_product' => '99', 'd_o_0_qty' => '7']);
        self::assertSame(200, $forged['status']);
        self::assertStringContainsString('Please choose one of the offered values.', $forged['body']);
        self::assertSame(3, (int)$db->query("SELECT product FROM $qo WHERE id = 1")->fetchColumn());

        $saved = $server->post('cedit.php', ['token' => $m[1], 'k_id' => '1', 'x_name' => 'Ann', 'x_favourite' => '2',
            'd_o_rows' => '1', 'd_o_0_k_id' => '1', 'd_o_0_product' => '2', 'd_o_0_qty' => '7',
            'd_o_0_tags' => ['3', '1']]);
        self::assertSame(303, $saved['status'], $saved['body']);
        self::assertSame(['2', '3,1'], array_map('strval',
            $db->query("SELECT product, tags FROM $qo WHERE id = 1")->fetch(\PDO::FETCH_NUM)));
    }
}
