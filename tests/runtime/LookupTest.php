<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Db;
use Varnisto\Lookup;

/**
 * Table lookups on the three databases: option queries over hostile names, order, distinct and
 * a filter callable; the labels of a page; the check of posted values; cascades and auto fill.
 */
final class LookupTest extends TestCase
{
    /** A lookup table and display field whose names break badly quoted SQL. */
    private const TABLE = 'lk "o`p]; drop';
    private const LINK = 'id';
    private const DISPLAY = 'näme"`]';
    private const GROUP = 'select';

    private ?Db $db = null;
    private string $table = '';

    protected function tearDown(): void
    {
        if ($this->db !== null && $this->table !== '') {
            $this->db->query('DROP TABLE ' . $this->db->dialect()->quoteIdentifier($this->table));
        }
        $this->db = null;
    }

    /** The lookup table: 250 rows, id 1..250, name "n<id>", group id % 3, a duplicate name pair. */
    private function fixture(string $type): Db
    {
        $this->db = Databases::connect($type, $this);
        $d = $this->db->dialect();
        $this->table = Databases::tableName(self::TABLE);
        $this->db->query('CREATE TABLE ' . $d->quoteIdentifier($this->table) . ' (' .
            $d->quoteIdentifier(self::LINK) . ' ' . Databases::type($type, 'int') . ' PRIMARY KEY, ' .
            $d->quoteIdentifier(self::DISPLAY) . ' ' . Databases::type($type, 'text') . ', ' .
            $d->quoteIdentifier(self::GROUP) . ' ' . Databases::type($type, 'int') . ')');
        $rows = [];
        $values = [];
        for ($i = 1; $i <= 250; ++$i) {
            $rows[] = '(?, ?, ?)';
            array_push($values, $i, $i === 250 ? 'n249' : sprintf('n%03d', $i), $i % 3);
        }
        $this->db->query('INSERT INTO ' . $d->quoteIdentifier($this->table) . ' VALUES ' . implode(', ', $rows),
            $values);
        return $this->db;
    }

