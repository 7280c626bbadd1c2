<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\HttpError;
use Varnisto\Table;

/**
 * The list: one page of rows, sorted by a sortable column, filtered by the quick search, with
 * the footer's aggregates over every row found. A fixed number of queries whatever the number
 * of rows: without aggregates one, the page with the count of rows found riding on each row;
 * with aggregates (or for a page past the end) the count with the aggregates, then the page.
 */
final class ListPage extends Page
{
    /** The pages of the object linked so far, by kind: the list links each of them often. */
    private array $pageFiles = [];

    public function handle(): void
    {
        $options = (array)($this->app->object['options'] ?? []);
        // Grid add and grid edit (GridPage.php) post to the list's own address.
        $grid = !empty($options['gridAdd']) || !empty($options['gridEdit'])
            ? GridPage::asked($this->app, $this->request) : null;
        if ($grid !== null && $this->request->isPost()) {
            (new GridPage($this->app, $this->request))->handle();
            return;
        }
        // The Administrator's actions on the user table's rows post to its list.
        if ($this->request->isPost() && \Varnisto\UserListActions::asked($this->app, $this->request)) {
            [$type, $message] = \Varnisto\UserListActions::perform($this->app, $this->request, $this->session());
            $this->session()->flash($type, \Varnisto\Language::current()->translate($message));
            \header('Location: ' . ($this->pageFile('list') ?? 'index.php'), true, 303);
            return;
        }
        // The Email export (EmailExport.php) answers on the list's own address, with its rows.
        $emailOffered = !empty($this->app->object['emailExport']['enabled']);
        $emailExport = $emailOffered && \Varnisto\EmailExport::requested($this->app, $this->request);
        // The multiple delete and the export of selected records post the ticked rows (r[]).
        $this->allowMethods($emailExport || $this->request->hasPost('r') || $this->request->hasPost('multidelete'));
        $table = $this->table();
        $object = $this->app->object;
        $paging = \Varnisto\Paging::of($object, $this->app->pageSize());
        $exportFormat = (string)$this->request->query('export');
        $exports = !empty($object['export']['list']) ? \Varnisto\Export::offered($object,
            isset($this->app->app['extensions']['PdfExport'])) : [];
        $fields = $table->fields(static fn(array $f) => !empty($f['list']));
        $keyFields = $table->keyFields();

        $pageSize = \Varnisto\Paging::limit($paging->pageSize($this->request));
        $pageNumber = $this->request->queryInt('page', 1, 1, \intdiv(PHP_INT_MAX, $pageSize));
        if ($emailExport && \Varnisto\EmailExport::exportsAll($this->app)) {
            [$pageSize, $pageNumber] = [\Varnisto\EmailExport::MAX_ROWS, 1];
        }
        $aggregateFields = \array_values(\array_filter($fields, static fn(array $f) => ($f['aggregate'] ?? '') !== ''));
        // A table that is no master leaves the master/detail module unloaded (its pairs and buttons are none).
        $masterDetail = !empty($object['details']) ? \Varnisto\MasterDetail::of($this->app) : null;
        try {
            $criteria = self::criteria($this->app, $this->request, $table, $paging, $fields);
            ['search' => $search, 'searchFields' => $searchFields, 'searchType' => $searchType,
                'panelFields' => $panelFields, 'advancedFields' => $advancedFields, 'advancedWhere' => $advancedWhere,
                'advancedState' => $advancedState, 'master' => $master, 'where' => $where, 'values' => $values,
                'searchTypeKey' => $searchTypeKey, 'sorted' => $sorted, 'orderBy' => $orderBy] = $criteria;
            // Links, tooltips and file names may read fields the list does not show.
            $userActions = \Varnisto\Security::enabled($this->app->app)
                ? \Varnisto\UserListActions::offered($this->app, \Varnisto\Security::user($this->session())) : [];
            $userColumns = $userActions ? \Varnisto\UserListActions::columns($this->app) : [];
            $loginField = $userActions ? $table->fields(fn(array $f) => \in_array($f['name'], $userColumns, true)) : [];
            $selected = Table::union($fields, $keyFields, $masterDetail ? $masterDetail->masterPairFields() : [],
                \Varnisto\Display::referencedFields($table, $fields), $loginField);
            $rows = null;
            $totals = [];
            // A table that requires a search lists no rows (and runs no query) until one is given.
            $waitsForSearch = ($searchFields || $advancedFields) && $search === '' && $advancedWhere === ''
                && !empty($object['options']['showBlankListPage']);
            if ($waitsForSearch) {
                [$rows, $total, $pageNumber] = [[], 0, 1];
            } elseif (!$aggregateFields) {
                [$rows, $total] = $table->selectCounted($selected, $where, $values, $orderBy, $pageSize,
                    ($pageNumber - 1) * $pageSize);
                if ($total === null && $pageNumber === 1) {
                    $total = 0;
                }
            }
            if ($rows === null || $total === null) {
                // Aggregates, or a page past the end: count first, then the page within range.
                [$total, $totals] = $table->countAndAggregates($where, $values, $aggregateFields);
                $pageNumber = \min($pageNumber, \max(1, (int)\ceil($total / $pageSize)));
                $rows = $total === 0 ? [] : $table->select($selected, $where, $values, $orderBy, $pageSize,
                    ($pageNumber - 1) * $pageSize);
            }
            $pageCount = \max(1, (int)\ceil($total / $pageSize));
        } catch (\PDOException $e) {
            self::logDatabaseError($e);
            throw new HttpError(500, HttpError::READ);
        }

        $canCopy = !empty($object['copy']) && $this->pageFile('add') !== null;
        $deleteFile = $keyFields ? $this->pageFile('delete') : null;
        $state = $criteria['state'] + ['page' => $pageNumber > 1 ? (string)$pageNumber : ''];
        $shownSort = $paging->sortType() === 0 ? [] : self::shownSort($object, $fields, $keyFields, $sorted);
        if ($this->request->isPost() && $this->request->post('multidelete') !== null) {
            $this->requireToken();
            $this->deleteSelected($table, $paging, $state);
            return;
        }
        if (\in_array($exportFormat, $exports, true)) {
            $this->exportRows($table, $exportFormat, $fields, $rows, $where, $values, $orderBy);
            return;
        }
        if ($emailExport) {
            \Varnisto\EmailExport::answer($this->app, $this->request, $this->session(), ['fields' => $fields,
                'rows' => \Varnisto\Lookup\Pages::shownRows($this->app, $fields, $rows), 'state' => $state,
                'dialect' => $table->db()->dialect(), 'listFile' => $this->pageFile('list') ?? ''],
                fn(string $view, array $variables, ?array $alert) => $this->render($view, $variables,
                    $this->objectCaption(), [$this->objectCrumb(), ['Email', null]], 200, $alert),
                fn(string $url, string $flash) => $this->redirect($url, $flash));
            return;
        }
        if ($grid !== null) {
            (new GridPage($this->app, $this->request))->show($grid, $rows);
            return;
        }
        $keys = $this->keyParametersOfRows($rows);
        $this->render('list', [
            'emailExport' => $emailOffered ? ['action' => \Varnisto\Html::url(
                $this->pageFile('list') ?? '', \Varnisto\EmailExport::query($state)),
                'token' => $this->session()->existingToken()] : null,
            'fields' => $fields,
            'rows' => self::withLookupLabels($this->app, $fields, $rows),
            'keys' => $keys,
            'userActions' => $loginField ? ['token' => $this->session()->token(),
                'names' => \array_map(fn(array $r) => (string)($r[$userColumns[0]] ?? ''), $rows),
                'actions' => \array_map(fn(array $r) => \Varnisto\UserListActions::forRow($this->app, $userActions, $r),
                    $rows)] : null,
            'details' => $masterDetail ? $masterDetail->detailButtons($rows) : [],
            'masterCard' => $master[2] ?? null,
            'dialect' => $table->db()->dialect(),
            'listFile' => $this->pageFile('list') ?? '',
            'state' => $state,
            'searchable' => (bool)$searchFields,
            'searchPanel' => $panelFields ? ['fields' => $panelFields, 'values' => $advancedState,
                'perRow' => (int)($options['extSearchFieldsPerRow'] ?? 1), 'searchFile' => $this->pageFile('search')]
                : null,
            'searchFile' => $this->pageFile('search'),
            'importFile' => !empty($options['import']) ? $this->pageFile('import') : null,
            'updateFile' => !empty($options['multiUpdate']) && $keyFields ? $this->pageFile('update') : null,
            'rowNumbers' => !empty($options['displayRowCount']),
            'modalSearch' => !empty($options['modalSearch']),
            'searchTypeKey' => $searchTypeKey,
            'inline' => self::offersInlineRows($options) && $this->request->query(\Varnisto\InlineRows::MARK) !== null
                ? \Varnisto\InlineRows::of($this->app, $table, $this->request, $rows, $keys,
                    fn() => $this->session()->token()) : null,
            'gridLinks' => ['add' => !empty($options['gridAdd']) && !empty($object['add'])
                && $this->pageFile('add') !== null,
                'edit' => !empty($options['gridEdit']) && $keyFields && $this->pageFile('edit') !== null],
            'inlineLinks' => ['add' => !empty($options['inlineAdd']), 'copy' => !empty($options['inlineCopy']),
                'edit' => !empty($options['inlineEdit']), 'delete' => (bool)$paging->option('inlineDelete')],
            'modalLinks' => ['view' => !empty($options['modalView']), 'add' => !empty($options['modalAdd']),
                'edit' => !empty($options['modalEdit'])],
            'highlight' => !empty($object['options']['searchHighlight'])
                ? \Varnisto\Search::words($search, $searchType) : [],
            'sorted' => $shownSort,
            'sortLinks' => self::sortLinks($paging, $fields, $shownSort),
            'paging' => [
                'sortType' => $paging->sortType(),
                'sizes' => $paging->sizes(),
                'size' => $paging->pageSize($this->request),
                'top' => (bool)$paging->option('topPager'),
                'bottom' => (bool)$paging->option('bottomPager'),
                'items' => $paging->pagerItems($pageNumber, $pageCount),
                'sizeDropdown' => (bool)$paging->option('pagerBtnDropdown'),
                'multiDelete' => $paging->option('multiDelete') && $keyFields && $deleteFile !== null,
            ],
            'layout' => ['columns' => (int)$paging->option('multiColumn'),
                'linksOnLeft' => (bool)$paging->option('linksOnLeft'), 'linkButton' => (bool)$paging->option('linkButton'),
                'dropdown' => (bool)$paging->option('listOptionBtnDropdown')],
            // The view and edit pages with a record pager get the list's query with each link.
            'recordState' => ['view' => $paging->option('viewPagePager') ? \Varnisto\Paging::given($criteria['state']) : [],
                'edit' => $paging->option('editPagePager') ? \Varnisto\Paging::given($criteria['state']) : []],
            'exports' => $exports,
            'exportDropdown' => !empty($object['export']['dropdown']),
            'exportSelected' => $exports && \Varnisto\Export::type($object, (bool)$keyFields) === 'SELECTED',
            'selectionToken' => ($paging->option('multiDelete') && $keyFields) ? $this->session()->token() : null,
            'pageNumber' => $pageNumber,
            'pageCount' => $pageCount,
            'first' => $total === 0 ? 0 : ($pageNumber - 1) * $pageSize + 1,
            'last' => \min($total, $pageNumber * $pageSize),
            'total' => $total,
            'totals' => $totals,
            'actions' => $keyFields ? [
                'view' => $this->pageFile('view'),
                'edit' => $this->pageFile('edit'),
                'copy' => $canCopy ? $this->pageFile('add') : null,
                'delete' => $deleteFile,
            ] : [],
            'addFile' => !empty($object['add']) ? $this->pageFile('add') : null,
            // A client without a session gets the token when it opens the delete modal (the
            // script fetches the delete page's form), so that a list creates no session.
            'token' => $deleteFile !== null ? $this->session()->existingToken() : null,
        ], $this->objectCaption(), $criteria['drilldown']->crumbs($this->objectCaption(), $this->pageFile('list')));
    }

