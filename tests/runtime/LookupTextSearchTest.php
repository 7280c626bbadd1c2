<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;

/**
 * "Text input for search": the list's search panel looks for the typed text in a lookup field's
 * label, not in its stored value, on the three databases; without it the stored value is searched.
 */
final class LookupTextSearchTest extends TestCase
{
    private array $cleanup = [];

    protected function tearDown(): void
    {
        foreach (array_reverse($this->cleanup) as $step) {
            $step();
        }
        $this->cleanup = [];
    }

    private function config(string $type): array
    {
        if ($type !== 'sqlite') {
            return Databases::config($type, $this);
        }
        $file = sys_get_temp_dir() . '/varnisto-lookuptext-' . bin2hex(random_bytes(6)) . '.db';
        $this->cleanup[] = static fn() => @unlink($file);
        return ['type' => 'sqlite', 'dsn' => 'sqlite:' . $file, 'user' => null, 'password' => null, 'schemas' => []];
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testTextSearch(string $type): void
    {
        $config = $this->config($type);
        $db = new \Varnisto\Db(new \PDO($config['dsn'], $config['user'], $config['password']),
            \Varnisto\Dialect::forType($type));
        $d = $db->dialect();
        $people = Databases::tableName('lkt_people');
        $tasks = Databases::tableName('lkt_tasks');
        [$qp, $qt] = [$d->quoteIdentifier($people), $d->quoteIdentifier($tasks)];
        $db->query("DROP TABLE IF EXISTS $qt");
        $db->query("DROP TABLE IF EXISTS $qp");
        $db->query("CREATE TABLE $qp (id " . Databases::type($type, 'id') . ', name VARCHAR(40) NOT NULL)');
        $db->query("CREATE TABLE $qt (id " . Databases::type($type, 'id') . ', owner INTEGER, title VARCHAR(40))');
        $this->cleanup[] = static function () use ($db, $qp, $qt) {
            $db->query("DROP TABLE $qt");
            $db->query("DROP TABLE $qp");
        };
        $db->query("INSERT INTO $qp (name) VALUES ('Dresden'), ('Berlin 100%'), ('Ulm')");
        $db->query("INSERT INTO $qt (owner, title) VALUES (1, 'task-a'), (2, 'task-b'), (3, 'task-c'), (2, 'task-d')");

        $objects = static fn(bool $textSearch) => ['t' => ['name' => $tasks, 'key' => ['id'], 'metaName' => 't',
            'options' => ['extendedSearch' => true], 'fields' => [
                ['name' => 'id', 'kind' => 'int', 'hasDefault' => true, 'autoIncrement' => true, 'readOnly' => true],
                ['name' => 'owner', 'kind' => 'int', 'editTag' => 'SELECT', 'extendedSearch' => true, 'lookup' => [
                    'table' => $people, 'schema' => '', 'link' => 'id', 'linkKind' => 'int', 'display' => ['name'],
                    'order' => '', 'orderType' => '', 'distinct' => false, 'filter' => '', 'parents' => [],
                    'autoFill' => [], 'allowAdd' => false, 'sortSearch' => true, 'textSearch' => $textSearch,
                    'forceSelection' => false, 'modal' => false, 'multiple' => false]],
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

        $app = AppFixture::create($config, $objects(true));
        $this->cleanup[] = static fn() => $app->remove();
        $server = new HttpServer($app->root);
        $this->cleanup[] = static fn() => $server->stop();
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
        $plain = AppFixture::create($config, $objects(false));
        $this->cleanup[] = static fn() => $plain->remove();
        $plainServer = new HttpServer($plain->root);
        $this->cleanup[] = static fn() => $plainServer->stop();
        self::assertSame(['task-b', 'task-d'], $found($plainServer, 'x_owner=2'));
        self::assertSame([], $found($plainServer, 'x_owner=dres'));
    }
}
