<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\Table;

/**
 * One record, found by its whole key, with its links as buttons (those the user holds the
 * right of), the previous and next record of the list, and the record's export.
 */
final class ViewPage extends Page
{
    public function handle(): void
    {
        $this->allowMethods(false);
        $table = $this->table();
        $object = $this->app->object;
        $fields = $table->fields(static fn(array $f) => !empty($f['view']));
        $masterDetail = \Varnisto\MasterDetail::of($this->app);
        // Links, tooltips and file names may read fields the page does not show.
        $row = $this->findRecord(Table::union($fields, $masterDetail->masterPairFields(),
            \Varnisto\Display::referencedFields($table, $fields)),
            $this->requestKey(false));
        $exports = !empty($object['export']['view']) ? \Varnisto\Export::offered($object,
            isset($this->app->app['extensions']['PdfExport'])) : [];
        $format = (string)$this->request->query('export');
        $shown = \Varnisto\Lookup\Pages::shownRows($this->app, $fields, [$row])[0];
        if (\in_array($format, $exports, true)) {
            \Varnisto\Export::send($format, $fields, [$shown], $this->objectCaption(), (string)$object['name']);
            return;
        }
        $key = $this->keyParameters($row);
        $pager = \Varnisto\Paging::recordPager($this->app, $this->request, $table, 'view', $key,
            fn(array $r) => $this->keyParameters($r));
        $this->render('view', [
            'fields' => $fields,
            'row' => $shown,
            'dialect' => $table->db()->dialect(),
            'buttons' => $this->buttons($key, $pager['state'] ?? []),
            'details' => $masterDetail->viewDetails($row),
            'multipleDetails' => !empty($object['showMultipleDetails']),
            'pages' => \Varnisto\Paging::formPages($object, 'view'),
            'pager' => $pager,
            'exports' => $exports,
            'exportLink' => fn(string $exportFormat) => \Varnisto\Html::url($this->pageFile('view') ?? '',
                $key + ($pager['state'] ?? []) + ['export' => $exportFormat]),
        ], $this->kindCaption('View'), [$this->objectCrumb(), ['View', null]]);
    }

    /** A page of the object is linked only when the user holds its right (Security.php). */
    protected function pageFile(string $kind): ?string
    {
        return ListPage::permitted($this->app, $this->session(), $kind, parent::pageFile($kind));
    }

    /**
     * The record's links: label => [page, query, button class], for the pages that exist; the
     * list again with the query it was left by ($listState).
     */
    private function buttons(array $key, array $listState): array
    {
        $copy = !empty($this->app->object['copy']) ? $this->pageFile('add') : null;
        $links = [
            'Edit' => [$this->pageFile('edit'), $key, 'btn-primary'],
            'Copy' => [$copy, ['copy' => '1'] + $key, 'btn-secondary'],
            'Delete' => [$this->pageFile('delete'), $key, 'btn-danger'],
            'Back to list' => [$this->pageFile('list'), $listState, 'btn-outline-secondary'],
        ];
        return \array_filter($links, static fn(array $link) => $link[0] !== null);
    }
}