    /** A page of the object is linked only when the user holds its right (Security.php). */
    protected function pageFile(string $kind): ?string
    {
        if (!\array_key_exists($kind, $this->pageFiles)) {
            $this->pageFiles[$kind] = self::permitted($this->app, $this->session(), $kind, parent::pageFile($kind));
        }
        return $this->pageFiles[$kind];
    }

    /**
     * $file when the signed-in user (or Anonymous) holds the right of the page kind, else null;
     * without security every page is permitted.
     */
    public static function permitted(\Varnisto\App $app, \Varnisto\Session $session, string $kind,
        ?string $file): ?string
    {
        $right = \Varnisto\Security::KIND_RIGHTS[$kind] ?? null;
        if ($file === null || $right === null || !\Varnisto\Security::enabled($app->app)) {
            return $file;
        }
        return \Varnisto\Security::allows($app, \Varnisto\Security::user($session), $right) ? $file : null;
    }

    /** The export of all rows found, the page shown or the ticked records (Export.php). */
    private function exportRows(Table $table, string $format, array $fields, array $pageRows, string $where,
        array $values, string $orderBy): void
    {
        $type = \Varnisto\Export::type($this->app->object, (bool)$table->keyFields());
        try {
            if ($type === 'SELECTED') {
                $rows = [];
                foreach (\Varnisto\Export::selectedKeys($table, (array)$this->request->postList('r')) as $key) {
                    $row = $table->find(Table::union($fields, $table->keyFields()), $key);
                    if ($row !== null) {
                        $rows[] = $row;
                    }
                }
            } elseif ($type === 'ALL') {
                $rows = $table->select(Table::union($fields, $table->keyFields()), $where, $values, $orderBy,
                    \Varnisto\Paging::ALL_ROWS, 0);
            } else {
                $rows = $pageRows;
            }
        } catch (\PDOException $e) {
            self::logDatabaseError($e);
            throw new HttpError(500, HttpError::READ);
        }
        \Varnisto\Export::send($format, $fields, \Varnisto\Lookup\Pages::shownRows($this->app, $fields, $rows),
            $this->objectCaption(), (string)$this->app->object['name']);
    }

