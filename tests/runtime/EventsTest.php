<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\App;
use Varnisto\Events;

/**
 * The project's server events: the call-point table against the shipped catalogue, the loading
 * order, and the record and list events through the pages on SQLite, PostgreSQL and MariaDB.
 */
final class EventsTest extends TestCase
{
    private const APP_EVENTS = <<<'PHP'
namespace {
    $GLOBALS['varnisto_events_trace'][] = 'global code';
    function varnisto_events_refused(): string { return 'Refused by the event'; }
}
namespace VarnistoEvents\App {
    function Page_Loading(): void { $GLOBALS['varnisto_events_trace'][] = 'loading'; }
}
PHP;

    private const OBJECT_EVENTS = <<<'PHP'
namespace VarnistoEvents\O_t {
    function Row_Inserting(?array $rsold, array &$rsnew): bool
    {
        if ($rsnew['name'] === 'refuse') {
            \Varnisto\Events::setMessage(\varnisto_events_refused());
            return false;
        }
        $rsnew['name'] = $rsnew['name'] . '!';
        return true;
    }
    function Row_Updating(array $rsold, array &$rsnew): bool
    {
        $rsnew['note'] = $rsold['name'] . ' -> ' . $rsnew['name'];
        return true;
    }
    function Recordset_Selecting(string &$filter): void { $filter = "name <> 'concealed'"; }
}
PHP;

    protected function tearDown(): void
    {
        Events::reset();
        unset($GLOBALS['varnisto_events_trace']);
    }

    /** Catches a catalogue event the runtime has no place for, or a place no event names. */
    public function testCallPointsMatchTheCatalogue(): void
    {
        $xml = simplexml_load_file(dirname(__DIR__, 2) . '/base/src/phpcodebase.xml');
        $catalogue = [];
        foreach ($xml->customscripts as $side) {
            foreach ($side->scriptcode as $group) {
                foreach ($group->scripts as $scripts) {
                    foreach ($scripts->script as $script) {
                        $catalogue[(string)$side['type']][(string)$script['name']] = true;
                    }
                }
            }
        }
        $table = array_map(static fn(array $names) => array_fill_keys(array_keys($names), true), Events::CALL_POINTS);
        ksort($catalogue);
        ksort($table);
        foreach ($catalogue as &$names) {
            ksort($names);
        }
        foreach ($table as &$names) {
            ksort($names);
        }
        self::assertSame($catalogue, $table);
    }

    /** Catches global code that runs after an event, or a named but missing callable that fails. */
    public function testGlobalCodeFirstAndMissingCallablesSkipped(): void
    {
        $app = $this->application(['type' => 'sqlite', 'dsn' => 'sqlite::memory:', 'user' => null,
            'password' => null, 'schemas' => []], 'unused');
        try {
            $loaded = App::load($app->root, 'list', 't', []);
            $events = Events::of($loaded);
            self::assertSame(['global code'], $GLOBALS['varnisto_events_trace']);
            $events->page('Page_Loading');
            $events->page('Page_Unloaded');
            self::assertSame(['global code', 'loading'], $GLOBALS['varnisto_events_trace']);
            self::assertFalse($events->has('Row_Deleting'), 'named in the description, missing in the file');
            self::assertTrue($events->has('Row_Inserting'));
            self::assertSame("name <> 'concealed'", $events->listFilter());
        } finally {
            $app->remove();
        }
    }

    /**
     * Catches an insert that a false event lets through (or half writes), a message that does not
     * reach the page, an update event without the old values, and a list filter that is ignored.
     *
     * @dataProvider databases
     */
    public function testRecordAndListEvents(string $type): void
    {
        $file = null;
        if ($type === 'sqlite') {
            $file = sys_get_temp_dir() . '/varnisto-events-' . bin2hex(random_bytes(6)) . '.db';
            $config = ['type' => 'sqlite', 'dsn' => 'sqlite:' . $file, 'user' => null, 'password' => null,
                'schemas' => []];
            $db = new \Varnisto\Db(new \PDO($config['dsn']), \Varnisto\Dialect::forType('sqlite'));
        } else {
            $config = Databases::config($type, $this);
            $db = Databases::connect($type, $this);
        }
        $name = Databases::tableName('events');
        $quoted = $db->dialect()->quoteIdentifier($name);
        $db->query("DROP TABLE IF EXISTS $quoted");
        $db->query("CREATE TABLE $quoted (id " . Databases::type($type, 'id') . ', name VARCHAR(40) NOT NULL, ' .
            'note VARCHAR(80))');
        $db->query("INSERT INTO $quoted (name) VALUES ('shown'), ('concealed')");
        $app = $this->application($config, $name);
        $server = new HttpServer($app->root);
        try {
            $list = $server->get('tlist.php')['body'];
            self::assertStringContainsString('shown', $list);
            self::assertStringNotContainsString('concealed', $list, 'the list event filters');

            $form = $server->get('tadd.php')['body'];
            self::assertSame(1, preg_match('/name="token" value="([0-9a-f]{64})"/', $form, $m));
            $refused = $server->post('tadd.php', ['token' => $m[1], 'x_name' => 'refuse']);
            self::assertSame(200, $refused['status']);
            self::assertStringContainsString('Refused by the event', $refused['body']);
            self::assertStringContainsString('alert-danger', $refused['body']);
            self::assertSame(0, (int)$db->query("SELECT COUNT(*) FROM $quoted WHERE name LIKE 'refuse%'")
                ->fetchColumn());

            self::assertSame(303, $server->post('tadd.php', ['token' => $m[1], 'x_name' => 'new'])['status']);
            self::assertSame(1, (int)$db->query("SELECT COUNT(*) FROM $quoted WHERE name = 'new!'")->fetchColumn(),
                'the event changed the new values');

            self::assertSame(303, $server->post('tedit.php', ['token' => $m[1], 'k_id' => '1', 'x_name' => 'renamed',
                'x_note' => ''])['status']);
            self::assertSame('shown -> renamed', $db->query("SELECT note FROM $quoted WHERE id = 1")->fetchColumn());
        } finally {
            $server->stop();
            $app->remove();
            $db->query("DROP TABLE $quoted");
            if ($file !== null) {
                @unlink($file);
            }
        }
    }

    public static function databases(): array
    {
        return Databases::provider();
    }

    private function application(array $config, string $table): AppFixture
    {
        $app = AppFixture::create($config, ['t' => ['name' => $table, 'key' => ['id'],
            'events' => ['file' => 'events/t.php', 'namespace' => 'VarnistoEvents\\O_t',
                'functions' => ['Row_Inserting', 'Row_Updating', 'Row_Deleting', 'Recordset_Selecting']],
            'fields' => [
                ['name' => 'id', 'kind' => 'int', 'key' => true, 'nullable' => false, 'hasDefault' => true,
                    'autoIncrement' => true, 'readOnly' => true, 'add' => false],
                ['name' => 'name', 'nullable' => false],
                ['name' => 'note'],
            ]]], ['events' => ['file' => 'events/app.php', 'namespace' => 'VarnistoEvents\\App',
            'functions' => ['Page_Loading', 'Page_Unloaded']]]);
        file_put_contents($app->root . '/events/app.php', AppFixture::GUARD_EVENTS . self::APP_EVENTS . "\n");
        file_put_contents($app->root . '/events/t.php', AppFixture::GUARD_EVENTS . self::OBJECT_EVENTS . "\n");
        return $app;
    }
}
