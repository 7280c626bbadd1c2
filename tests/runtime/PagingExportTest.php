<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Export;
use Varnisto\Paging;
use Varnisto\Request;
use Varnisto\Table;

/**
 * The list's paging module and the export module: page sizes as parsed and chosen, a page of
 * rows on each database, the previous and next record at both ends and under a filter, the
 * multiple delete (all or nothing), and the export formats' files.
 */
final class PagingExportTest extends TestCase
{
    private ?\Varnisto\Db $db = null;
    private string $name = '';

    protected function tearDown(): void
    {
        if ($this->db !== null && $this->name !== '') {
            $this->db->query('DROP TABLE IF EXISTS ' . $this->db->dialect()->quoteIdentifier($this->name));
        }
    }

    /** pg_items(id, label) with ids 1..7, labels "item 1".."item 7". */
    private function items(string $type): Table
    {
        $this->db = Databases::connect($type, $this);
        $this->name = Databases::tableName('pg_items');
        $d = $this->db->dialect();
        $this->db->query('DROP TABLE IF EXISTS ' . $d->quoteIdentifier($this->name));
        $this->db->query('CREATE TABLE ' . $d->quoteIdentifier($this->name) . ' (id ' .
            Databases::type($type, 'int') . ' PRIMARY KEY, label ' . Databases::type($type, 'text') . ')');
        for ($i = 1; $i <= 7; $i++) {
            $this->db->query('INSERT INTO ' . $d->quoteIdentifier($this->name) . ' VALUES (?, ?)', [$i, 'item ' . $i]);
        }
        return new Table($this->db, ['name' => $this->name, 'key' => ['id'], 'fields' => [
            ['name' => 'id', 'kind' => 'int', 'key' => true, 'param' => 'id'],
            ['name' => 'label', 'kind' => 'text', 'param' => 'label']]]);
    }

    public function testPageSizesAreParsedAndChosen(): void
    {
        [$sizes, $dropped] = Paging::parseSizes('10, 20,abc,50,10,-1,0,1.5,');
        self::assertSame([10, 20, 50, -1], $sizes);
        self::assertSame(['abc', '1.5'], $dropped);

        $paging = Paging::of(['paging' => ['recPerPage' => 20, 'pageSizes' => [10, 50]]]);
        $ask = static fn(string $size) => $paging->pageSize(new Request(['recperpage' => $size], [], []));
        self::assertSame(10, $ask('10'));
        self::assertSame(20, $ask('33'), 'a size not offered');
        self::assertSame(20, $ask('abc'));
        self::assertSame(-1, Paging::of(['paging' => ['recPerPage' => 0]])->pageSize(new Request([], [], [])));
        self::assertSame(Paging::ALL_ROWS, Paging::limit(-1));
    }

    public function testSortTypes(): void
    {
        $request = new Request(['sort' => 'a,b', 'dir' => 'DESC,ASC'], [], []);
        self::assertSame([], Paging::of(['paging' => ['sortType' => 0]])->sortOf($request));
        self::assertSame(['a' => 'DESC'], Paging::of(['paging' => ['sortType' => 1]])->sortOf($request));
        $several = Paging::of(['paging' => ['sortType' => 2]]);
        $sort = $several->sortOf($request);
        self::assertSame(['a' => 'DESC', 'b' => 'ASC'], $sort);
        self::assertSame(['sort' => 'a,b,c', 'dir' => 'DESC,ASC,ASC'], $several->clicked($sort, 'c'));
        self::assertSame(['sort' => 'a,b', 'dir' => 'ASC,ASC'], $several->clicked($sort, 'a'));
    }

