<?php
declare(strict_types=1);

namespace Varnisto\Tests;

/**
 * The rights of what answers beside the pages, over HTTP on each database: lookup.php's options,
 * auto fill and add-option, the list's multiple delete, lookup labels and detail badges, and the
 * rows of a detail table without a user ID field of its own, which follow its master's.
 *
 * Levels: 1 "Default" lists customers and orders but adds nothing; 2 "Sales" adds customers and
 * does everything with orders and their lines; 3 may not see customers or lines. Orders have a
 * user ID field; their lines have none.
 */
final class EndpointRightsTest extends DatabaseTestCase
{
    private const ADD = 1;
    private const DELETE = 2;
    private const EDIT = 4;
    private const LIST = 8;
    private const VIEW = 32;
    private const LOOKUP = 256;
    private const ALL = 511;

    /** The customers' record event: refuses one name, marks names beginning "Ev". */
    private const CUSTOMER_EVENTS = <<<'PHP'
namespace VarnistoEvents\O_customers {
    function Row_Inserting(?array $rsold, array &$rsnew): bool
    {
        if ($rsnew['name'] === 'Refused') {
            \Varnisto\Events::setMessage('No customer of that name.');
            return false;
        }
        if (strncmp($rsnew['name'], 'Ev', 2) === 0) {
            $rsnew['name'] .= '!';
        }
        return true;
    }
}

PHP;

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testEveryEndpointChecksTheRightItActsOn(string $type): void
    {
        $config = $this->config($type);
        $db = self::connect($config);
        $users = Databases::tableName('epr_users');
        $customers = Databases::tableName('epr_customers');
        $orders = Databases::tableName('epr_orders');
        $lines = Databases::tableName('epr_lines');
        [$qu, $qc, $qo, $ql] = $this->createTables($db, $type, [
            $users => 'login VARCHAR(40), pwd VARCHAR(255), lvl INTEGER, uid INTEGER',
            $customers => 'name VARCHAR(40)',
            $orders => 'customer_id INTEGER, owner INTEGER, note VARCHAR(40)',
            $lines => 'order_id INTEGER, item VARCHAR(40), ref_order INTEGER',
        ]);
        $insert = $db->pdo()->prepare("INSERT INTO $qu (login, pwd, lvl, uid) VALUES (?, ?, ?, ?)");
        foreach ([['dee', 1, 1], ['sam', 2, 2], ['tia', 2, 3], ['nora', 3, 4]] as [$name, $level, $uid]) {
            $insert->execute([$name, password_hash($name . '-pw', PASSWORD_DEFAULT), $level, $uid]);
        }
        $db->query("INSERT INTO $qc (name) VALUES ('Acme')");
        $db->query("INSERT INTO $qo (customer_id, owner, note) VALUES (1, 2, 'sams order'), (1, 3, 'tias order'), " .
            "(1, 1, 'dees order'), (1, 4, 'noras order')");
        $db->query("INSERT INTO $ql (order_id, item) VALUES (1, 'sam line'), (2, 'tia line')");

        $app = $this->app($config + ['security' => ['adminLogin' => '', 'adminHash' => '']],
            self::objects($customers, $orders, $lines), ['security' => ['mode' => 'Use Table', 'hashed' => true,
                'caseSensitive' => false, 'userTable' => ['table' => $users, 'login' => 'login', 'password' => 'pwd',
                    'level' => 'lvl', 'userId' => 'uid'], 'login' => [], 'dynamic' => null]]);
        $app->writePage('login.php', 'login', '');
        $app->writePage('logout.php', 'logout', '');
        $app->writePage('linesupdate.php', 'update', 'lines');
        $app->writePage('linesimport.php', 'import', 'lines');
        $app->writePage('linesreport.php', 'summary', 'linesreport');
        file_put_contents($app->root . '/lookup.php',
            "<?php\nrequire __DIR__ . '/lib/bootstrap.php';\n\\Varnisto\\Lookup\\Endpoint::run(__DIR__);\n");
        file_put_contents($app->root . '/events/customers.php', AppFixture::GUARD_EVENTS . self::CUSTOMER_EVENTS);
        $server = $this->serve($app);

        $scalar = static fn(string $sql) => $db->query($sql)->fetchColumn();
        $lookup = 'lookup.php?object=orders&field=x_customer_id&action=';
        // [user or null, method, path, posted fields, status, texts the answer holds, texts it does not,
        //  a check of the database after it]
        $cases = [
            'anonymous asks for options' => [null, 'GET', $lookup . 'options', [], 401, [], ['Acme']],
            'anonymous auto fill' => [null, 'GET', $lookup . 'fill&value=1', [], 401, [], []],
            'Default may not add a customer' => ['dee', 'POST', $lookup . 'add', ['x_name' => 'DeeCo'], 403,
                ['"error"'], ['DeeCo'], static fn() => $scalar("SELECT COUNT(*) FROM $qc WHERE name = 'DeeCo'") == 0],
            'Sales adds a customer' => ['sam', 'POST', $lookup . 'add', ['x_name' => 'SamCo'], 200, ['"label":"SamCo"'],
                [], static fn() => $scalar("SELECT COUNT(*) FROM $qc WHERE name = 'SamCo'") == 1],
            'the lookup table\'s events run on an added option' => ['sam', 'POST', $lookup . 'add',
                ['x_name' => 'Evented'], 200, ['"label":"Evented!"'], [],
                static fn() => $scalar("SELECT COUNT(*) FROM $qc WHERE name = 'Evented!'") == 1],
            'the lookup table\'s event refuses an option' => ['sam', 'POST', $lookup . 'add', ['x_name' => 'Refused'],
                200, ['"error":"No customer of that name."'], ['"option"'],
                static fn() => $scalar("SELECT COUNT(*) FROM $qc WHERE name LIKE 'Refused%'") == 0],
            'options of a table the user may not list' => ['nora', 'GET', $lookup . 'options', [], 200,
                ['"options":[]'], ['Acme']],
            'options of a table the user may list' => ['sam', 'GET', $lookup . 'options', [], 200, ['Acme'], []],
            'labels of a table the user may not list' => ['nora', 'GET', 'orderslist.php', [], 200,
                ['noras order'], ['Acme', 'tias order', 'lineslist.php?master']],
            'labels of a table the user may list' => ['sam', 'GET', 'orderslist.php', [], 200,
                ['Acme', 'sams order', 'lineslist.php?master'], ['tias order']],
            'badges count only the orders the user may see' => ['sam', 'GET', 'customerslist.php', [], 200,
                ['<span class="badge badge-info">1</span>'], ['<span class="badge badge-info">4</span>']],
            'another user\'s order\'s lines' => ['sam', 'GET', 'lineslist.php?master=orders&m_id=2', [], 200,
                [], ['tia line', 'sam line']],
            'own order\'s lines' => ['sam', 'GET', 'lineslist.php?master=orders&m_id=1', [], 200,
                ['sam line'], ['tia line']],
            'every line the user may see' => ['sam', 'GET', 'lineslist.php', [], 200, ['sam line'], ['tia line']],
            'another user\'s line is not viewed' => ['sam', 'GET', 'linesview.php?k_id=2', [], 404, [], ['tia line']],
            'another user\'s line is not edited' => ['sam', 'POST', 'linesedit.php', ['k_id' => '2', 'x_order_id' => '2',
                'x_item' => 'hacked'], 404, [], [], static fn() => $scalar("SELECT item FROM $ql WHERE id = 2") === 'tia line'],
            'a line is not added to another user\'s order' => ['sam', 'POST', 'linesadd.php', ['x_order_id' => '2',
                'x_item' => 'forged'], 200, ['There is no'], [],
                static fn() => $scalar("SELECT COUNT(*) FROM $ql WHERE item = 'forged'") == 0],
            'a line is not added without an order' => ['sam', 'POST', 'linesadd.php', ['x_order_id' => '',
                'x_item' => 'orphan'], 200, ['There is no'], [],
                static fn() => $scalar("SELECT COUNT(*) FROM $ql WHERE item = 'orphan'") == 0],
            'a line is not moved to another user\'s order' => ['sam', 'POST', 'linesedit.php', ['k_id' => '1',
                'x_order_id' => '2', 'x_item' => 'sam line'], 200, ['There is no'], [],
                static fn() => $scalar("SELECT order_id FROM $ql WHERE id = 1") == 1],
            'a line is added to the user\'s own order' => ['sam', 'POST', 'linesadd.php', ['x_order_id' => '1',
                'x_item' => 'mine'], 303, [], [], static fn() => $scalar("SELECT order_id FROM $ql WHERE item = 'mine'") == 1],
            'the multiple delete needs the Delete right' => ['dee', 'POST', 'orderslist.php', ['multidelete' => '1',
                'r' => ['k_id=3']], 403, [], [], static fn() => $scalar("SELECT COUNT(*) FROM $qo WHERE id = 3") == 1],
            'the multiple delete leaves another user\'s rows' => ['sam', 'POST', 'orderslist.php',
                ['multidelete' => '1', 'r' => ['k_id=2']], 303, [], [],
                static fn() => $scalar("SELECT COUNT(*) FROM $qo WHERE id = 2") == 1],
            'lookup options of a table with a user ID field' => ['sam', 'GET',
                'lookup.php?object=lines&field=x_ref_order&action=options', [], 200, ['sams order'], ['tias order']],
            'multi-update does not move a line to another user\'s order' => ['sam', 'POST', 'linesupdate.php',
                ['r' => ['k_id=1'], 'save' => '1', 'u_order_id' => '1', 'x_order_id' => '2'], 200, ['There is no'], [],
                static fn() => $scalar("SELECT order_id FROM $ql WHERE id = 1") == 1],
            'multi-update does not reach another user\'s line' => ['sam', 'POST', 'linesupdate.php',
                ['r' => ['k_id=2'], 'save' => '1', 'u_item' => '1', 'x_item' => 'hacked'], 404, [], [],
                static fn() => $scalar("SELECT item FROM $ql WHERE id = 2") === 'tia line'],
            'import into another user\'s order' => ['sam', 'UPLOAD', 'linesimport.php',
                ['f_import' => ['lines.csv', "order_id,item\r\n1,fine\r\n2,imported\r\n"]], 422, ['There is no'], [],
                static fn() => $scalar("SELECT COUNT(*) FROM $ql WHERE item IN ('fine', 'imported')") == 0],
            'import into the user\'s own order' => ['sam', 'UPLOAD', 'linesimport.php',
                ['f_import' => ['lines.csv', "order_id,item\r\n1,fine\r\n"]], 303, [], [],
                static fn() => $scalar("SELECT order_id FROM $ql WHERE item = 'fine'") == 1],
            'the detail grid of a user without the right on the detail' => ['nora', 'POST', 'ordersedit.php',
                ['k_id' => '4', 'x_note' => 'edited', 'd_lines_rows' => '1', 'd_lines_0_item' => 'sneaked'], 303, [], [],
                static fn() => $scalar("SELECT COUNT(*) FROM $ql WHERE item = 'sneaked'") == 0
                    && $scalar("SELECT note FROM $qo WHERE id = 4") === 'edited'],
            'no inline edit row without the Edit right' => ['dee', 'GET', 'orderslist.php?inline=edit&k_id=3', [], 200,
                ['dees order'], ['name="inline"']],
            'the inline edit row with the Edit right' => ['nora', 'GET', 'orderslist.php?inline=edit&k_id=4', [], 200,
                ['name="inline"'], []],
            'a report on the lines lists only the user\'s' => ['sam', 'GET', 'linesreport.php', [], 200, ['sam line'],
                ['tia line']],
            'a user without the right on the lines' => ['nora', 'GET', 'lineslist.php', [], 403, [], ['sam line']],
        ];
        $signedIn = null;
        $token = '';
        foreach ($cases as $case => $entry) {
            [$user, $method, $path, $fields, $status, $holds, $lacks] = $entry;
            if ($user !== $signedIn) {
                $server->forgetCookies();
                $token = $user === null ? '' : self::signInAs($server, $user);
                $signedIn = $user;
            }
            $answer = match ($method) {
                'GET' => $server->get($path),
                'POST' => $server->post($path, ['token' => $token] + $fields),
                'UPLOAD' => $server->postMultipart($path, ['token' => $token], $fields),
            };
            $this->assertSame($status, $answer['status'], $case . ': ' . substr($answer['body'], 0, 300));
            foreach ($holds as $text) {
                $this->assertStringContainsString($text, $answer['body'], $case);
            }
            foreach ($lacks as $text) {
                $this->assertStringNotContainsString($text, $answer['body'], $case);
            }
            if (isset($entry[7])) {
                $this->assertTrue(($entry[7])(), $case . ': the database');
            }
        }
    }

