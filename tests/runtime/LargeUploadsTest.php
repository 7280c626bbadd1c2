<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;

/**
 * Files too large for the server over HTTP: a post over post_max_size (which PHP empties, form
 * token and all) is told that the file is too large, not that the form expired; a file for a
 * binary column that PHP's memory_limit cannot hold is refused at its field, with the form
 * shown again, instead of the request dying in a blank 500. A file that fits is stored.
 */
final class LargeUploadsTest extends TestCase
{
    private const TOO_LARGE = 'The file is too large.';

    private ?\PDO $pdo = null;
    private string $quoted = '';
    private ?string $databaseFile = null;
    private ?AppFixture $app = null;
    private ?HttpServer $server = null;
    private string $iniFolder = '';

    public static function databases(): array
    {
        return Databases::provider();
    }

    protected function tearDown(): void
    {
        $this->server?->stop();
        $this->app?->remove();
        $this->pdo?->exec('DROP TABLE IF EXISTS ' . $this->quoted);
        if ($this->databaseFile !== null) {
            @unlink($this->databaseFile);
        }
        if ($this->iniFolder !== '') {
            @unlink($this->iniFolder . '/limits.ini');
            @rmdir($this->iniFolder);
        }
    }

    /** A site with one table whose 'doc' column takes an uploaded file's bytes, served under the limits. */
    private function serve(string $type, array $limits): void
    {
        if ($type === 'sqlite') {
            $this->databaseFile = sys_get_temp_dir() . '/varnisto-large-' . bin2hex(random_bytes(4)) . '.db';
            $config = ['type' => 'sqlite', 'dsn' => 'sqlite:' . $this->databaseFile, 'user' => null,
                'password' => null, 'schemas' => []];
        } else {
            $config = Databases::config($type, $this);
        }
        $this->pdo = new \PDO($config['dsn'], $config['user'], $config['password'],
            [\PDO::ATTR_ERRMODE => \PDO::ERRMODE_EXCEPTION]);
        $name = Databases::tableName('large');
        $this->quoted = \Varnisto\Dialect::forType($type)->quoteIdentifier($name);
        $blob = ['sqlite' => 'BLOB', 'pgsql' => 'BYTEA', 'mysql' => 'LONGBLOB'][$type];
        $this->pdo->exec('DROP TABLE IF EXISTS ' . $this->quoted);
        $this->pdo->exec('CREATE TABLE ' . $this->quoted . ' (id INTEGER NOT NULL PRIMARY KEY, doc ' . $blob .
            ', docname VARCHAR(60))');
        $this->app = AppFixture::create($config, ['t' => ['name' => $name, 'key' => ['id'], 'fields' => [
            ['name' => 'id', 'kind' => 'int', 'key' => true, 'nullable' => false],
            ['name' => 'doc', 'kind' => 'binary', 'editTag' => 'FILE', 'upload' => ['binary' => true,
                'page' => '', 'key' => ['id' => 'k_id'], 'allowed' => [], 'nameField' => 'docname']],
            ['name' => 'docname'],
        ]]]);
        // The server reads its limits from an ini folder of its own beside PHP's (the leading ":").
        $this->iniFolder = $this->app->root . '.ini';
        mkdir($this->iniFolder);
        $ini = '';
        foreach ($limits as $setting => $value) {
            $ini .= $setting . ' = ' . $value . "\n";
        }
        file_put_contents($this->iniFolder . '/limits.ini', $ini);
        $scanned = getenv('PHP_INI_SCAN_DIR');
        putenv('PHP_INI_SCAN_DIR=:' . $this->iniFolder);
        try {
            $this->server = new HttpServer($this->app->root);
        } finally {
            putenv($scanned === false ? 'PHP_INI_SCAN_DIR' : 'PHP_INI_SCAN_DIR=' . $scanned);
        }
    }

    private function postFile(int $id, int $size): array
    {
        $form = $this->server->get('tadd.php');
        self::assertSame(1, preg_match('/name="token" value="([0-9a-f]+)"/', $form['body'], $m), $form['body']);
        return $this->server->postMultipart('tadd.php', ['token' => $m[1], 'x_id' => (string)$id],
            ['x_doc' => ['notes.txt', str_repeat('x', $size)]]);
    }

    private function storedIds(): array
    {
        return array_map('intval', $this->pdo->query('SELECT id FROM ' . $this->quoted . ' ORDER BY id')
            ->fetchAll(\PDO::FETCH_COLUMN));
    }

    /** Catches a post over post_max_size answered "The form is not valid any more". */
    public function testAPostOverThePostLimitIsToldTheFileIsTooLarge(): void
    {
        $this->serve('sqlite', ['post_max_size' => '1M', 'upload_max_filesize' => '4M']);
        $answer = $this->postFile(1, 1536 * 1024);
        self::assertSame(413, $answer['status'], $answer['body']);
        self::assertStringContainsString(self::TOO_LARGE, $answer['body']);
        self::assertStringNotContainsString('not valid any more', $answer['body']);
        self::assertSame([], $this->storedIds());
        // A post that PHP kept but that lacks its token is still refused as before.
        $forged = $this->server->post('tadd.php', ['x_id' => '2']);
        self::assertSame(403, $forged['status']);
        self::assertStringContainsString('not valid any more', $forged['body']);
    }

    /**
     * Catches a file whose bytes PHP's memory limit cannot hold ending in a blank 500.
     *
     * @dataProvider databases
     */
    public function testAFileTheMemoryLimitCannotHoldIsRefusedAtItsField(string $type): void
    {
        $this->serve($type, ['memory_limit' => '24M', 'post_max_size' => '32M', 'upload_max_filesize' => '32M']);
        $refused = $this->postFile(1, 12 * 1024 * 1024);
        self::assertSame(200, $refused['status'], substr($refused['body'], 0, 2000));
        self::assertStringContainsString(self::TOO_LARGE, $refused['body']);
        self::assertStringContainsString('name="x_id"', $refused['body'], 'the form is shown again');
        $stored = $this->postFile(2, 256 * 1024);
        self::assertSame(303, $stored['status'], substr($stored['body'], 0, 2000));
        self::assertSame([2], $this->storedIds());
    }
}
