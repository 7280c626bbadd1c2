<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The advanced search page: the fields' conditions, sent to the list. Variables: fields,
// listFile, values, modal.
use Varnisto\AdvancedSearch;
?>
<div class="card varnisto-advanced-search">
<form method="get" action="<?= $this->e($listFile) ?>" role="search">
<input type="hidden" name="<?= AdvancedSearch::MARK ?>" value="1">
<div class="card-body">
<?= $this->partial('search_fields', ['fields' => $fields, 'values' => $values, 'perRow' => 1, 'idPrefix' => 'as_']) ?>
</div>
<div class="card-footer">
<button type="submit" class="btn btn-primary"><?= $this->e($this->p('Search')) ?></button>
<a class="btn btn-secondary" href="<?= $this->e($listFile) ?>"><?= $this->e($this->p('Cancel')) ?></a>
</div>
</form>
</div>