    /** The multiple delete: every ticked record in one transaction, or none. */
    private function deleteSelected(Table $table, \Varnisto\Paging $paging, array $state): void
    {
        if (!$paging->option('multiDelete') || $this->pageFile('delete') === null) {
            throw new HttpError(403, HttpError::FORBIDDEN);
        }
        $listUrl = \Varnisto\Html::url($this->pageFile('list') ?? '', \array_filter($state, 'strlen'));
        try {
            $keys = \Varnisto\Export::selectedKeys($table, (array)$this->request->postList('r'));
            $count = DeletePage::deleteRecords($this->app, $table, $keys);
        } catch (\PDOException $e) {
            self::logDatabaseError($e);
            $this->session()->flash('danger', \Varnisto\Language::current()->phrase('RecordNotDeleted'));
            \header('Location: ' . $listUrl, true, 303);
            return;
        } catch (\RuntimeException $e) {
            $this->session()->flash('danger', \Varnisto\Language::current()->phrase('RecordNotDeleted'));
            \header('Location: ' . $listUrl, true, 303);
            return;
        }
        $this->redirect($listUrl, \Varnisto\Language::current()->phrase('RecordsDeleted', (string)$count));
    }

    /**
     * What chooses and orders the list's rows, from the request: the quick search, the search
     * panel's and the advanced search's conditions, the list filter, the master record, and the
     * header sort. Identifiers come from the description only: a sort parameter that names no
     * sortable list field is left out. 'state' holds the query that gives the same rows again.
     * The view and edit pages read their previous and next record through it.
     */
    public static function criteria(\Varnisto\App $app, \Varnisto\Request $request, Table $table,
        \Varnisto\Paging $paging, array $fields): array
    {
        $object = $app->object;
        $options = (array)($object['options'] ?? []);
        $search = '';
        $searchFields = [];
        // A list opened without a search, page or sort of its own starts with the defaults.
        $fresh = self::opensFresh($request);
        if (!empty($object['basicSearch'])) {
            $searchFields = $table->fields(static fn(array $f) => !empty($f['quickSearch']));
            $search = \trim((string)($fresh ? ($options['basicSearchDefault'] ?? '') : $request->query('q')));
        }
        // The quick search's type: the one asked for (qt: OR, AND or EXACT), else the table's.
        $searchTypes = ['OR' => \Varnisto\Search::ANY_WORD, 'AND' => \Varnisto\Search::ALL_WORDS,
            'EXACT' => \Varnisto\Search::EXACT];
        $askedType = \strtoupper((string)$request->query('qt'));
        $searchType = $searchTypes[$askedType] ?? (string)($options['searchType'] ?? \Varnisto\Search::ANY_WORD);
        if (!\in_array($searchType, $searchTypes, true)) {
            $searchType = \Varnisto\Search::EXACT;
        }
        $searchPage = (string)($object['pages']['search'] ?? '') !== '';
        $panelFields = !empty($options['extendedSearch'])
            ? \Varnisto\AdvancedSearch::fields($table, 'extendedSearch') : [];
        $advancedFields = Table::union($panelFields, $searchPage
            ? \Varnisto\AdvancedSearch::fields($table, 'advancedSearch') : []);
        // Lookup fields searched through their options (no query until drawn or searched).
        if ($advancedFields) {
            $panelFields = \Varnisto\Lookup\Search::withOptions($app, $panelFields);
            $advancedFields = \Varnisto\Lookup\Search::withOptions($app, $advancedFields);
        }
        // Only a list opened from a master's row reads the master/detail module.
        $masterName = $request->query('master', 64);
        $master = $masterName === null || $masterName === '' ? null : \Varnisto\MasterDetail::of($app)->listFilter($request);

        [$where, $values] = self::quickSearch($app, $table, $search, $searchFields, $searchType);
        $searchRequest = ($fresh ? \Varnisto\AdvancedSearch::defaultRequest($advancedFields) : null) ?? $request;
        [$advancedWhere, $advancedValues, $advancedState] = \Varnisto\AdvancedSearch::where($table,
            $advancedFields, $searchRequest);
        if ($advancedWhere !== '') {
            $where = ($where === '' ? ' WHERE ' : $where . ' AND ') . $advancedWhere;
            $values = \array_merge($values, $advancedValues);
        }
        $filter = \Varnisto\Events::of($app)->listFilter();
        if ($filter !== '') {
            $where = ($where === '' ? ' WHERE ' : $where . ' AND ') . '(' . $filter . ')';
        }
        if ($master !== null) {
            $where = ($where === '' ? $master[0] : $where . ' AND ' . \substr($master[0], 7));
            $values = \array_merge($values, $master[1]);
        }
        // A report's drill-down link limits the list to its values (DrilldownFilter.php).
        $drilldown = new \Varnisto\DrilldownFilter($table, $request);
        [$drillWhere, $drillValues] = $drilldown->where($table);
        if ($drillWhere !== '') {
            $where = ($where === '' ? ' WHERE ' : $where . ' AND ') . $drillWhere;
            $values = \array_merge($values, $drillValues);
        }
        $sorted = self::sortedFields($paging, $fields, $request);
        $state = $drilldown->parameters() + ['q' => $search, 'qt' => isset($searchTypes[$askedType]) && $search !== '' ? $askedType : '',
            'sort' => \implode(',', \array_map(static fn(array $s) => (string)$s[0]['param'], $sorted)),
            'dir' => \implode(',', \array_map(static fn(array $s) => $s[1], $sorted))]
            + ($master[3] ?? []) + $advancedState;
        return ['search' => $search, 'searchFields' => $searchFields, 'searchType' => $searchType,
            'searchTypeKey' => (string)\array_search($searchType, $searchTypes, true),
            'panelFields' => $panelFields, 'advancedFields' => $advancedFields, 'advancedWhere' => $advancedWhere,
            'advancedState' => $advancedState, 'master' => $master, 'where' => $where, 'values' => $values,
            'sorted' => $sorted, 'orderBy' => self::orderBy($app, $table, $sorted), 'state' => $state,
            'drilldown' => $drilldown];
    }

