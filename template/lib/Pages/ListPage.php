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
    public function handle(): void
    {
        $this->allowMethods(false);
        $table = $this->table();
        $object = $this->app->object;
        $fields = $table->fields(static fn(array $f) => !empty($f['list']));
        $keyFields = $table->keyFields();

        $search = '';
        $searchFields = [];
        if (!empty($object['basicSearch'])) {
            $searchFields = $table->fields(static fn(array $f) => !empty($f['quickSearch']));
            $search = \trim((string)$this->request->query('q'));
        }
        // The quick search's type: the one asked for (qt: OR, AND or EXACT), else the table's.
        $searchTypes = ['OR' => \Varnisto\Search::ANY_WORD, 'AND' => \Varnisto\Search::ALL_WORDS,
            'EXACT' => \Varnisto\Search::EXACT];
        $askedType = \strtoupper((string)$this->request->query('qt'));
        $searchType = $searchTypes[$askedType]
            ?? (string)($object['options']['searchType'] ?? \Varnisto\Search::ANY_WORD);
        if (!\in_array($searchType, $searchTypes, true)) {
            $searchType = \Varnisto\Search::EXACT;
        }
        $sortField = null;
        $sort = (string)$this->request->query('sort');
        foreach ($fields as $field) {
            if (!empty($field['sortable']) && (string)$field['param'] === $sort) {
                $sortField = $field;
            }
        }
        $direction = \strtoupper((string)$this->request->query('dir')) === 'DESC' ? 'DESC' : 'ASC';
        $pageSize = $this->app->pageSize();
        $pageNumber = $this->request->queryInt('page', 1, 1, \intdiv(PHP_INT_MAX, $pageSize));
        $aggregateFields = \array_values(\array_filter($fields, static fn(array $f) => ($f['aggregate'] ?? '') !== ''));

        $masterDetail = \Varnisto\MasterDetail::of($this->app);
        $master = $masterDetail->listFilter($this->request);
        try {
            [$where, $values] = self::quickSearch($this->app, $table, $search, $searchFields, $searchType);
            $filter = \Varnisto\Events::of($this->app)->listFilter();
            if ($filter !== '') {
                $where = ($where === '' ? ' WHERE ' : $where . ' AND ') . '(' . $filter . ')';
            }
            if ($master !== null) {
                $where = ($where === '' ? $master[0] : $where . ' AND ' . \substr($master[0], 7));
                $values = \array_merge($values, $master[1]);
            }
            $selected = Table::union($fields, $keyFields, $masterDetail->masterPairFields());
            $orderBy = $table->orderBy($sortField, $direction, (array)($object['defaultSort'] ?? []));
            if ($sortField !== null) {
                // A lookup field that sorts by its label.
                $orderBy = \Varnisto\Lookup\Pages::labelOrderBy($this->app, $table, $sortField, $direction,
                    $table->orderBy(null, 'ASC', [])) ?? $orderBy;
            }
            $rows = null;
            $totals = [];
            // A table that requires a search lists no rows (and runs no query) until one is given.
            $waitsForSearch = $searchFields && $search === '' && !empty($object['options']['showBlankListPage']);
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

        // The header marks the order the rows are in: the chosen sort, else the default's first
        // field, else the key.
        $shownSort = $sortField;
        $shownDirection = $direction;
        if ($shownSort === null) {
            $order = (array)($object['defaultSort'] ?? []);
            $first = $order[0] ?? ['field' => $keyFields[0]['name'] ?? '', 'dir' => 'ASC'];
            foreach ($fields as $field) {
                if (!empty($field['sortable']) && $field['name'] === (string)($first['field'] ?? '')) {
                    $shownSort = $field;
                    $shownDirection = \strtoupper((string)($first['dir'] ?? 'ASC')) === 'DESC' ? 'DESC' : 'ASC';
                }
            }
        }
        $canCopy = !empty($object['copy']) && $this->pageFile('add') !== null;
        $deleteFile = $keyFields ? $this->pageFile('delete') : null;
        $state = ['q' => $search, 'qt' => isset($searchTypes[$askedType]) && $search !== '' ? $askedType : '',
            'sort' => $sortField ? (string)$sortField['param'] : '',
            'dir' => $sortField ? $direction : '', 'page' => $pageNumber > 1 ? (string)$pageNumber : '']
            + ($master[3] ?? []);
        $this->render('list', [
            'fields' => $fields,
            'rows' => \Varnisto\Lookup\Pages::shownRows($this->app, $fields, $rows),
            'keys' => \array_map([$this, 'keyParameters'], $rows),
            'details' => $masterDetail->detailButtons($rows),
            'masterCard' => $master[2] ?? null,
            'dialect' => $table->db()->dialect(),
            'listFile' => $this->pageFile('list') ?? '',
            'state' => $state,
            'searchable' => (bool)$searchFields,
            'highlight' => !empty($object['options']['searchHighlight'])
                ? \Varnisto\Search::words($search, $searchType) : [],
            'sortField' => $shownSort,
            'direction' => $shownDirection,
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
        ], $this->objectCaption(), [[$this->objectCaption(), null]]);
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
