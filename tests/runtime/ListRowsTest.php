<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Display;
use Varnisto\Html;
use Varnisto\Language;
use Varnisto\View;

/**
 * The list writes its common rows (a one-part key of digits, plain texts) and its sort links in
 * place: the page is the one the full row and link functions write, whatever the texts, keys,
 * actions and the list's query hold.
 */
final class ListRowsTest extends TestCase
{
    protected function setUp(): void
    {
        Language::setCurrent(new Language('en', []));
    }

    protected function tearDown(): void
    {
        Language::setCurrent(null);
    }

    private const FIELDS = [
        ['name' => 'id', 'param' => 'id', 'kind' => 'int', 'caption' => 'ID', 'sortable' => true],
        ['name' => 'name', 'param' => 'name', 'kind' => 'text', 'caption' => 'Name <&>', 'sortable' => true],
        ['name' => 'price', 'param' => 'price', 'kind' => 'decimal', 'scale' => 2, 'caption' => 'Price'],
        ['name' => 'note', 'param' => 'n o', 'kind' => 'text', 'caption' => 'Note', 'sortable' => true],
    ];

    /** Rows as the databases give them: every kind of value, texts to escape, keys of every shape. */
    private const ROWS = [
        ['id' => 1, 'name' => 'Item 1', 'price' => '12.50', 'note' => 'plain'],
        ['id' => '22', 'name' => '<b>"Q"</b> & \'x\'', 'price' => '1234.50', 'note' => null],
        ['id' => 3, 'name' => 'ä € 😀', 'price' => 7, 'note' => 1.5],
        ['id' => 4, 'name' => "broken \xC3", 'price' => null, 'note' => true],
        ['id' => 5, 'name' => '  ', 'price' => '-0.25', 'note' => false],
        ['id' => 6, 'name' => "a\0b", 'price' => '1.00', 'note' => 'NUL inside'],
        ['id' => -7, 'name' => 'negative key', 'price' => '3.10', 'note' => ''],
        ['id' => 'ab&c', 'name' => 'text key', 'price' => '0.10', 'note' => 'x'],
        ['id' => '', 'name' => 'empty key', 'price' => '0.20', 'note' => 'y'],
        ['id' => '007', 'name' => '', 'price' => '12345678.99', 'note' => '%01%02'],
    ];

    /** The list's variables as ListPage gives them, with the changes of one case. */
    private static function variables(array $changes = []): array
    {
        $keys = \array_map(static fn(array $row) => ['k_id' => \is_bool($row['id']) ? '' : (string)$row['id']],
            self::ROWS);
        return $changes + [
            'fields' => self::FIELDS, 'rows' => self::ROWS, 'keys' => $keys, 'dialect' => \Varnisto\Dialect::forType('sqlite'),
            'listFile' => 'itemslist.php', 'state' => ['q' => '', 'qt' => '', 'sort' => '', 'dir' => '', 'page' => ''],
            'searchable' => false, 'pageNumber' => 1, 'pageCount' => 1, 'first' => 1, 'last' => 10, 'total' => 10,
            'totals' => [], 'addFile' => null, 'caption' => 'Items',
            'actions' => ['view' => 'itemsview.php', 'edit' => 'itemsedit.php', 'copy' => 'itemsadd.php',
                'delete' => 'itemsdelete.php'],
            'inlineLinks' => ['delete' => true], 'sorted' => ['id' => 'ASC'],
            'sortLinks' => ['id' => ['sort' => 'id', 'dir' => 'DESC'], 'name' => ['sort' => 'name', 'dir' => 'ASC'],
                'note' => ['sort' => 'n o', 'dir' => 'ASC']],
        ];
    }

