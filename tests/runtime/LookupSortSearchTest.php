<?php
declare(strict_types=1);

namespace Varnisto\Tests;

/**
 * "Allow sort/search" on the three databases: a list sorted by a lookup field is in the order of
 * its labels (over pages, the key breaking ties), the quick search finds rows by the label's
 * words (bound, case folded), and a lookup without it keeps sorting and searching the stored
 * value. The lookup table holds a column of the list's own name, and one table looks itself up.
 */
final class LookupSortSearchTest extends DatabaseTestCase
{
    /** The first cells after the actions column of the list's rows. */
    private static function column(string $body, int $index): array
    {
        preg_match('~<tbody[^>]*>(.*?)</tbody>~s', $body, $tbody);
        preg_match_all('~<tr[^>]*>(.*?)</tr>~s', $tbody[1] ?? '', $rows);
        $cells = [];
        foreach ($rows[1] as $row) {
            preg_match_all('~<td[^>]*>(.*?)</td>~s', $row, $m);
            $cells[] = trim(html_entity_decode(strip_tags($m[1][$index + 1] ?? '')));
        }
        return $cells;
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testSortAndSearchByTheLabel(string $type): void
    {
        $people = Databases::tableName('lks_people');
        $orders = Databases::tableName('lks_orders');
        // The people table has a "customer" column too, and "boss" looks people up.
        [$config, $db, [$qp, $qo]] = $this->openTables($type, [
            $people => 'name VARCHAR(40) NOT NULL, customer INTEGER, boss INTEGER',
            $orders => 'customer INTEGER, helper INTEGER, note VARCHAR(40)']);
        $db->query("INSERT INTO $qp (name, customer, boss) VALUES ('Zelda', 9, 3), ('Anna', 8, 1), " .
            "('Mira', 7, 2), ('Dresden', 6, 1)");
        $db->query("INSERT INTO $qo (customer, helper, note) VALUES (1, 1, 'first'), (2, 2, 'second'), " .
            "(3, 3, 'third'), (4, 4, 'fourth'), (2, 3, 'fifth')");
        $app = $this->app($config, [
            'o' => ['name' => $orders, 'key' => ['id'], 'metaName' => 'o', 'fields' => [
                ['name' => 'id', 'kind' => 'int', 'hasDefault' => true, 'autoIncrement' => true, 'readOnly' => true],
                ['name' => 'customer', 'kind' => 'int', 'editTag' => 'SELECT', 'quickSearch' => true,
                    'lookup' => self::lookup($people, ['sortSearch' => true])],
                ['name' => 'helper', 'kind' => 'int', 'editTag' => 'SELECT', 'quickSearch' => true,
                    'lookup' => self::lookup($people, ['sortSearch' => false])],
                ['name' => 'note', 'quickSearch' => true],
            ]],
            'p' => ['name' => $people, 'key' => ['id'], 'metaName' => 'p', 'fields' => [
                ['name' => 'id', 'kind' => 'int', 'hasDefault' => true, 'autoIncrement' => true, 'readOnly' => true],
                ['name' => 'name'],
                ['name' => 'customer', 'kind' => 'int'],
                ['name' => 'boss', 'kind' => 'int', 'editTag' => 'SELECT', 'quickSearch' => true,
                    'lookup' => self::lookup($people, ['sortSearch' => true])],
            ]],
        ]);
        $server = $this->serve($app);

        // Sorted by the label over two pages of three; equal labels in key order.
        $first = $server->get('olist.php?sort=customer')['body'];
        $second = $server->get('olist.php?sort=customer&page=2')['body'];
        self::assertSame(['Anna', 'Anna', 'Dresden', 'Mira', 'Zelda'],
            array_merge(self::column($first, 1), self::column($second, 1)));
        self::assertSame(['second', 'fifth', 'fourth'], self::column($first, 3), 'ties in key order');
        self::assertSame(['Zelda', 'Mira', 'Dresden'],
            self::column($server->get('olist.php?sort=customer&dir=DESC')['body'], 1));
        // Without sort/search the stored value orders: Zelda (1) first.
        self::assertSame(['Zelda', 'Anna', 'Mira'], self::column($server->get('olist.php?sort=helper')['body'], 2));

        $found = static fn(string $q) => self::column($server->get('olist.php?q=' . rawurlencode($q))['body'], 3);
        self::assertSame(['fourth'], $found('dres'), 'a word of the label, case folded');
        self::assertSame(['second', 'fifth'], $found('ANNA'));
        self::assertSame(['first', 'fourth'], $found('dresden first'), 'any word, label or value');
        self::assertSame([], $found("x');--"), 'the words are bound');
        self::assertSame([], $found('%'), 'a wildcard is a character');
        // The helper lookup searches its stored value, not its label.
        self::assertSame(['third', 'fifth'], $found('3'));

        // A table that looks itself up sorts by the boss's name, the row's own name aside.
        $bosses = $server->get('plist.php?sort=boss&dir=DESC')['body'];
        self::assertSame(['Zelda', 'Zelda', 'Mira'], self::column($bosses, 3));
        self::assertSame(['Anna', 'Dresden', 'Zelda'], self::column($bosses, 1));
        self::assertSame(['Mira'], self::column($server->get('plist.php?q=anna')['body'], 1));
    }
}
