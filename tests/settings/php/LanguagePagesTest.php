<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;

/**
 * A German add page over HTTP on SQLite, PostgreSQL and MariaDB: "3,25" is stored as 3.25, an
 * unreadable number or date shows the form again with the field's message and writes nothing;
 * dates and grouped numbers are shown the German way.
 */
final class LanguagePagesTest extends TestCase
{
    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testGermanNumbersAreReadOnEveryDatabase(string $type): void
    {
        $config = Databases::config($type, $this);
        $folder = null;
        if ($type === 'sqlite') {
            $folder = sys_get_temp_dir() . '/varnisto-lang-' . bin2hex(random_bytes(4));
            mkdir($folder);
            $config['dsn'] = 'sqlite:' . $folder . '/lang.db';
        }
        $db = new \Varnisto\Db(new \PDO($config['dsn'], $config['user'], $config['password']),
            \Varnisto\Dialect::forType($type));
        $name = Databases::tableName('lang_prices');
        $quoted = $db->dialect()->quoteIdentifier($name);
        $db->query("DROP TABLE IF EXISTS $quoted");
        $db->query("CREATE TABLE $quoted (id " . Databases::type($type, 'id') .
            ', name VARCHAR(40) NOT NULL, price DECIMAL(10, 2), baked DATE)');
        $db->query("INSERT INTO $quoted (name, price, baked) VALUES ('bread', 2.5, '2024-01-02'), " .
            "('cake', 1234.5, NULL)");
        $app = AppFixture::create($config, ['p' => ['name' => $name, 'key' => ['id'], 'fields' => [
            ['name' => 'id', 'kind' => 'int', 'nullable' => false, 'hasDefault' => true, 'autoIncrement' => true,
                'readOnly' => true, 'add' => false],
            ['name' => 'name', 'nullable' => false],
            ['name' => 'price', 'kind' => 'decimal', 'adoType' => 131],
            ['name' => 'baked', 'kind' => 'date', 'adoType' => 133],
        ]]], ['languages' => [['id' => 'de-DE', 'name' => 'Deutsch']], 'defaultLanguage' => 'de-DE',
            'multiLanguage' => false]);
        mkdir($app->root . '/meta/lang');
        mkdir($app->root . '/meta/locale');
        $app->writeArray('meta/lang/de-DE.php', ['InvalidNumber' => 'Bitte geben Sie eine Zahl ein.',
            'InvalidDate' => 'Bitte geben Sie ein Datum ein.', 'Save' => 'Speichern']);
        $locale = json_decode((string)file_get_contents(dirname(__DIR__, 3) . '/base/locales/de-DE.json'), true);
        $app->writeArray('meta/locale/de-DE.php', $locale);
        $server = new HttpServer($app->root);
        try {
            $list = $server->get('plist.php')['body'];
            self::assertStringContainsString('<html lang="de-DE"', $list);
            self::assertMatchesRegularExpression('~<td>2,50?</td>~', $list);
            self::assertMatchesRegularExpression('~<td>1\.234,50?</td>~', $list, 'grouped in the list');
            self::assertStringContainsString('<td>02.01.2024</td>', $list, 'the date in German');
            $add = $server->get('padd.php')['body'];
            self::assertStringContainsString('Speichern', $add);
            self::assertSame(1, preg_match('/name="token" value="([0-9a-f]{64})"/', $add, $m));
            $token = $m[1];
            $count = static fn() => (int)$db->query("SELECT COUNT(*) FROM $quoted")->fetchColumn();

            $refused = $server->post('padd.php', ['token' => $token, 'x_name' => 'roll', 'x_price' => '3.2.5']);
            self::assertStringContainsString('Bitte geben Sie eine Zahl ein.', $refused['body']);
            self::assertStringContainsString('value="3.2.5"', $refused['body'], 'the input is kept');
            self::assertSame(2, $count(), 'nothing written');

            $badDate = $server->post('padd.php', ['token' => $token, 'x_name' => 'roll', 'x_price' => '1',
                'x_baked' => '31.02.2024']);
            self::assertStringContainsString('Bitte geben Sie ein Datum ein.', $badDate['body']);
            self::assertSame(2, $count(), 'no impossible date written');

            $stored = $server->post('padd.php', ['token' => $token, 'x_name' => 'roll', 'x_price' => '3,25',
                'x_baked' => '3.1.2024']);
            self::assertSame(303, $stored['status'], $stored['body']);
            $price = $db->query("SELECT price FROM $quoted WHERE name = 'roll'")->fetchColumn();
            self::assertSame(3.25, (float)$price);
            $baked = $db->query("SELECT baked FROM $quoted WHERE name = 'roll'")->fetchColumn();
            self::assertSame('2024-01-03', substr((string)$baked, 0, 10));
            self::assertMatchesRegularExpression('~<td>3,25</td>~', $server->get('plist.php')['body']);
        } finally {
            $server->stop();
            $app->remove();
            $db->query("DROP TABLE $quoted");
            if ($folder !== null) {
                @unlink($folder . '/lang.db');
                @rmdir($folder);
            }
        }
    }
}
