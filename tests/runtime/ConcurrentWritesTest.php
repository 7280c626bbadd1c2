<?php
declare(strict_types=1);

namespace Varnisto\Tests;

require_once __DIR__ . '/support/RawHttp.php';

/**
 * Writers at the same time, over HTTP on the three databases, served by several php -S workers:
 * with conflicts checked, of the edits of one read of a record exactly one is taken, also when
 * it waited for another writer's lock, and the others are refused with the other user's values;
 * an add form sent twice writes one row and answers both sendings alike; eight writers at once
 * lose no acknowledged row.
 *
 * @group concurrent-writes
 */
final class ConcurrentWritesTest extends DatabaseTestCase
{
    private const CHANGED = 'The record was changed by another user after you opened it.';
    private const WORKERS = 8;
    /**
     * An event that holds the writers between the form's check and the UPDATE until the time in
     * events/release, so that all of them meet there.
     */
    private const GATHERING = <<<'PHP'
namespace VarnistoEvents\O_t {
    function Row_Updating(array $rsold, array &$rsnew): bool
    {
        $until = (float)@\file_get_contents(__DIR__ . '/release');
        while (\microtime(true) < $until) {
            \usleep(10000);
        }
        return true;
    }
}
PHP;

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testAnEditThatWaitedForAnotherWriteIsRefused(string $type): void
    {
        [$client, $db, $quoted] = $this->site($type);
        $first = $client->get('tedit.php?k_id=1');
        self::assertSame(200, $first['status'], $first['body']);
        $saved = $client->post('tedit.php', self::formFields($first['body']));
        self::assertSame(303, $saved['status'], 'a form sent back unchanged saves: ' . $saved['body']);

        $fields = self::formFields($client->get('tedit.php?k_id=1')['body']);
        $refused = $this->postWhileAnotherWrites($client, $quoted, 'tedit.php', ['x_name' => 'mine'] + $fields);

        self::assertSame(200, $refused['status'], $refused['body']);
        self::assertStringContainsString(self::CHANGED, $refused['body']);
        self::assertStringContainsString('value="mine"', $refused['body'], 'the input is kept');
        self::assertMatchesRegularExpression('~varnisto-stored[^>]*>[^<]*other~', $refused['body'],
            "the other user's value is shown");
        self::assertSame('other', $this->name($db, $quoted));

        $again = $client->post('tedit.php', ['x_name' => 'mine'] + self::formFields($refused['body']));
        self::assertSame(303, $again['status'], 'saving again overwrites knowingly: ' . $again['body']);
        self::assertSame('mine', $this->name($db, $quoted));
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testAGridEditThatWaitedForAnotherWriteIsRefused(string $type): void
    {
        [$client, $db, $quoted] = $this->site($type);
        $fields = self::formFields($client->get('tlist.php?grid=edit')['body']);
        $name = (string)current(preg_grep('~\[x_name\]$~', array_keys($fields)));
        $refused = $this->postWhileAnotherWrites($client, $quoted, 'tlist.php', [$name => 'mine'] + $fields);

        self::assertSame(422, $refused['status'], $refused['body']);
        self::assertStringContainsString(self::CHANGED, $refused['body']);
        self::assertStringContainsString('value="mine"', $refused['body'], 'the input is kept');
        self::assertSame('other', $this->name($db, $quoted));
        $again = $client->post('tlist.php', [$name => 'mine'] + self::formFields($refused['body']));
        self::assertSame(303, $again['status'], 'saving again overwrites knowingly: ' . $again['body']);
        self::assertSame('mine', $this->name($db, $quoted));
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testOfSimultaneousEditsOfOneReadExactlyOneIsTaken(string $type): void
    {
        [$client, $db, $quoted, $root] = $this->site($type);
        $fields = self::formFields($client->get('tedit.php?k_id=1')['body']);
        file_put_contents($root . '/events/release', (string)(microtime(true) + 2.5));
        $posts = [];
        for ($i = 0; $i < 24; $i++) {
            $posts[] = ['x_name' => "p$i"] + $fields;
        }
        $answers = $client->postAll('tedit.php', $posts);
        $taken = [];
        foreach ($answers as $i => $answer) {
            if ($answer['status'] === 303) {
                $taken[] = "p$i";
            } else {
                self::assertSame(200, $answer['status'], $answer['body']);
                self::assertStringContainsString(self::CHANGED, $answer['body']);
            }
        }
        self::assertCount(1, $taken, 'taken: ' . implode(' ', $taken));
        self::assertSame($taken[0], $this->name($db, $quoted));
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testAnAddFormSentTwiceWritesOneRow(string $type): void
    {
        [$client, $db, $quoted] = $this->site($type);
        $form = self::formFields($client->get('tadd.php')['body']);
        self::assertArrayHasKey('v_submission', $form);

        $refused = $client->post('tadd.php', ['x_name' => ''] + $form);
        self::assertSame(200, $refused['status'], 'a required field left empty');
        $again = self::formFields($refused['body']);
        self::assertSame($form['v_submission'], $again['v_submission'], 'the form shown again keeps its id');
        $firstAnswer = $client->post('tadd.php', ['x_name' => 'once'] + $again);
        $secondAnswer = $client->post('tadd.php', ['x_name' => 'once'] + $again);
        self::assertSame([303, 303], [$firstAnswer['status'], $secondAnswer['status']], $secondAnswer['body']);
        self::assertSame($firstAnswer['location'], $secondAnswer['location']);
        self::assertStringContainsString('The record was added.', $client->get($secondAnswer['location'])['body'],
            'the second sending gets the same message');

        $form = self::formFields($client->get('tadd.php')['body']);
        $answers = $client->postAll('tadd.php', array_fill(0, 6, ['x_name' => 'burst'] + $form));
        self::assertSame(array_fill(0, 6, 303), array_column($answers, 'status'));
        self::assertCount(1, array_unique(array_column($answers, 'location')));

        $counts = $db->query("SELECT name, COUNT(*) FROM $quoted WHERE name IN ('once', 'burst') GROUP BY name " .
            'ORDER BY name')->fetchAll(\PDO::FETCH_NUM);
        self::assertSame([['burst', 1], ['once', 1]], array_map(static fn($r) => [$r[0], (int)$r[1]], $counts));
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testEightWritersAtOnceLoseNoAcknowledgedRow(string $type): void
    {
        [$client, $db, $quoted] = $this->site($type);
        $writers = [];
        for ($i = 0; $i < 8; $i++) {
            $writers[] = $client->another();
        }
        $acknowledged = [];
        for ($round = 0; $round < 5; $round++) {
            $pending = [];
            foreach ($writers as $i => $writer) {
                $form = self::formFields($writer->get('tadd.php')['body']);
                $pending[$i] = $writer->send('POST', 'tadd.php', ['x_name' => "w$i-$round", 'x_qty' => (string)$round]
                    + $form);
            }
            foreach ($pending as $i => $socket) {
                $answer = $writers[$i]->receive($socket);
                if ($answer['status'] === 303) {
                    $acknowledged[] = "w$i-$round";
                }
            }
        }
        $stored = $db->query("SELECT name FROM $quoted WHERE name LIKE 'w%' ORDER BY name")->fetchAll(\PDO::FETCH_COLUMN);
        sort($acknowledged);
        self::assertSame($acknowledged, $stored);
        self::assertGreaterThanOrEqual(35, \count($acknowledged), 'bounded: almost every write is taken');
    }

    private array $siteConfig = [];

    /**
     * The site of one table with conflicts checked, served by several workers, its record 1 with
     * a value of every kind the comparison must see as unchanged: [client, connection, table].
     */
    private function site(string $type): array
    {
        $config = $this->config($type);
        $this->siteConfig = $config;
        $db = self::connect($config);
        $types = ['sqlite' => ['REAL', 'DATETIME', 'BOOLEAN'], 'pgsql' => ['REAL', 'TIMESTAMP', 'BOOLEAN'],
            'mysql' => ['FLOAT', 'DATETIME', 'BOOLEAN']][$type];
        [$quoted] = $this->createTables($db, $type, [Databases::tableName('cw_items') =>
            "name VARCHAR(40) NOT NULL, ratio {$types[0]}, at {$types[1]}, note TEXT, flag {$types[2]}, qty INTEGER"]);
        $db->query("INSERT INTO $quoted (name, ratio, at, note, flag, qty) VALUES " .
            "('first', 0.1, '2024-03-04 05:06:07', NULL, " . ($type === 'pgsql' ? 'TRUE' : '1') . ', 7)');
        $app = $this->app($config, ['t' => ['name' => Databases::tableName('cw_items'), 'key' => ['id'],
            'options' => ['checkConcurrentUpdate' => true, 'gridEdit' => true], 'events' => ['file' => 'events/t.php',
                'namespace' => 'VarnistoEvents\\O_t', 'functions' => ['Row_Updating']], 'fields' => [
                ['name' => 'id', 'kind' => 'int', 'nullable' => false, 'hasDefault' => true, 'autoIncrement' => true,
                    'readOnly' => true, 'add' => false],
                ['name' => 'name', 'nullable' => false],
                ['name' => 'ratio', 'kind' => 'float'],
                ['name' => 'at', 'kind' => 'datetime'],
                ['name' => 'note', 'kind' => 'memo', 'editTag' => 'TEXTAREA'],
                ['name' => 'flag', 'kind' => 'bool', 'editTag' => 'CHECKBOX'],
                ['name' => 'qty', 'kind' => 'int'],
            ]]]);
        file_put_contents($app->root . '/events/t.php', AppFixture::GUARD_EVENTS . self::GATHERING . "\n");
        $previous = getenv('PHP_CLI_SERVER_WORKERS');
        putenv('PHP_CLI_SERVER_WORKERS=' . self::WORKERS);
        try {
            $server = $this->serve($app);
        } finally {
            putenv($previous === false ? 'PHP_CLI_SERVER_WORKERS' : "PHP_CLI_SERVER_WORKERS=$previous");
        }
        $this->atEnd(static fn() => self::endWorkers($app->root));
        return [new RawHttp($server->base), $db, $quoted, $app->root];
    }

    /**
     * The answer to a post that reads record 1 as the form showed it while another connection
     * holds the record changed, and then waits for that writer's lock until it commits.
     */
    private function postWhileAnotherWrites(RawHttp $client, string $quoted, string $page, array $fields): array
    {
        $other = self::connect($this->siteConfig);
        $other->pdo()->beginTransaction();
        $other->query("UPDATE $quoted SET name = 'other' WHERE id = 1");
        $pending = $client->send('POST', $page, $fields);
        usleep(800000);
        $other->pdo()->commit();
        return $client->receive($pending);
    }

    /**
     * Ends the server's workers, found by the folder they serve: php -S ends without them, and
     * they would keep their persistent connections open.
     */
    private static function endWorkers(string $root): void
    {
        foreach (glob('/proc/[0-9]*/cmdline') ?: [] as $file) {
            $arguments = explode("\0", (string)@file_get_contents($file));
            if (in_array('-S', $arguments, true) && in_array($root, $arguments, true)) {
                posix_kill((int)basename(dirname($file)), 15);
            }
        }
    }

    private function name(\Varnisto\Db $db, string $quoted): string
    {
        return (string)$db->query("SELECT name FROM $quoted WHERE id = 1")->fetchColumn();
    }

    /** What a browser would post of a page's form as shown: inputs, ticked boxes, text areas. */
    private static function formFields(string $body): array
    {
        $fields = [];
        preg_match_all('~<input\b([^>]*)>~', $body, $inputs);
        foreach ($inputs[1] as $attributes) {
            if (!preg_match('~\bname="([^"]*)"~', $attributes, $name)) {
                continue;
            }
            $value = preg_match('~\bvalue="([^"]*)"~', $attributes, $match) ? html_entity_decode($match[1], ENT_QUOTES) : '';
            if (preg_match('~\btype="(checkbox|radio)"~', $attributes) && !preg_match('~\bchecked\b~', $attributes)) {
                continue;
            }
            $fields[html_entity_decode($name[1], ENT_QUOTES)] = $value;
        }
        preg_match_all('~<textarea\b[^>]*\bname="([^"]*)"[^>]*>(.*?)</textarea>~s', $body, $areas, PREG_SET_ORDER);
        foreach ($areas as [, $name, $text]) {
            $fields[html_entity_decode($name, ENT_QUOTES)] = html_entity_decode($text, ENT_QUOTES);
        }
        return $fields;
    }
}