    public function testPagerStyles(): void
    {
        $labels = static fn(array $items) => \array_map(static fn(array $i) => $i[0], $items);
        self::assertSame(['First', 'Previous', '1', '2', '3', 'Next', 'Last'],
            $labels(Paging::of([])->pagerItems(1, 5)));
        self::assertSame(['First', 'Previous', 'Next', 'Last'],
            $labels(Paging::of(['paging' => ['pagerStyle' => 2]])->pagerItems(3, 5)));
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testPagingAndNeighboursPerDialect(string $type): void
    {
        $table = $this->items($type);
        $orderBy = $table->orderBy(null, 'ASC', []);
        $page = $table->select($table->fields(), '', [], $orderBy, 3, 3);
        self::assertSame(['4', '5', '6'], \array_map(static fn($r) => (string)$r['id'], $page));
        self::assertCount(7, $table->select($table->fields(), '', [], $orderBy, Paging::limit(-1), 0));

        self::assertSame([null, ['id' => '2']], Paging::neighbours($table, '', [], $orderBy, ['id' => '1']));
        self::assertSame([['id' => '6'], null], Paging::neighbours($table, '', [], $orderBy, ['id' => '7']));
        $odd = ' WHERE ' . $this->db->dialect()->quoteIdentifier('id') . ' IN (?, ?, ?)';
        self::assertSame([['id' => '1'], ['id' => '5']],
            Paging::neighbours($table, $odd, [1, 3, 5], $orderBy, ['id' => '3']));
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testMultipleDeleteIsAllOrNothing(string $type): void
    {
        $table = $this->items($type);
        $count = fn() => (int)$this->db->query('SELECT COUNT(*) FROM ' .
            $this->db->dialect()->quoteIdentifier($this->name))->fetchColumn();
        try {
            Paging::deleteRows($table, [['id' => '1'], ['id' => '999']]);
            self::fail('a missing record must refuse the whole delete');
        } catch (\RuntimeException $e) {
            self::assertSame(7, $count());
        }
        self::assertSame(2, Paging::deleteRows($table, [['id' => '1'], ['id' => '2']]));
        self::assertSame(5, $count());
    }

    public function testCsvQuotesWhatNeedsIt(): void
    {
        $fields = [['name' => 'a', 'caption' => 'A'], ['name' => 'b', 'caption' => 'B, "b"']];
        $csv = Export::csv($fields, [['a' => 'x,y', 'b' => "say \"hi\""], ['a' => "two\nlines", 'b' => null],
            ['a' => 'plain', 'b' => 'näyttö']]);
        self::assertSame("A,\"B, \"\"b\"\"\"\r\n\"x,y\",\"say \"\"hi\"\"\"\r\n\"two\nlines\",\r\nplain,näyttö\r\n", $csv);
    }

    /** A cell a spreadsheet would run as a formula starts with an apostrophe; numbers stay numbers. */
    public function testCsvCellsCarryNoFormula(): void
    {
        $fields = [['name' => 't', 'caption' => '=HEADER()', 'kind' => 'text'],
            ['name' => 'n', 'caption' => 'N', 'kind' => 'float']];
        // text cell => as written
        $cases = [
            '=HYPERLINK("http://x","y")' => "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"",
            '+1+cmd|\' /C calc\'!A0' => "'+1+cmd|' /C calc'!A0",
            '-2+3' => "'-2+3",
            '@SUM(A1)' => "'@SUM(A1)",
            "\t=1" => "'\t=1",
            "\r=1" => "\"'\r=1\"",
            'plain = text' => 'plain = text',
            "it's" => "it's",
            '' => '',
        ];
        foreach ($cases as $text => $written) {
            $csv = Export::csv($fields, [['t' => $text, 'n' => -2.5]]);
            self::assertSame("'=HEADER(),N\r\n" . $written . ",-2.5\r\n", $csv, \json_encode($text));
        }
        // A text that looks like a negative number in a number column stays a number; in a text column not.
        self::assertSame("'=HEADER(),N\r\n'-7,-7\r\n", Export::csv($fields, [['t' => '-7', 'n' => '-7']]));
    }

    private static function zipPart(string $bytes, string $part): string
    {
        $file = \tempnam(\sys_get_temp_dir(), 'vtz');
        \file_put_contents($file, $bytes);
        $zip = new \ZipArchive();
        self::assertTrue($zip->open($file) === true, 'not a zip');
        $text = (string)$zip->getFromName($part);
        $zip->close();
        \unlink($file);
        return $text;
    }

    public function testOfficeFilesHoldTheRowsAsText(): void
    {
        $fields = [['name' => 'id', 'kind' => 'int', 'caption' => 'Id'], ['name' => 'note', 'caption' => 'Note']];
        $rows = [['id' => 1, 'note' => '=1+1'], ['id' => 2, 'note' => '<b>&amp;</b>']];
        $sheet = self::zipPart(Export::xlsx($fields, $rows), 'xl/worksheets/sheet1.xml');
        self::assertNotFalse(\simplexml_load_string($sheet));
        self::assertStringContainsString('<c r="A2"><v>1</v></c>', $sheet);
        self::assertStringContainsString('t="inlineStr"><is><t xml:space="preserve">=1+1</t>', $sheet);
        self::assertStringNotContainsString('<f>', $sheet);
        self::assertStringContainsString('&lt;b&gt;&amp;amp;&lt;/b&gt;', $sheet);
        $document = self::zipPart(Export::docx($fields, $rows, 'Items'), 'word/document.xml');
        self::assertNotFalse(\simplexml_load_string($document));
        self::assertStringContainsString('>=1+1<', $document);
        self::assertStringContainsString('>Items<', $document);
    }

    public function testSelectedExportNeedsAKey(): void
    {
        $db = Databases::connect('sqlite', $this);
        $keyed = new Table($db, ['name' => 't', 'key' => ['id'], 'fields' => [['name' => 'id', 'param' => 'id']]]);
        self::assertSame([['id' => '3']], Export::selectedKeys($keyed, ['id=3', 'other=1']));
        self::assertSame('PAGE', Export::type(['export' => ['type' => 'SELECTED']], false));
        $this->expectException(\RuntimeException::class);
        Export::selectedKeys(new Table($db, ['name' => 't', 'fields' => [['name' => 'id']]]), ['id=3']);
    }

    public function testPdfOnlyWithTheExtension(): void
    {
        $object = ['export' => ['pdf' => true, 'csv' => true]];
        self::assertSame(['csv'], Export::offered($object, false));
        self::assertSame(['csv', 'pdf'], Export::offered($object, true));
        self::assertSame(['pdf'], Export::offered($object + ['report' => true], true));
        self::assertStringStartsWith('%PDF', Export::pdf([['name' => 'a']], [['a' => 'x']], 'T'));
    }
}
