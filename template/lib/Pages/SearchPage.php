<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\AdvancedSearch;
use Varnisto\HttpError;

/**
 * The advanced search page: a condition for each of its fields, sent to the list by GET; on the
 * object's pages for a multi-page search.
 */
final class SearchPage extends Page
{
    public function handle(): void
    {
        $this->allowMethods(false);
        $fields = \Varnisto\Lookup\Search::withOptions($this->app,
            AdvancedSearch::fields($this->table(), 'advancedSearch'));
        $listFile = $this->pageFile('list');
        if (!$fields || $listFile === null) {
            throw new HttpError(404, HttpError::NOT_FOUND);
        }
        $values = [];
        foreach ($fields as $field) {
            foreach (['z_', 'x_', 'y_'] as $prefix) {
                $name = $prefix . $field['param'];
                $value = $this->request->query($name);
                if ($value !== null) {
                    $values[$name] = $value;
                }
            }
        }
        // A search page opened without values shows the fields' default values.
        $defaults = $values ? null : AdvancedSearch::defaultRequest($fields);
        foreach ($defaults === null ? [] : $fields as $field) {
            foreach (['x_', 'y_'] as $prefix) {
                $value = $defaults->query($prefix . $field['param']);
                if ($value !== null) {
                    $values[$prefix . $field['param']] = $value;
                }
            }
        }
        $this->render('search', ['fields' => $fields, 'listFile' => $listFile, 'values' => $values,
            'pages' => \Varnisto\Paging::formPages($this->app->object, 'search')],
            $this->kindCaption('Advanced search'), [$this->objectCrumb(), ['Advanced search', null]]);
    }
}
