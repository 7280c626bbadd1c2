<?php
declare(strict_types=1);

namespace Varnisto\Tests;

/**
 * Lookups through the real request path on the three databases: labels on the list and view,
 * the option control, a forged value refused, the JSON endpoint (cascade options, auto fill) and
 * the add-option post (token, marked fields only).
 */
final class LookupPagesTest extends DatabaseTestCase
{
    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testLookupPages(string $type): void
    {
        $customers = Databases::tableName('lk_customers');
        $orders = Databases::tableName('lk_orders');
        [$config, $db, [$qc, $qo]] = $this->openTables($type, [
            $customers => 'name VARCHAR(40) NOT NULL, country VARCHAR(20), price INTEGER, secret VARCHAR(20)',
            $orders => 'customer INTEGER, country VARCHAR(20), price INTEGER, note VARCHAR(40)']);
        $db->query("INSERT INTO $qc (name, country, price) VALUES ('Alfreds <b>', 'DE', 10), ('Bólido', 'ES', 20), " .
            "('Chop-suey', 'CH', 30), ('Dresden', 'DE', 40)");
        $db->query("INSERT INTO $qo (customer, country, note) VALUES (2, 'ES', 'a'), (1, 'DE', 'b'), (4, 'DE', 'c')");

        $lookup = self::lookup($customers, ['order' => 'name', 'orderType' => 'ASC', 'parents' => [
                ['table' => '', 'field' => 'country', 'param' => 'x_country', 'filterField' => 'country',
                    'filterKind' => 'text']],
            'autoFill' => [['target' => 'price', 'targetParam' => 'x_price', 'source' => 'price']],
            'allowAdd' => true, 'addObject' => 'c']);
        $app = $this->app($config, [
            'o' => ['name' => $orders, 'key' => ['id'], 'metaName' => 'o', 'fields' => [
                ['name' => 'id', 'kind' => 'int', 'hasDefault' => true, 'autoIncrement' => true, 'readOnly' => true],
                ['name' => 'customer', 'kind' => 'int', 'editTag' => 'SELECT', 'lookup' => $lookup],
                ['name' => 'country'],
                ['name' => 'price', 'kind' => 'int'],
                ['name' => 'note'],
            ]],
            'c' => ['name' => $customers, 'key' => ['id'], 'addOption' => true, 'fields' => [
                ['name' => 'id', 'kind' => 'int', 'hasDefault' => true, 'autoIncrement' => true, 'readOnly' => true],
                ['name' => 'name', 'nullable' => false, 'inAddOptionDialog' => true],
                ['name' => 'country', 'inAddOptionDialog' => true],
                ['name' => 'price', 'kind' => 'int'],
                ['name' => 'secret'],
            ]],
        ]);
        $server = $this->serve($app);
        file_put_contents($app->root . '/lookup.php',
            "<?php\nrequire __DIR__ . '/lib/bootstrap.php';\n\\Varnisto\\Lookup\\Endpoint::run(__DIR__);\n");

        // The list and the view show labels, escaped; the key links keep the stored values.
        $list = $server->get('olist.php')['body'];
        self::assertStringContainsString('<td>Bólido</td>', $list);
        self::assertStringContainsString('Alfreds &lt;b&gt;', $list);
        self::assertStringNotContainsString('<td>4</td>', $list, 'the stored value is not shown');
        self::assertStringContainsString('<td>Dresden</td>', $server->get('oview.php?k_id=3')['body']);

        // The edit form offers the options of the record's country only, its own selected.
        $edit = $server->get('oedit.php?k_id=3')['body'];
        self::assertSame(1, preg_match('/name="token" value="([0-9a-f]{64})"/', $edit, $m));
        $token = $m[1];
        self::assertStringContainsString('<option value="4" selected>Dresden</option>', $edit);
        self::assertStringContainsString('<option value="1">Alfreds &lt;b&gt;</option>', $edit);
        self::assertStringNotContainsString('Bólido', $edit);

        // A forged value (not a customer, or one of another country) shows the form again.
        foreach (['99', '2', '1 OR 1=1'] as $forged) {
            $refused = $server->post('oedit.php', ['token' => $token, 'k_id' => '3', 'x_customer' => $forged,
                'x_country' => 'DE']);
            self::assertSame(200, $refused['status'], $forged);
            self::assertStringContainsString('Please choose one of the offered values.', $refused['body']);
        }
        self::assertSame(4, (int)$db->query("SELECT customer FROM $qo WHERE id = 3")->fetchColumn());
        self::assertSame(303, $server->post('oedit.php', ['token' => $token, 'k_id' => '3', 'x_customer' => '1',
            'x_country' => 'DE'])['status']);
        self::assertSame(1, (int)$db->query("SELECT customer FROM $qo WHERE id = 3")->fetchColumn());

        // The endpoint: cascade options for a bound parent value, auto fill, configured fields only.
        $options = json_decode($server->get('lookup.php?object=o&field=x_customer&action=options&p0=DE')['body'], true);
        self::assertSame(['Alfreds <b>', 'Dresden'], array_column($options['options'], 'label'));
        $hostile = $server->get('lookup.php?object=o&field=x_customer&action=options&p0=' . rawurlencode("DE' OR '1'='1"));
        self::assertSame([], json_decode($hostile['body'], true)['options']);
        $fill = json_decode($server->get('lookup.php?object=o&field=x_customer&action=fill&value=2&p0=ES')['body'], true);
        self::assertSame(['x_price' => '20'], $fill['fill']);
        self::assertSame(404, $server->get('lookup.php?object=o&field=x_note&action=options')['status']);
        self::assertSame(404, $server->get('lookup.php?object=..%2Fconfig&field=x_customer&action=options')['status']);
        self::assertStringNotContainsString('<b>', $hostile['body'] . $server->get(
            'lookup.php?object=o&field=x_customer&action=options&p0=DE')['body'], 'markup is escaped in JSON too');

        // The add-option post: without the token, with a field not in the dialog, then valid.
        $count = fn() => (int)$db->query("SELECT COUNT(*) FROM $qc")->fetchColumn();
        $add = 'lookup.php?object=o&field=x_customer&action=add';
        self::assertSame(403, $server->post($add, ['x_name' => 'Nobody', 'x_country' => 'DE'])['status']);
        self::assertSame(403, $server->post($add, ['token' => str_repeat('0', 64), 'x_name' => 'Nobody'])['status']);
        $sneaky = json_decode($server->post($add, ['token' => $token, 'x_name' => 'Sneaky', 'x_secret' => 'x'])['body'],
            true);
        self::assertArrayHasKey('x_secret', $sneaky['errors']);
        $empty = json_decode($server->post($add, ['token' => $token, 'x_name' => ''])['body'], true);
        self::assertArrayHasKey('x_name', $empty['errors']);
        self::assertSame(4, $count());
        self::assertSame(405, $server->get($add)['status']);
        $added = json_decode($server->post($add, ['token' => $token, 'x_name' => 'Ernst', 'x_country' => 'AT'])['body'],
            true);
        self::assertSame('Ernst', $added['option']['label']);
        self::assertSame(5, $count());
        self::assertSame('Ernst', $db->query("SELECT name FROM $qc WHERE id = " . (int)$added['option']['value'])
            ->fetchColumn());
    }
}
