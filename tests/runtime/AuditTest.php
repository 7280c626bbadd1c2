<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\App;
use Varnisto\Audit;
use Varnisto\Mailer;
use Varnisto\Table;

/**
 * The audit trail into its table on each database and into daily files, inside the write's
 * transaction and without passwords, and the e-mail log of every message sent.
 */
final class AuditTest extends TestCase
{
    private const USER_FIELDS = [
        ['name' => 'id', 'kind' => 'int', 'key' => true],
        ['name' => 'login', 'kind' => 'text'],
        ['name' => 'pwd', 'kind' => 'text'],
    ];
    private const AUDIT_COLUMNS = ['dateTime' => 'at', 'script' => 'script', 'user' => 'who', 'action' => 'act',
        'table' => 'tbl', 'field' => 'fld', 'keyValue' => 'k', 'oldValue' => 'old', 'newValue' => 'new'];

    private array $drop = [];
    private ?App $app = null;
    private string $sqliteFile = '';

    protected function tearDown(): void
    {
        if ($this->app !== null) {
            $db = $this->app->db();
            foreach ($this->drop as $table) {
                $db->pdo()->exec('DROP TABLE IF EXISTS ' . $db->dialect()->quoteIdentifier($table));
            }
        }
        Audit::reset();
        if ($this->sqliteFile !== '') {
            @unlink($this->sqliteFile);
        }
    }

    private function app(string $type, array $appKeys): App
    {
        $config = Databases::config($type, $this);
        if ($type === 'sqlite') {
            $this->sqliteFile = sys_get_temp_dir() . '/vrt_audit_' . bin2hex(random_bytes(4)) . '.db';
            $config['dsn'] = 'sqlite:' . $this->sqliteFile;
        }
        $app = new App();
        $app->root = sys_get_temp_dir() . '/vrt_audit_root_' . bin2hex(random_bytes(4));
        $app->kind = 'edit';
        $app->config = $config;
        $app->pageOptions = [];
        $app->app = $appKeys;
        $app->object = [];
        return $this->app = $app;
    }

