<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;

/**
 * A lookup field without "Text input for search" is searched through its options, on the
 * advanced search page and the list's search panel: a select of the form's options (the filter
 * applied), the chosen value compared with the stored value; a value that is not an option
 * finds nothing. A lookup storing several values finds the rows holding the chosen one.
 */
final class LookupOptionSearchTest extends DatabaseTestCase
{
    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testOptionSearch(string $type): void
    {
        $people = Databases::tableName('lko_people');
        $tasks = Databases::tableName('lko_tasks');
        [$config, $db, [$qp, $qt]] = $this->openTables($type, [$people => 'name VARCHAR(40) NOT NULL',
            $tasks => 'owner INTEGER, tags VARCHAR(80), title VARCHAR(40)']);
        // Ids 1 to 12; the filter leaves out Ulm (3).
        $db->query("INSERT INTO $qp (name) VALUES ('Dresden'), ('Berlin'), ('Ulm')");
        for ($i = 4; $i <= 12; $i++) {
            $db->query("INSERT INTO $qp (name) VALUES (?)", ['P' . $i]);
        }
        $db->query("INSERT INTO $qt (owner, tags, title) VALUES (1, '1,12', 'task-a'), (2, '2', 'task-b'), " .
            "(3, '12,2', 'task-c'), (2, NULL, 'task-d')");

        $lookup = static fn(bool $multiple) => self::lookup($people, ['filter' => 'notUlm', 'multiple' => $multiple]);
        $app = $this->app($config, ['t' => ['name' => $tasks, 'key' => ['id'], 'metaName' => 't',
            'options' => ['extendedSearch' => true], 'lookupsFile' => 'events/t_lookups.php',
            'pages' => ['list' => 'tlist.php', 'view' => 'tview.php', 'add' => 'tadd.php', 'edit' => 'tedit.php',
                'delete' => 'tdelete.php', 'search' => 'tsearch.php'],
            'fields' => [
                ['name' => 'id', 'kind' => 'int', 'hasDefault' => true, 'autoIncrement' => true, 'readOnly' => true],
                ['name' => 'owner', 'kind' => 'int', 'editTag' => 'SELECT', 'extendedSearch' => true,
                    'advancedSearch' => true, 'lookup' => $lookup(false)],
                ['name' => 'tags', 'editTag' => 'CHECKBOX', 'extendedSearch' => true, 'advancedSearch' => true,
                    'lookup' => $lookup(true)],
                ['name' => 'title'],
            ]]]);
        $app->writePage('tsearch.php', 'search', 't');
        file_put_contents($app->root . '/events/t_lookups.php', AppFixture::GUARD .
            "return ['notUlm' => static function () { return ['name <> ?', ['Ulm']]; }];\n");
        $server = $this->serve($app);

        // The search page and the panel offer the form's options, the filter applied.
        foreach (['tsearch.php?x_owner=2', 'tlist.php?as=1&x_owner=2'] as $url) {
            $page = $server->get($url);
            self::assertSame(200, $page['status'], $url . "\n" . $page['body']);
            foreach (['owner', 'tags'] as $name) {
                self::assertMatchesRegularExpression('~<select[^>]*name="x_' . $name . '"~', $page['body'], $url);
                self::assertStringNotContainsString('name="y_' . $name . '"', $page['body'], $url);
            }
            self::assertMatchesRegularExpression('~<option value="2" selected>Berlin</option>~', $page['body']);
            self::assertStringContainsString('<option value="12">P12</option>', $page['body']);
            self::assertStringNotContainsString('>Ulm</option>', $page['body'], 'the filter applies');
        }

        $found = static function (string $query) use ($server): array {
            $page = $server->get('tlist.php?as=1&' . $query);
            TestCase::assertSame(200, $page['status'], $query . "\n" . $page['body']);
            preg_match_all('/task-[a-d]/', $page['body'], $m);
            $titles = array_values(array_unique($m[0]));
            sort($titles);
            return $titles;
        };
        $cases = [
            'x_owner=2' => ['task-b', 'task-d'],
            'z_owner=%3C%3E&x_owner=2' => ['task-a', 'task-c'],
            'x_owner=3' => [], // stored, but the filter does not offer it
            'x_owner=dres' => [],
            'x_owner=' . rawurlencode("2 OR 1=1") => [],
            'x_owner=99' => [],
            'x_tags=1' => ['task-a'],
            'x_tags=2' => ['task-b', 'task-c'],
            'x_tags=12' => ['task-a', 'task-c'],
            'z_tags=%3C%3E&x_tags=2' => ['task-a'],
            'x_tags=' . rawurlencode('1,12') => [], // a list is not one option
            'x_tags=' . rawurlencode('1%') => [],
            'x_tags=3' => [],
            'x_owner=2&x_tags=2' => ['task-b'],
        ];
        foreach ($cases as $query => $titles) {
            self::assertSame($titles, $found($query), $query);
        }
        self::assertSame(400, $server->get('tlist.php?as=1&z_owner=LIKE&x_owner=2')['status'],
            'an operator the option search does not offer');
    }
}