    /**
     * A master whose key has two columns: the detail's rows follow it through both pair columns at
     * once, and through a master that is itself limited only by its own master.
     *
     * @dataProvider \Varnisto\Tests\Databases::provider
     */
    public function testADetailFollowsItsMasterThroughEveryPairAndEveryLevel(string $type): void
    {
        $config = $this->config($type);
        $db = self::connect($config);
        $users = Databases::tableName('eprk_users');
        $heads = Databases::tableName('eprk_heads');
        $rows = Databases::tableName('eprk_rows');
        $notes = Databases::tableName('eprk_notes');
        [, $qh, $qr, $qn] = $this->createTables($db, $type, [$users => 'uid INTEGER',
            $heads => 'a INTEGER, b VARCHAR(10), owner INTEGER', $rows => 'a INTEGER, b VARCHAR(10), item VARCHAR(20)',
            $notes => 'row_id INTEGER, note VARCHAR(20)']);
        $db->query("INSERT INTO $qh (a, b, owner) VALUES (1, 'x', 7), (1, 'y', 8), (2, 'x', 8)");
        $db->query("INSERT INTO $qr (a, b, item) VALUES (1, 'x', 'mine'), (1, 'y', 'theirs'), (2, 'x', 'theirs too'), " .
            "(2, 'y', 'no head'), (NULL, 'x', 'no pair')");
        $db->query("INSERT INTO $qn (row_id, note) VALUES (1, 'note of mine'), (2, 'note of theirs')");
        $int = static fn(string $name) => ['name' => $name, 'kind' => 'int'];
        $pairs = [['masterField' => 'a', 'masterParam' => 'a', 'detailField' => 'a', 'detailParam' => 'a'],
            ['masterField' => 'b', 'masterParam' => 'b', 'detailField' => 'b', 'detailParam' => 'b']];
        $objects = [
            'heads' => ['name' => $heads, 'key' => ['a', 'b'], 'fields' => [$int('a'), ['name' => 'b'], $int('owner')],
                'security' => ['name' => $heads, 'userIdField' => 'owner', 'allowViewAll' => self::VIEW]],
            'rows' => ['name' => $rows, 'key' => ['id'], 'fields' => [$int('id'), $int('a'), ['name' => 'b'],
                ['name' => 'item']], 'masters' => [['master' => 'heads', 'pairs' => $pairs]],
                'security' => ['name' => $rows]],
            'notes' => ['name' => $notes, 'key' => ['id'], 'fields' => [$int('id'), $int('row_id'), ['name' => 'note']],
                'masters' => [['master' => 'rows', 'pairs' => [['masterField' => 'id', 'masterParam' => 'id',
                    'detailField' => 'row_id', 'detailParam' => 'row_id']]]], 'security' => ['name' => $notes]],
        ];
        $fixture = $this->app($config, $objects, ['security' => ['mode' => 'Use Table',
            'userTable' => ['table' => $users, 'userId' => 'uid', 'level' => 'lvl']]]);
        $seen = function (string $object, ?array $user, int $right) use ($fixture, $db): array {
            $app = \Varnisto\App::load($fixture->root, 'list', $object, []);
            $table = new \Varnisto\Table($db, $app->object);
            // The signed-in user's restriction, for a user given here instead of a session's.
            $method = new \ReflectionMethod(\Varnisto\Security::class, 'rowRestriction');
            $method->setAccessible(true);
            $r = $method->invoke(null, $app, $app->object, $user, $db->dialect());
            if ($r !== null) {
                $table->restrict($r['predicates'], $right, $r['forced'], $r['kept']);
            }
            $field = $table->field($object === 'notes' ? 'note' : 'item');
            return array_column($table->select([$field], '', [], 'ORDER BY ' . $table->column($field), 100, 0),
                $field['name']);
        };
        $user = ['name' => 'u', 'level' => 1, 'id' => 7];
        // object, user, right => what it reaches
        $cases = [
            'both pair columns name the master' => ['rows', $user, self::LIST, ['mine']],
            // Every master open to the read: nothing limits the detail's.
            'the master\'s allowViewAll opens the same read' => ['rows', $user, self::VIEW,
                ['mine', 'no head', 'no pair', 'theirs', 'theirs too']],
            'a write needs the master\'s Edit' => ['rows', $user, self::DELETE, ['mine']],
            'through the master\'s master' => ['notes', $user, self::LIST, ['note of mine']],
            'the administrator' => ['rows', ['name' => 'a', 'level' => -1, 'admin' => true], self::LIST,
                ['mine', 'no head', 'no pair', 'theirs', 'theirs too']],
        ];
        foreach ($cases as $case => [$object, $who, $right, $expected]) {
            $this->assertSame($expected, $seen($object, $who, $right), $case);
        }
    }

