<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The list page's paging options from the object's description ('paging', see README.md):
 * records per page and the page-size selector, the pager's style and places, header sorting,
 * records per row; the multiple delete; and the previous and next record of the view and edit
 * pages in the list's order.
 */
final class Paging
{
    /** The limit that stands for "all rows" (records per page -1 or 0). */
    public const ALL_ROWS = 2147483647;
    /** The pager with page numbers, and the one with previous and next only. */
    public const NUMERIC = 1;
    public const NEXT_PREV = 2;

    private array $options;

    public function __construct(array $options)
    {
        $this->options = $options;
    }

    /** The options of an object's description; a description without them pages by $pageSize. */
    public static function of(array $object, int $pageSize = 20): self
    {
        $options = (array)($object['paging'] ?? []);
        $options += ['recPerPage' => $pageSize, 'pageSizes' => [], 'pagerStyle' => self::NUMERIC,
            'topPager' => false, 'bottomPager' => true, 'pagerBtnDropdown' => false, 'sortType' => 1,
            'multiDelete' => false, 'multiColumn' => 0, 'linksOnLeft' => true, 'linkButton' => false,
            'listOptionBtnDropdown' => false, 'viewPagePager' => false, 'editPagePager' => false,
            'inlineDelete' => false];
        return new self($options);
    }

    /**
     * The whole-number entries of a comma list of page sizes ("-1" and "0" are "all rows"), in
     * order, each once, and the entries dropped.
     */
    public static function parseSizes(string $text): array
    {
        $sizes = [];
        $dropped = [];
        foreach (\explode(',', $text) as $entry) {
            $entry = \trim($entry);
            if ($entry === '') {
                continue;
            }
            if (!\preg_match('/^-?\d{1,9}$/', $entry) || (int)$entry < -1) {
                $dropped[] = $entry;
                continue;
            }
            $size = (int)$entry === 0 ? -1 : (int)$entry;
            if (!\in_array($size, $sizes, true)) {
                $sizes[] = $size;
            }
        }
        return [$sizes, $dropped];
    }

    public function option(string $name)
    {
        return $this->options[$name] ?? null;
    }

    /** The page sizes offered by the selector; [] when there is no selector. */
    public function sizes(): array
    {
        return \array_values(\array_map('intval', (array)$this->options['pageSizes']));
    }

    /** Records per page as described: -1 for all rows. */
    public function defaultSize(): int
    {
        $size = (int)$this->options['recPerPage'];
        return $size <= 0 ? -1 : $size;
    }

    /**
     * The page size of a request: the selector's choice (query "recperpage") when it is one of
     * the offered sizes, else the described one. -1 is all rows.
     */
    public function pageSize(Request $request): int
    {
        $asked = (string)$request->query('recperpage');
        if ($asked !== '' && \preg_match('/^-?\d{1,9}$/', $asked)) {
            $size = (int)$asked === 0 ? -1 : (int)$asked;
            if (\in_array($size, $this->sizes(), true)) {
                return $size;
            }
        }
        return $this->defaultSize();
    }

    /** The SQL limit of a page size. */
    public static function limit(int $pageSize): int
    {
        return $pageSize <= 0 ? self::ALL_ROWS : $pageSize;
    }

    /** Header sorting: 0 none, 1 one column, 2 several. */
    public function sortType(): int
    {
        $type = (int)$this->options['sortType'];
        return $type >= 0 && $type <= 2 ? $type : 1;
    }

    /**
     * The sort of a request as a list of [param, direction], read from "sort"/"dir" (one
     * column, or several joined by "," under sort type 2). With several, a header clicked again
     * turns its direction; a new header is added after the others.
     */
    public function sortOf(Request $request): array
    {
        if ($this->sortType() === 0) {
            return [];
        }
        $params = \array_values(\array_filter(\explode(',', (string)$request->query('sort')), 'strlen'));
        $directions = \explode(',', (string)$request->query('dir'));
        if ($this->sortType() === 1) {
            $params = \array_slice($params, 0, 1);
        }
        $sort = [];
        foreach ($params as $i => $param) {
            $sort[$param] = \strtoupper($directions[$i] ?? '') === 'DESC' ? 'DESC' : 'ASC';
        }
        return $sort;
    }

    /** The "sort" and "dir" texts after a click on the header of $param. */
    public function clicked(array $sort, string $param): array
    {
        $current = $sort[$param] ?? null;
        $next = $current === 'ASC' ? 'DESC' : 'ASC';
        if ($this->sortType() === 2) {
            $sort[$param] = $next;
        } else {
            $sort = [$param => $next];
        }
        return ['sort' => \implode(',', \array_keys($sort)), 'dir' => \implode(',', $sort)];
    }

    /**
     * The pager's items for a page of a list: [label phrase or number, page, enabled, active].
     * The numeric style shows the pages around the current one; the other previous and next.
     */
    public function pagerItems(int $pageNumber, int $pageCount): array
    {
        $items = [['First', 1, $pageNumber > 1, false], ['Previous', \max(1, $pageNumber - 1), $pageNumber > 1, false]];
        if ((int)$this->options['pagerStyle'] !== self::NEXT_PREV) {
            for ($p = \max(1, $pageNumber - 2); $p <= \min($pageCount, $pageNumber + 2); $p++) {
                $items[] = [(string)$p, $p, true, $p === $pageNumber];
            }
        }
        $items[] = ['Next', \min($pageCount, $pageNumber + 1), $pageNumber < $pageCount, false];
        $items[] = ['Last', $pageCount, $pageNumber < $pageCount, false];
        return $items;
    }

