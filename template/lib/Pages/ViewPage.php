<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\Table;

/** One record, found by its whole key, with its links as buttons. */
final class ViewPage extends Page
{
    public function handle(): void
    {
        $this->allowMethods(false);
        $table = $this->table();
        $fields = $table->fields(static fn(array $f) => !empty($f['view']));
        $masterDetail = \Varnisto\MasterDetail::of($this->app);
        $row = $this->findRecord(Table::union($fields, $masterDetail->masterPairFields()),
            $this->requestKey(false));
        $this->render('view', [
            'fields' => $fields,
            'row' => \Varnisto\Lookup\Pages::shownRows($this->app, $fields, [$row])[0],
            'dialect' => $table->db()->dialect(),
            'buttons' => $this->buttons($this->keyParameters($row)),
            'details' => $masterDetail->viewDetails($row),
            'multipleDetails' => !empty($this->app->object['showMultipleDetails']),
        ], $this->kindCaption('View'), [$this->objectCrumb(), ['View', null]]);
    }

    /** The record's links: label => [page, query, button class], for the pages that exist. */
    private function buttons(array $key): array
    {
        $copy = !empty($this->app->object['copy']) ? $this->pageFile('add') : null;
        $links = [
            'Edit' => [$this->pageFile('edit'), $key, 'btn-primary'],
            'Copy' => [$copy, ['copy' => '1'] + $key, 'btn-secondary'],
            'Delete' => [$this->pageFile('delete'), $key, 'btn-danger'],
            'Back to list' => [$this->pageFile('list'), [], 'btn-outline-secondary'],
        ];
        return \array_filter($links, static fn(array $link) => $link[0] !== null);
    }
}