    private function lookup(array $options = [], ?callable $filter = null): Lookup
    {
        return new Lookup($this->db, $options + ['table' => $this->table, 'link' => self::LINK,
            'linkKind' => 'int', 'display' => [self::DISPLAY]], $filter);
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testOptionQueries(string $type): void
    {
        $this->fixture($type);
        $all = $this->lookup()->options();
        self::assertCount(250, $all);
        self::assertSame(['value' => '1', 'label' => 'n001'], $all[0]);

        $desc = $this->lookup(['order' => self::LINK, 'orderType' => 'DESC'])->options();
        self::assertSame('250', $desc[0]['value']);

        $filtered = $this->lookup([], static fn() => ['"' . 'id' . '" < ?', [4]]);
        // The filter is the project's own SQL in its own quoting; the callable gives it with values.
        if ($type === 'mysql') {
            $filtered = $this->lookup([], static fn() => ['`id` < ?', [4]]);
        }
        self::assertSame(['1', '2', '3'], array_column($filtered->options(), 'value'));
        self::assertSame(['n001'], array_column($this->lookup([], static fn() => $type === 'mysql' ? '`id` = 1' :
            '"id" = 1')->options(), 'label'));

        $groups = $this->lookup(['link' => self::GROUP, 'display' => [self::GROUP], 'distinct' => true])->options();
        self::assertSame(['0', '1', '2'], array_column($groups, 'value'));

        $typed = $this->lookup()->options([], 'N24', 10);
        self::assertSame(['n240', 'n241', 'n242', 'n243', 'n244', 'n245', 'n246', 'n247', 'n248', 'n249'],
            array_column($typed, 'label'));
    }

    /** A page of 20 rows and one of 200 take the same number of queries, and labels match values. */
    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testPageLabelsTakeOneQuery(string $type): void
    {
        $this->fixture($type);
        $lookups = ['CustomerID' => $this->lookup()];
        $counts = [];
        foreach ([20, 200] as $size) {
            $rows = [];
            for ($i = 1; $i <= $size; ++$i) {
                $rows[] = ['CustomerID' => $i % 2 === 0 ? $i : (string)$i];
            }
            $rows[] = ['CustomerID' => null];
            $rows[] = ['CustomerID' => 9999];
            $before = Db::$statements;
            $labels = Lookup::pageLabels($lookups, $rows);
            $counts[$size] = Db::$statements - $before;
            self::assertSame('n020', $labels['CustomerID']['20']);
            self::assertSame('9999', Lookup::labelFor($lookups['CustomerID'], $labels['CustomerID'], 9999));
            self::assertSame('', Lookup::labelFor($lookups['CustomerID'], $labels['CustomerID'], null));
        }
        self::assertSame(1, $counts[20]);
        self::assertSame($counts[20], $counts[200]);
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testPostedValues(string $type): void
    {
        $this->fixture($type);
        $quote = $type === 'mysql' ? '`' : '"';
        $lookup = $this->lookup([], static fn() => $quote . 'id' . $quote . ' <= 100');
        $cases = ['inside' => ['7', true], 'outside the filter' => ['101', false], 'missing' => ['9999', false],
            'not a number' => ['7 OR 1=1', false], 'SQL' => ["1); DELETE FROM x; --", false], 'empty' => ['', true]];
        foreach ($cases as $name => [$posted, $accepted]) {
            self::assertSame($accepted, $lookup->accepts($posted), $name);
        }
        $multiple = $this->lookup(['multiple' => true]);
        self::assertTrue($multiple->accepts('1,2,250'));
        self::assertFalse($multiple->accepts('1,2,251'));
    }

    /** A cascade level lists only the rows of its bound parent value; SQL in it matches nothing. */
    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testCascadeParentValuesAreBound(string $type): void
    {
        $this->fixture($type);
        $lookup = $this->lookup(['parents' => [['param' => 'x_Group', 'filterField' => self::GROUP,
            'filterKind' => 'int']]]);
        self::assertCount(83, $lookup->options(['0']));
        self::assertSame([], $lookup->options([null]), 'no parent value, no options');
        $before = $this->db->query('SELECT COUNT(*) FROM ' . $this->db->dialect()->quoteIdentifier($this->table))
            ->fetch(\PDO::FETCH_NUM)[0];
        foreach (["0 OR 1=1", "0; DELETE FROM " . $this->table, "0' OR '1'='1"] as $hostile) {
            self::assertSame([], $lookup->options([$hostile]), $hostile);
            self::assertFalse($lookup->accepts('3', [$hostile]));
        }
        $text = $this->lookup(['parents' => [['param' => 'x_Name', 'filterField' => self::DISPLAY]]]);
        self::assertSame([], $text->options(["n001' OR '1'='1"]));
        self::assertSame(['1'], array_column($text->options(['n001']), 'value'));
        $after = $this->db->query('SELECT COUNT(*) FROM ' . $this->db->dialect()->quoteIdentifier($this->table))
            ->fetch(\PDO::FETCH_NUM)[0];
        self::assertEquals($before, $after);
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testAutoFillRow(string $type): void
    {
        $this->fixture($type);
        $lookup = $this->lookup(['autoFill' => [['target' => 'Label', 'source' => self::DISPLAY],
            ['target' => 'Group', 'source' => self::GROUP]]]);
        self::assertSame(['Label' => 'n005', 'Group' => '2'], $lookup->autoFillRow('5'));
        self::assertNull($lookup->autoFillRow('9999'));
        self::assertNull($lookup->autoFillRow('5 OR 1=1'));
    }

    /** The active language's display fields where the project gives them; the own ones elsewhere. */
    public function testDisplayFieldsOfTheLanguage(): void
    {
        $this->fixture('sqlite');
        $lookup = fn() => $this->lookup(['displayByLanguage' => ['de' => [self::GROUP, self::DISPLAY]]]);
        try {
            \Varnisto\Language::setCurrent(new \Varnisto\Language('de', []));
            self::assertSame('2, n005', $lookup()->labels(['5'])['5']);
            self::assertSame('0, n003', $lookup()->options([], null, 1)[0]['label'], 'ordered by the label');
            \Varnisto\Language::setCurrent(new \Varnisto\Language('fr', []));
            self::assertSame('n005', $lookup()->labels(['5'])['5']);
        } finally {
            \Varnisto\Language::setCurrent(null);
        }
    }

    public function testRefusesALookupWithoutTableOrLink(): void
    {
        $this->db = Databases::connect('sqlite', $this);
        $this->expectException(\LogicException::class);
        new Lookup($this->db, ['table' => 'x', 'link' => '']);
    }
}