    /**
     * The pages of a multi-page form of this kind ('add', 'edit', 'view', 'search'): null when
     * the form is on one page, else the look ('Tabs', 'Pills', 'Accordion') and the label of
     * every page 1..n ("Page n" for a missing one).
     */
    public static function formPages(array $object, string $kind): ?array
    {
        $multiPage = (array)($object['multiPage'] ?? []);
        if (empty($multiPage['on']) || empty($multiPage[$kind]) || (int)($multiPage['pageCount'] ?? 0) < 1) {
            return null;
        }
        $labels = [];
        for ($page = 1; $page <= (int)$multiPage['pageCount']; $page++) {
            $label = (string)(($multiPage['labels'] ?? [])[$page - 1] ?? '');
            $labels[$page] = $label !== '' ? $label : Language::current()->phrase('PageN', (string)$page);
        }
        $type = (string)($multiPage['type'] ?? 'Tabs');
        return ['type' => \in_array($type, ['Tabs', 'Pills', 'Accordion'], true) ? $type : 'Tabs',
            'labels' => $labels];
    }

    /** The controls of a form by page number: [0 => above the pages, 1 => page 1, ...]. */
    public static function controlsByPage(array $controls, int $pageCount): array
    {
        $byPage = \array_fill(0, $pageCount + 1, []);
        foreach ($controls as $control) {
            $page = (int)($control['field']['pageNo'] ?? 0);
            $byPage[$page >= 1 && $page <= $pageCount ? $page : 0][] = $control;
        }
        return $byPage;
    }

    /**
     * Deletes the rows of these keys (each field name => text) in one transaction: all or
     * none. A key that names no row, or a write that fails, rolls every delete back and is
     * reported by the exception. Returns the number of rows deleted. $around runs one delete
     * between the rules of the row (its details, its events).
     *
     * @param callable|null $around function (array $key, callable $delete): int
     */
    public static function deleteRows(Table $table, array $keys, ?callable $around = null): int
    {
        if (!$table->keyFields()) {
            throw new \RuntimeException('The object has no key: rows cannot be deleted by key.');
        }
        return $table->db()->transaction(static function () use ($table, $keys, $around): int {
            $deleted = 0;
            foreach ($keys as $key) {
                $delete = static fn() => $table->delete((array)$key);
                $count = $around !== null ? (int)$around((array)$key, $delete) : $delete();
                if ($count !== 1) {
                    throw new \RuntimeException('A selected record no longer exists.');
                }
                $deleted += $count;
            }
            return $deleted;
        });
    }

    /**
     * The keys of the records before and after the record of $key in the list's order, under
     * its WHERE part: [previous key or null, next key or null]. Rows are compared by their
     * place in the ordered key list, read with bound values only.
     */
    public static function neighbours(Table $table, string $where, array $values, string $orderBy,
        array $key): array
    {
        $keyFields = $table->keyFields();
        if (!$keyFields) {
            return [null, null];
        }
        $rows = $table->select($keyFields, $where, $values, $orderBy, self::ALL_ROWS, 0);
        $names = \array_map(static fn(array $f) => (string)$f['name'], $keyFields);
        $wanted = \array_map(static fn(string $n) => (string)($key[$n] ?? ''), $names);
        foreach ($rows as $i => $row) {
            $rowKey = \array_map(static fn(string $n) => (string)$row[$n], $names);
            if ($rowKey === $wanted) {
                $pick = static fn(?array $r) => $r === null ? null
                    : \array_combine($names, \array_map(static fn(string $n) => (string)$r[$n], $names));
                return [$pick($rows[$i - 1] ?? null), $pick($rows[$i + 1] ?? null)];
            }
        }
        return [null, null];
    }

    /**
     * The previous and next record links of a view or edit page ($kind), with the option
     * 'viewPagePager' or 'editPagePager' on: in the list's order, filter and search, which the
     * list's record links carry in their query. Null when the option is off; else ['previous'
     * => url or null, 'next' => url or null, 'state' => the list's query].
     *
     * @param array $key the record's k_<param> texts
     * @param callable $keyParameters a row's key fields => its k_<param> texts
     */
    public static function recordPager(App $app, Request $request, Table $table, string $kind, array $key,
        callable $keyParameters): ?array
    {
        $paging = self::of($app->object, $app->pageSize());
        $file = (string)($app->object['pages'][$kind] ?? '');
        if (!$paging->option($kind . 'PagePager') || $file === '' || !$table->keyFields()) {
            return null;
        }
        $listFields = $table->fields(static fn(array $f) => !empty($f['list']));
        $criteria = Pages\ListPage::criteria($app, $request, $table, $paging, $listFields);
        $state = self::given($criteria['state']);
        $recordKey = [];
        foreach ($table->keyFields() as $field) {
            $recordKey[(string)$field['name']] = (string)($key['k_' . $field['param']] ?? '');
        }
        [$previous, $next] = self::neighbours($table, $criteria['where'], $criteria['values'], $criteria['orderBy'],
            $recordKey);
        $link = static fn(?array $row) => $row === null ? null : Html::url($file, $keyParameters($row) + $state);
        return ['previous' => $link($previous), 'next' => $link($next), 'state' => $state];
    }

    /** The parameters of a list's query that are given (non-empty texts). */
    public static function given(array $state): array
    {
        return \array_filter($state, static fn($value) => \is_string($value) && $value !== '');
    }
}
