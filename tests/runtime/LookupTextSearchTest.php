<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;

/**
 * "Text input for search": the list's search panel looks for the typed text in a lookup field's
 * label, not in its stored value, on the three databases; without it the stored value is searched.
 */
final class LookupTextSearchTest extends DatabaseTestCase
{
    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testTextSearch(string $type): void
    {
        $people = Databases::tableName('lkt_people');
        $tasks = Databases::tableName('lkt_tasks');
        [$config, $db, [$qp, $qt]] = $this->openTables($type, [$people => 'name VARCHAR(40) NOT NULL',
            $tasks => 'owner INTEGER, title VARCHAR(40)']);
        $db->query("INSERT INTO $qp (name) VALUES ('Dresden'), ('Berlin 100%'), ('Ulm')");
        $db->query("INSERT INTO $qt (owner, title) VALUES (1, 'task-a'), (2, 'task-b'), (3, 'task-c'), (2, 'task-d')");

        $objects = static fn(bool $textSearch) => ['t' => ['name' => $tasks, 'key' => ['id'], 'metaName' => 't',
            'options' => ['extendedSearch' => true], 'fields' => [
                ['name' => 'id', 'kind' => 'int', 'hasDefault' => true, 'autoIncrement' => true, 'readOnly' => true],
                ['name' => 'owner', 'kind' => 'int', 'editTag' => 'SELECT', 'extendedSearch' => true, 'lookup' =>
                    self::lookup($people, ['sortSearch' => true, 'textSearch' => $textSearch])],
                ['name' => 'title'],
            ]]];
        $found = static function (HttpServer $server, string $query): array {
            $page = $server->get('tlist.php?as=1&' . $query);
            TestCase::assertSame(200, $page['status'], $query . "\n" . $page['body']);
            preg_match_all('/task-[a-d]/', $page['body'], $m);
            $titles = array_values(array_unique($m[0]));
            sort($titles);
            return $titles;
        };

        $app = $this->app($config, $objects(true));
        $server = $this->serve($app);
        $cases = [
            'x_owner=dres' => ['task-a'],
            'x_owner=' . rawurlencode('100%') => ['task-b', 'task-d'],
            'x_owner=' . rawurlencode('1%') => [],
            'z_owner=' . rawurlencode('NOT LIKE') . '&x_owner=berlin' => ['task-a', 'task-c'],
            'x_owner=' . rawurlencode("x' OR '1'='1") => [],
            'x_owner=2' => [],
        ];
        foreach ($cases as $query => $titles) {
            self::assertSame($titles, $found($server, $query), $query);
        }
        self::assertSame(400, $server->get('tlist.php?as=1&z_owner=%3E&x_owner=1')['status'],
            'an operator the label search does not offer');

        // Without the text input the stored value is compared.
        $plain = $this->app($config, $objects(false));
        $plainServer = $this->serve($plain);
        self::assertSame(['task-b', 'task-d'], $found($plainServer, 'x_owner=2'));
        self::assertSame([], $found($plainServer, 'x_owner=dres'));
    }
}
