<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The advanced search page: the fields' conditions, sent to the list, on tabs, pills or an
// accordion for a multi-page search. Variables: fields, listFile, values, modal, pages.
use Varnisto\AdvancedSearch;
?>
<div class="card varnisto-advanced-search">
<form method="get" action="<?= $this->e($listFile) ?>" role="search">
<input type="hidden" name="<?= AdvancedSearch::MARK ?>" value="1">
<div class="card-body">
<?php if (!empty($pages)):
    $controls = [];
    foreach ($fields as $field) {
        $controls[] = ['field' => $field, 'hidden' => true, 'html' => $this->partial('search_fields',
            ['fields' => [$field], 'values' => $values, 'perRow' => 1, 'idPrefix' => 'as_'])];
    }
?>
<?= $this->partial('form_pages', ['pages' => $pages, 'controls' => $controls]) ?>
<?php else: ?>
<?= $this->partial('search_fields', ['fields' => $fields, 'values' => $values, 'perRow' => 1, 'idPrefix' => 'as_']) ?>
<?php endif; ?>
</div>
<div class="card-footer">
<button type="submit" class="btn btn-primary"><?= $this->e($this->p('Search')) ?></button>
<a class="btn btn-secondary" href="<?= $this->e($listFile) ?>"><?= $this->e($this->p('Cancel')) ?></a>
</div>
</form>
</div>