    /** The rows with their lookup fields' labels; a list without lookups leaves the lookup modules unloaded. */
    private static function withLookupLabels(\Varnisto\App $app, array $fields, array $rows): array
    {
        foreach ($fields as $field) {
            if (isset($field['lookup'])) {
                return \Varnisto\Lookup\Pages::shownRows($app, $fields, $rows);
            }
        }
        return $rows;
    }

    /** Whether a row of the list may be added, copied or edited in place (InlineRows.php). */
    private static function offersInlineRows(array $options): bool
    {
        return !empty($options['inlineAdd']) || !empty($options['inlineCopy']) || !empty($options['inlineEdit']);
    }

    /** Whether the list is asked for without a search, a page, a page size or a sort of its own. */
    public static function opensFresh(\Varnisto\Request $request): bool
    {
        foreach (['q', 'qt', 'page', 'recperpage', 'sort', \Varnisto\AdvancedSearch::MARK] as $name) {
            if ($request->query($name) !== null) {
                return false;
            }
        }
        return true;
    }

    /** The request's header sort as [field, direction] pairs of sortable list fields, in order. */
    private static function sortedFields(\Varnisto\Paging $paging, array $fields, \Varnisto\Request $request): array
    {
        $byParam = [];
        foreach ($fields as $field) {
            if (!empty($field['sortable'])) {
                $byParam[(string)$field['param']] = $field;
            }
        }
        $sorted = [];
        foreach ($paging->sortOf($request) as $param => $direction) {
            if (isset($byParam[(string)$param])) {
                $sorted[] = [$byParam[(string)$param], $direction];
            }
        }
        return $sorted;
    }

