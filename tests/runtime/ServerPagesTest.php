<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;

/**
 * The pages on PostgreSQL and MariaDB over HTTP: what differs there (booleans bound and read,
 * dates, case folding, type errors reported by the database) through the real request path.
 */
final class ServerPagesTest extends TestCase
{
    public static function servers(): array
    {
        return ['PostgreSQL' => ['pgsql'], 'MariaDB' => ['mysql']];
    }

    /** @dataProvider servers */
    public function testPagesOnTheServer(string $type): void
    {
        $config = Databases::config($type, $this);
        $db = Databases::connect($type, $this);
        $name = Databases::tableName('pages');
        $quoted = $db->dialect()->quoteIdentifier($name);
        $db->query("DROP TABLE IF EXISTS $quoted");
        $db->query("CREATE TABLE $quoted (id " . Databases::type($type, 'id') . ', name VARCHAR(40) NOT NULL, ' .
            'flag ' . Databases::type($type, 'bool') . ' NOT NULL DEFAULT ' . ($type === 'pgsql' ? 'FALSE' : '0') .
            ', born DATE, qty INTEGER NOT NULL DEFAULT 5)');
        $db->query("INSERT INTO $quoted (name, flag, born) VALUES ('Émile', TRUE, '2024-01-02'), ('bob', FALSE, NULL)");
        $app = AppFixture::create($config, ['t' => ['name' => $name, 'key' => ['id'], 'fields' => [
            ['name' => 'id', 'kind' => 'int', 'nullable' => false, 'hasDefault' => true, 'autoIncrement' => true,
                'readOnly' => true, 'quickSearch' => true],
            ['name' => 'name', 'nullable' => false, 'quickSearch' => true],
            ['name' => 'flag', 'kind' => 'bool', 'nullable' => false, 'hasDefault' => true, 'editTag' => 'CHECKBOX'],
            ['name' => 'born', 'kind' => 'date'],
            ['name' => 'qty', 'kind' => 'int', 'nullable' => false, 'hasDefault' => true, 'aggregate' => 'TOTAL'],
        ]]]);
        $server = new HttpServer($app->root);
        try {
            $this->checkPages($server, $db, $quoted);
        } finally {
            $server->stop();
            $app->remove();
            $db->query("DROP TABLE $quoted");
        }
    }

    private function checkPages(HttpServer $server, \Varnisto\Db $db, string $quoted): void
    {
        $found = $server->get('tlist.php?q=' . rawurlencode('ÉMILE'))['body'];
        self::assertStringContainsString('Records 1 to 1 of 1', $found, 'case folded');
        self::assertStringContainsString('<td>2024-01-02</td>', $found);
        self::assertStringContainsString('checked class="varnisto-bool"', $found, 'boolean read');
        self::assertStringContainsString('Records 1 to 1 of 1', $server->get('tlist.php?q=1')['body'],
            'a number column searched as text');

        $edit = $server->get('tedit.php?k_id=1')['body'];
        self::assertSame(1, preg_match('/name="token" value="([0-9a-f]{64})"/', $edit, $m));
        $token = $m[1];
        self::assertSame(303, $server->post('tedit.php', ['token' => $token, 'k_id' => '1', 'x_name' => 'E2',
            'x_born' => ''])['status']);
        $row = $db->query("SELECT name, flag, born FROM $quoted WHERE id = 1")->fetch(\PDO::FETCH_NUM);
        self::assertSame(['E2', false, null], [$row[0], $db->dialect()->readBool($row[1]), $row[2]]);

        self::assertSame(303, $server->post('tadd.php', ['token' => $token, 'x_name' => 'new', 'x_flag' => '1',
            'x_qty' => ''])['status']);
        $row = $db->query("SELECT flag, qty FROM $quoted WHERE name = 'new'")->fetch(\PDO::FETCH_NUM);
        self::assertSame([true, 5], [$db->dialect()->readBool($row[0]), (int)$row[1]], 'check box on, default kept');

        $refused = $server->post('tadd.php', ['token' => $token, 'x_name' => 'bad date', 'x_born' => 'not a date']);
        self::assertSame(200, $refused['status']);
        self::assertStringContainsString('Please enter a date.', $refused['body'], 'refused before the database');
        self::assertStringContainsString('value="not a date"', $refused['body']);
        self::assertSame(0, (int)$db->query("SELECT COUNT(*) FROM $quoted WHERE name = 'bad date'")->fetchColumn());

        self::assertSame(303, $server->post('tdelete.php', ['token' => $token, 'k_id' => '2'])['status']);
        self::assertSame(0, (int)$db->query("SELECT COUNT(*) FROM $quoted WHERE id = 2")->fetchColumn());
        self::assertStringContainsString('Total: 10', $server->get('tlist.php')['body']);
    }
}
