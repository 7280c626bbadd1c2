<?php
declare(strict_types=1);

namespace Varnisto\Tests;

/**
 * The lookup controls that post a list ("x_f[]"): a CHECKBOX over a lookup storing several
 * values and one storing a single value, through the add and edit pages on the three databases.
 */
final class LookupListPostTest extends DatabaseTestCase
{
    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testListPosts(string $type): void
    {
        $tags = Databases::tableName('lkl_tags');
        $notes = Databases::tableName('lkl_notes');
        [$config, $db, [$qt, $qn]] = $this->openTables($type, [$tags => 'name VARCHAR(20) NOT NULL',
            $notes => 'tags VARCHAR(100), owner INTEGER NOT NULL, title VARCHAR(20)']);
        $db->query("INSERT INTO $qt (name) VALUES ('red'), ('green'), ('blue')");

        $lookup = static fn(bool $multiple) =>
            self::lookup($tags, ['order' => 'id', 'orderType' => 'ASC', 'multiple' => $multiple]);
        $app = $this->app($config, [
            'n' => ['name' => $notes, 'key' => ['id'], 'metaName' => 'n', 'fields' => [
                ['name' => 'id', 'kind' => 'int', 'hasDefault' => true, 'autoIncrement' => true, 'readOnly' => true],
                ['name' => 'tags', 'editTag' => 'CHECKBOX', 'nullable' => true, 'lookup' => $lookup(true)],
                ['name' => 'owner', 'kind' => 'int', 'editTag' => 'CHECKBOX', 'nullable' => false,
                    'lookup' => $lookup(false)],
                ['name' => 'title', 'nullable' => true],
            ]],
        ]);
        $server = $this->serve($app);

        $add = $server->get('nadd.php')['body'];
        self::assertSame(1, preg_match('/name="token" value="([0-9a-f]{64})"/', $add, $m), $add);
        $token = $m[1];
        self::assertStringContainsString('name="x_tags[]" value="3"', $add);
        $count = fn() => (int)$db->query("SELECT COUNT(*) FROM $qn")->fetchColumn();

        // Several ticked values are stored joined, each once, in the order posted.
        $saved = $server->post('nadd.php', ['token' => $token, 'x_tags' => ['3', '1', '3'], 'x_owner' => ['2'],
            'x_title' => 'first']);
        self::assertSame(303, $saved['status'], $saved['body']);
        $row = $db->query("SELECT tags, owner FROM $qn")->fetch(\PDO::FETCH_NUM);
        self::assertSame(['3,1', 2], [$row[0], (int)$row[1]]);
        self::assertStringContainsString('blue, red', $server->get('nlist.php')['body']);

        // Refused with the form shown again and nothing written: a value that is no option, two
        // values for a single-value lookup, a value holding the separator, no owner at all.
        $refusals = [
            'not an option' => [['1', '99'], ['2'], 'Please choose one of the offered values.'],
            'two for one' => [['1'], ['1', '2'], 'Please choose one of the offered values.'],
            'separator' => [['1,2'], ['2'], 'Please choose one of the offered values.'],
            'required' => [['1'], [], 'This field is required.'],
        ];
        foreach ($refusals as $what => [$tagList, $owner, $message]) {
            $post = ['token' => $token, 'x_tags' => $tagList, 'x_title' => $what];
            if ($owner) {
                $post['x_owner'] = $owner;
            }
            $refused = $server->post('nadd.php', $post);
            self::assertSame(200, $refused['status'], $what);
            self::assertStringContainsString($message, $refused['body'], $what);
        }
        self::assertSame(1, $count());
        // A single text where the control posts a list is a bad request.
        self::assertSame(400, $server->post('nadd.php', ['token' => $token, 'x_tags' => '1', 'x_owner' => ['2']])
            ['status']);
        self::assertSame(1, $count());

        // The edit form ticks the stored values; nothing ticked stores NULL.
        $id = (int)$db->query("SELECT id FROM $qn")->fetchColumn();
        $edit = $server->get('nedit.php?k_id=' . $id)['body'];
        self::assertSame(1, preg_match('/name="x_tags\[\]" value="1" checked/', $edit), 'red ticked');
        self::assertSame(0, preg_match('/name="x_tags\[\]" value="2" checked/', $edit), 'green not ticked');
        self::assertSame(303, $server->post('nedit.php', ['token' => $token, 'k_id' => (string)$id,
            'x_owner' => ['3']])['status']);
        $row = $db->query("SELECT tags, owner FROM $qn")->fetch(\PDO::FETCH_NUM);
        self::assertSame([null, 3], [$row[0], (int)$row[1]]);
    }
}