    /**
     * ORDER BY for the header sort (a lookup field by its label), else the default sort; the key
     * fields last, so that pages never share or lose a row.
     */
    private static function orderBy(\Varnisto\App $app, Table $table, array $sorted): string
    {
        if (!$sorted) {
            return $table->orderBy(null, 'ASC', (array)($app->object['defaultSort'] ?? []));
        }
        $parts = [];
        $used = [];
        foreach ($sorted as [$field, $direction]) {
            $label = \Varnisto\Lookup\Pages::labelOrderBy($app, $table, $field, $direction, '');
            $parts[] = $label !== null ? \substr($label, \strlen('ORDER BY '))
                : $table->column($field) . ' ' . $direction;
            $used[(string)$field['name']] = true;
        }
        foreach ($table->keyFields() as $key) {
            if (!isset($used[(string)$key['name']])) {
                $parts[] = $table->column($key) . ' ASC';
            }
        }
        return 'ORDER BY ' . \implode(', ', $parts);
    }

    /**
     * The directions the header marks, by field name: the chosen sort, else the default's first
     * field, else the key.
     */
    private static function shownSort(array $object, array $fields, array $keyFields, array $sorted): array
    {
        $shown = [];
        foreach ($sorted as [$field, $direction]) {
            $shown[(string)$field['name']] = $direction;
        }
        if ($shown) {
            return $shown;
        }
        $first = ((array)($object['defaultSort'] ?? []))[0] ?? ['field' => $keyFields[0]['name'] ?? '', 'dir' => 'ASC'];
        foreach ($fields as $field) {
            if (!empty($field['sortable']) && $field['name'] === (string)($first['field'] ?? '')) {
                $shown[(string)$field['name']] = \strtoupper((string)($first['dir'] ?? 'ASC')) === 'DESC' ? 'DESC' : 'ASC';
            }
        }
        return $shown;
    }