    /** The cases: the actions, their side, the record pager's query, the modal, the first field. */
    public static function cases(): array
    {
        $state = ['q' => "a&b <\x01> %01", 'qt' => 'AND', 'sort' => 'name', 'dir' => 'ASC', 'page' => '3'];
        return [
            'every action, delete asked in the list' => [[]],
            'actions on the right' => [['layout' => ['linksOnLeft' => false]]],
            'delete on its own page' => [['inlineLinks' => ['delete' => false]]],
            'no copy, view in a modal' => [['actions' => ['view' => 'itemsview.php', 'edit' => 'itemsedit.php',
                'copy' => null, 'delete' => 'itemsdelete.php'], 'modalLinks' => ['view' => true]]],
            'view and edit with the list query' => [['state' => $state, 'recordState' => ['view' => ['q' => 'x y',
                'sort' => 'name'], 'edit' => ['page' => '3']]]],
            'delete only' => [['actions' => ['view' => null, 'edit' => null, 'copy' => null,
                'delete' => 'itemsdelete.php']]],
            'named by the key' => [['fields' => \array_merge([['name' => 'flag', 'param' => 'flag', 'kind' => 'bool',
                'caption' => 'Flag']], self::FIELDS)]],
            'a query with the marks in it' => [['state' => $state]],
            'no action granted' => [['actions' => ['view' => null, 'edit' => null, 'copy' => null, 'delete' => null]]],
            'no key' => [['actions' => [], 'keys' => \array_fill(0, \count(self::ROWS), [])]],
        ];
    }

    /**
     * @dataProvider cases
     * A list of user actions that offers none writes the same page by the full row functions.
     */
    public function testRowsWrittenInPlaceAreTheRowsOfTheFullFunctions(array $changes): void
    {
        $view = new View();
        $page = $view->render('list', self::variables($changes));
        $full = $view->render('list', self::variables($changes + ['userActions' => ['token' => '', 'names' => [],
            'actions' => []]]));
        self::assertSame($full, $page);
        if (!empty(self::variables($changes)['actions']['delete'])) {
            self::assertStringContainsString('itemsdelete.php?k_id=22', $page);
        }
    }

    /** @dataProvider cases */
    public function testEachSortLinkIsTheListLinkWithItsSort(array $changes): void
    {
        $variables = self::variables($changes);
        $page = (new View())->render('list', $variables);
        foreach ($variables['sortLinks'] as $sort) {
            $href = Html::e(Html::url('itemslist.php', \array_merge($variables['state'], $sort + ['page' => ''])));
            self::assertStringContainsString('<a href="' . $href . '">', $page);
        }
    }

    /** The pager's links and labels, written from the list's link escaped once, are the escaped ones. */
    public function testThePagerLinksAreTheListLinkWithEachPage(): void
    {
        $paging = \Varnisto\Paging::of([]);
        foreach ([['q' => '', 'sort' => '', 'page' => ''], ['q' => "<a href='x'>&amp; ä", 'sort' => 'name', 'page' => '7']]
            as $state) {
            $variables = self::variables(['state' => $state, 'pageNumber' => 7, 'pageCount' => 12,
                'paging' => ['sortType' => 1, 'sizes' => [], 'size' => 20, 'top' => false, 'bottom' => true,
                    'items' => $paging->pagerItems(7, 12), 'multiDelete' => false]]);
            $page = (new View())->render('list', $variables);
            foreach ($paging->pagerItems(7, 12) as [$label, $number]) {
                $href = Html::url('itemslist.php', \array_merge($state, ['page' => $number > 1 ? (string)$number : '']));
                $text = \ctype_digit((string)$label) ? (string)$label : Language::current()->phrase((string)$label);
                self::assertStringContainsString('href="' . Html::e($href) . '">' . Html::e($text) . '</a>', $page);
            }
        }
    }

    /** The fields' short ways worked out together are each field's own. */
    public function testTheShortWaysOfTheFieldsAreEachFieldsOwn(): void
    {
        $fields = \array_merge(self::FIELDS, [['name' => 'd', 'kind' => 'date'], ['name' => 'f', 'kind' => 'float'],
            ['name' => 't', 'kind' => 'text', 'format' => ['kind' => 'String']], ['name' => 'b', 'kind' => 'bool']]);
        [$simple, $ownText] = Display::simpleAndOwnText($fields);
        foreach ($fields as $i => $field) {
            self::assertSame(Display::showsOwnText($field), $ownText[$i], $field['name']);
            self::assertSame(Display::simple($field) === null, $simple[$i] === null, $field['name']);
            foreach (['12.50', 7, null, 'x'] as $value) {
                if ($simple[$i] !== null) {
                    self::assertSame(Display::simple($field)($value), $simple[$i]($value), $field['name']);
                }
            }
        }
    }
}