    private function create(string $name, string $columns): string
    {
        $db = $this->app->db();
        $table = Databases::tableName($name);
        $db->pdo()->exec('DROP TABLE IF EXISTS ' . $db->dialect()->quoteIdentifier($table));
        $db->pdo()->exec('CREATE TABLE ' . $db->dialect()->quoteIdentifier($table) . ' (' . $columns . ')');
        $this->drop[] = $table;
        return $table;
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testWritesGoIntoTheAuditTableWithTheirTransaction(string $type): void
    {
        $auditTable = Databases::tableName('audit');
        $usersTable = Databases::tableName('audit_users');
        $app = $this->app($type, ['audit' => ['toDb' => true, 'table' => $auditTable, 'logInOut' => true,
            'columns' => self::AUDIT_COLUMNS],
            'security' => ['userTable' => ['table' => $usersTable, 'password' => 'pwd']]]);
        $this->create('audit', 'at ' . ($type === 'pgsql' ? 'TIMESTAMP' : 'DATETIME') . ', script VARCHAR(255), ' .
            'who VARCHAR(255), act VARCHAR(255), tbl VARCHAR(255), fld VARCHAR(255), k TEXT, old TEXT, new TEXT');
        $this->create('audit_users', 'id INTEGER PRIMARY KEY, login VARCHAR(40), pwd VARCHAR(255)');
        Audit::start($app, 'editor', '127.0.0.1');
        $object = ['name' => $usersTable, 'key' => ['id'], 'fields' => self::USER_FIELDS,
            'security' => ['audit' => true]];
        $table = new Table($app->db(), $object);
        $db = $app->db();
        $db->transaction(static fn() => $table->insert(['id' => 7, 'login' => 'ann', 'pwd' => 'secret-1']));
        $db->transaction(static fn() => $table->update(['login' => 'anna', 'pwd' => 'secret-2'], ['id' => '7']));
        // A write that fails after its entries leaves neither the row nor the entries.
        try {
            $db->transaction(static function () use ($table): void {
                $table->update(['login' => 'lost'], ['id' => '7']);
                throw new \RuntimeException('stop');
            });
        } catch (\RuntimeException $e) {
        }
        $db->transaction(static fn() => $table->delete(['id' => '7']));
        Audit::loggedIn('anna');
        $q = [$db->dialect(), 'quoteIdentifier'];
        $rows = $db->query('SELECT who, act, tbl, fld, k, old, new FROM ' . $q($auditTable) . ' ORDER BY ' .
            ($type === 'pgsql' ? 'ctid' : ($type === 'sqlite' ? 'rowid' : 'at, act')))->fetchAll(\PDO::FETCH_NUM);
        if ($type === 'mysql') {
            // No row order of its own: compare as a set.
            sort($rows);
        }
        $expected = [
            ['editor', 'add', $usersTable, 'id', '7', null, '7'],
            ['editor', 'add', $usersTable, 'login', '7', null, 'ann'],
            ['editor', 'add', $usersTable, 'pwd', '7', null, '********'],
            ['editor', 'edit', $usersTable, 'login', '7', 'ann', 'anna'],
            ['editor', 'edit', $usersTable, 'pwd', '7', '********', '********'],
            ['editor', 'delete', $usersTable, 'id', '7', '7', null],
            ['editor', 'delete', $usersTable, 'login', '7', 'anna', null],
            ['editor', 'delete', $usersTable, 'pwd', '7', '********', null],
            ['anna', 'login', '', '', '', '', ''],
        ];
        if ($type === 'mysql') {
            sort($expected);
        }
        $this->assertSame($expected, $rows);
        $this->assertStringNotContainsString('secret', json_encode($rows));
    }

    public function testDailyFilesAnswer404AndHoldOneLinePerEntry(): void
    {
        $app = $this->app('sqlite', ['audit' => ['toDb' => false, 'folder' => 'audit', 'logInOut' => true]]);
        $this->create('items', 'id INTEGER PRIMARY KEY, item VARCHAR(40)');
        Audit::start($app, 'editor', '127.0.0.1');
        $table = new Table($app->db(), ['name' => Databases::tableName('items'), 'key' => ['id'],
            'fields' => [['name' => 'id', 'kind' => 'int', 'key' => true], ['name' => 'item', 'kind' => 'text']],
            'security' => ['audit' => true]]);
        $table->insert(['id' => 1, 'item' => "two\nlines\tand a tab"]);
        Audit::loggedOut('editor');
        $file = $app->root . '/audit/' . Audit::fileName(time());
        try {
            $text = (string)file_get_contents($file);
            $this->assertStringStartsWith(Audit::FILE_GUARD, $text);
            $lines = explode("\n", trim(substr($text, strlen(Audit::FILE_GUARD))));
            $this->assertCount(3, $lines);
            $this->assertSame(['editor', 'add', Databases::tableName('items'), 'item', '1', '', 'two\nlines\tand a tab'],
                array_slice(explode("\t", $lines[1]), 2));
            $this->assertSame(['editor', 'logout'], array_slice(explode("\t", $lines[2]), 2, 2));
            // Served, the file answers 404 and shows nothing of its entries.
            $server = new HttpServer($app->root);
            try {
                $answer = $server->get('audit/' . Audit::fileName(time()));
                $this->assertSame(404, $answer['status']);
                $this->assertStringNotContainsString('lines', $answer['body']);
            } finally {
                $server->stop();
            }
        } finally {
            @unlink($file);
            @rmdir($app->root . '/audit');
            @rmdir($app->root);
        }
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testEachMailGetsALogRow(string $type): void
    {
        $logTable = Databases::tableName('maillog');
        $app = $this->app($type, ['emailLog' => ['table' => $logTable, 'columns' => ['dateTime' => 'sent',
            'ip' => 'ip', 'sender' => 'sender', 'recipient' => 'recipient', 'subject' => 'subject',
            'message' => 'message']]]);
        $this->create('maillog', 'sent ' . ($type === 'pgsql' ? 'TIMESTAMP' : 'DATETIME') . ' NOT NULL, ' .
            'ip VARCHAR(255), sender VARCHAR(255), recipient VARCHAR(255), subject VARCHAR(255), message TEXT');
        [$port, $out, $sink] = self::sink();
        try {
            Audit::start($app, '', '10.0.0.5');
            $mailer = new Mailer(['server' => '127.0.0.1', 'port' => $port, 'sender' => 'app@example.com']);
            $mailer->send('ann@example.com', 'Hello', 'First');
            $mailer->send('bob@example.com', 'Again', 'Second');
        } finally {
            proc_terminate($sink);
            proc_close($sink);
            @unlink($out);
        }
        $db = $app->db();
        $rows = $db->query('SELECT ip, sender, recipient, subject, message FROM ' .
            $db->dialect()->quoteIdentifier($logTable) . ' ORDER BY recipient')->fetchAll(\PDO::FETCH_NUM);
        $this->assertSame([['10.0.0.5', 'app@example.com', 'ann@example.com', 'Hello', 'First'],
            ['10.0.0.5', 'app@example.com', 'bob@example.com', 'Again', 'Second']], $rows);
    }

    /** The mailer tests' SMTP sink on a free port: [port, its output file, the process]. */
    private static function sink(): array
    {
        $socket = stream_socket_server('tcp://127.0.0.1:0');
        $name = stream_socket_get_name($socket, false);
        fclose($socket);
        $port = (int)substr($name, strrpos($name, ':') + 1);
        $out = sys_get_temp_dir() . '/vrt_audit_mail_' . $port . '.jsonl';
        $python = is_executable('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';
        $process = proc_open([$python, dirname(__DIR__) . '/settings/mail/smtp_sink.py', '--port', (string)$port,
            '--out', $out], [1 => ['pipe', 'w'], 2 => ['pipe', 'w']], $pipes);
        if (fgets($pipes[1]) !== "READY\n") {
            throw new \RuntimeException('the SMTP sink did not start: ' . stream_get_contents($pipes[2]));
        }
        return [$port, $out, $process];
    }
}