    /** Each sortable header's "sort" and "dir" after a click, by field name, from the order shown. */
    private static function sortLinks(\Varnisto\Paging $paging, array $fields, array $shown): array
    {
        if ($paging->sortType() === 0) {
            return [];
        }
        $sort = [];
        foreach ($fields as $field) {
            if (isset($shown[(string)$field['name']])) {
                $sort[(string)$field['param']] = $shown[(string)$field['name']];
            }
        }
        $links = [];
        foreach ($fields as $field) {
            if (!empty($field['sortable'])) {
                $links[(string)$field['name']] = $paging->clicked($sort, (string)$field['param']);
            }
        }
        return $links;
    }

    /**
     * The quick search's WHERE clause (' WHERE …' or '') and values for a search type. Any word
     * and each word of all words go through the lookup-aware search, so a lookup field is found
     * by its label; the exact text of several words is looked for in the stored values.
     */
    private static function quickSearch(\Varnisto\App $app, Table $table, string $text, array $fields,
        string $type): array
    {
        $words = \Varnisto\Search::words($text, $type);
        if (!$words || !$fields) {
            return ['', []];
        }
        if ($type === \Varnisto\Search::ANY_WORD || \preg_match('/^\S+$/u', $text)) {
            return \Varnisto\Lookup\Pages::searchWhere($app, $table, \implode(' ', $words), $fields);
        }
        if ($type === \Varnisto\Search::EXACT) {
            [$condition, $values] = \Varnisto\Search::quickCondition($table, $fields, $text, $type);
            return [' WHERE ' . $condition, $values];
        }
        $conditions = [];
        $values = [];
        foreach (\array_unique($words) as $word) {
            [$where, $bound] = \Varnisto\Lookup\Pages::searchWhere($app, $table, $word, $fields);
            $conditions[] = \substr($where, \strlen(' WHERE '));
            $values = \array_merge($values, $bound);
        }
        return [' WHERE (' . \implode(' AND ', $conditions) . ')', $values];
    }
}
