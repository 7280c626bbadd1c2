<?php
declare(strict_types=1);

namespace Varnisto\Tests;

/**
 * A list page in German over HTTP on the three databases: decimals with the digits their column
 * declares, amounts, percentages and dates in the German locale, never in the American marks.
 */
final class LocalePagesTest extends DatabaseTestCase
{
    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testAGermanListShowsTheGermanLocale(string $type): void
    {
        $items = Databases::tableName('lp_items');
        [$config, $db, [$qi]] = $this->openTables($type, [
            $items => 'price DECIMAL(10,2), total DECIMAL(12,2), ratio DECIMAL(6,4), born DATE, plain DECIMAL(8,3)']);
        $db->query("INSERT INTO $qi (price, total, ratio, born, plain) VALUES (3.5, 1234.5, 0.256, '2024-07-04', 2)");
        $decimal = fn(string $name, int $scale, array $extra = []) => $extra + ['name' => $name, 'kind' => 'decimal',
            'adoType' => 131, 'scale' => $scale];
        $app = $this->app($config, [
            'i' => ['name' => $items, 'metaName' => 'i', 'key' => ['id'], 'fields' => [
                ['name' => 'id', 'kind' => 'int', 'key' => true, 'readOnly' => true, 'adoType' => 3, 'list' => false],
                $decimal('price', 2),
                $decimal('total', 2, ['format' => ['kind' => 'Currency', 'digits' => -2, 'leadingDigit' => -2,
                    'parentheses' => -2, 'groupDigits' => -2]]),
                $decimal('ratio', 4, ['format' => ['kind' => 'Percent', 'digits' => 1]]),
                ['name' => 'born', 'kind' => 'date', 'adoType' => 133],
                $decimal('plain', 3),
            ]],
        ], ['languages' => [['id' => 'de-DE', 'name' => 'Deutsch']], 'defaultLanguage' => 'de-DE']);
        mkdir($app->root . '/meta/locale');
        $locale = json_decode((string)file_get_contents(dirname(__DIR__, 2) . '/base/locales/de-DE.json'), true);
        $app->writeArray('meta/locale/de-DE.php', $locale);
        $server = $this->serve($app);

        $list = $server->get('ilist.php')['body'];
        foreach (['<td>3,50</td>', '<td>1.234,50 €</td>', '<td>25,6%</td>', '<td>04.07.2024</td>', '<td>2,000</td>']
            as $cell) {
            self::assertStringContainsString($cell, $list);
        }
        self::assertStringNotContainsString('$', $list);
        self::assertStringContainsString('<td>3,50</td>', $server->get('iview.php?k_id=1')['body']);
    }
}