    /** Signs the user in; the session's form token. */
    private static function signInAs(HttpServer $server, string $name): string
    {
        $form = $server->get('login.php');
        preg_match('/name="token" value="([0-9a-f]+)"/', $form['body'], $m);
        $answer = $server->post('login.php', ['token' => $m[1] ?? '', 'username' => $name, 'password' => $name . '-pw']);
        if ($answer['status'] !== 303) {
            throw new \RuntimeException('login of ' . $name . ' failed: ' . $answer['status']);
        }
        // The logout confirmation carries the session's form token.
        $page = $server->get('logout.php');
        preg_match('/name="token" value="([0-9a-f]+)"/', $page['body'], $m);
        return $m[1] ?? '';
    }

    private static function objects(string $customers, string $orders, string $lines): array
    {
        $id = ['name' => 'id', 'kind' => 'int', 'key' => true, 'hasDefault' => true, 'autoIncrement' => true,
            'readOnly' => true, 'adoType' => 3];
        $int = static fn(string $name, array $more = []) => $more + ['name' => $name, 'kind' => 'int', 'adoType' => 3];
        $rights = static fn(string $table, int $default, int $sales, int $blind) => ['name' => $table,
            'anonymous' => 0, 'permissions' => [1 => $default, 2 => $sales, 3 => $blind]];
        $customerLookup = self::lookup($customers, ['allowAdd' => true, 'addObject' => 'customers',
            'object' => 'customers']);
        $ordersPair = ['masterField' => 'id', 'masterParam' => 'id', 'detailField' => 'order_id',
            'detailParam' => 'order_id'];
        $customerPair = ['masterField' => 'id', 'masterParam' => 'id', 'detailField' => 'customer_id',
            'detailParam' => 'customer_id'];
        $detail = static fn(string $name, array $pair) => ['detail' => $name, 'pairs' => [$pair], 'integrity' => false,
            'cascadeDelete' => false, 'cascadeUpdate' => false, 'add' => false, 'edit' => false, 'view' => false,
            'showMultiple' => false, 'showCount' => true];
        $master = static fn(string $name, array $pair) => ['master' => $name, 'pairs' => [$pair], 'integrity' => false,
            'cascadeDelete' => false, 'cascadeUpdate' => false];
        return [
            'customers' => ['name' => $customers, 'metaName' => 'customers', 'key' => ['id'], 'addOption' => true,
                'events' => ['file' => 'events/customers.php', 'namespace' => 'VarnistoEvents\\O_customers',
                    'functions' => ['Row_Inserting']],
                'fields' => [$id, ['name' => 'name', 'nullable' => false, 'inAddOptionDialog' => true]],
                'details' => [$detail('orders', $customerPair)],
                'security' => $rights($customers, self::LIST | self::LOOKUP,
                    self::LIST | self::VIEW | self::ADD | self::LOOKUP, 0)],
            'orders' => ['name' => $orders, 'metaName' => 'orders', 'key' => ['id'],
                'paging' => ['multiDelete' => true], 'options' => ['inlineEdit' => true],
                'fields' => [$id, $int('customer_id', ['editTag' => 'SELECT', 'lookup' => $customerLookup]),
                    $int('owner'), ['name' => 'note']],
                'masters' => [$master('customers', $customerPair)],
                'details' => [['edit' => true] + $detail('lines', $ordersPair)],
                'security' => ['userIdField' => 'owner', 'allowViewAll' => 0] + $rights($orders,
                    self::LIST | self::VIEW | self::LOOKUP, self::ALL, self::LIST | self::VIEW | self::LOOKUP | self::EDIT)],
            'lines' => ['name' => $lines, 'metaName' => 'lines', 'key' => ['id'], 'options' => ['import' => true],
                'pages' => ['list' => 'lineslist.php', 'view' => 'linesview.php', 'add' => 'linesadd.php',
                    'edit' => 'linesedit.php', 'delete' => 'linesdelete.php', 'update' => 'linesupdate.php',
                    'import' => 'linesimport.php'],
                'fields' => [$id, $int('order_id', ['multiUpdate' => true]), ['name' => 'item', 'multiUpdate' => true], $int('ref_order', ['editTag' => 'SELECT',
                    'lookup' => self::lookup($orders, ['display' => ['note'], 'object' => 'orders',
                        'userIdField' => 'owner', 'allowViewAll' => 0])])],
                'masters' => [$master('orders', $ordersPair)],
                'security' => $rights($lines, self::LIST | self::VIEW, self::ALL, 0)],
            'linesreport' => ['name' => 'linesreport', 'metaName' => 'linesreport', 'kinds' => [],
                'pages' => ['summary' => 'linesreport.php'], 'kind' => 'summary', 'type' => 'REPORT',
                'source' => $lines, 'sourceObject' => 'lines', 'fields' => array_map(static fn(array $f) => $f +
                    ['summary' => []], [$int('id'), $int('order_id'), ['name' => 'item']]), 'groups' => [],
                'sorts' => [], 'showDetails' => true, 'showCompact' => false, 'showPageSummary' => false,
                'showGrandSummary' => false, 'groupPerPage' => 0, 'options' => [],
                'security' => $rights('linesreport', 0, self::LIST, 0)],
        ];
    }
}
