<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The list's extended search panel, open while a search of it holds. Variables: fields,
// listFile, values, perRow, searchFile, modalSearch; a report's panel adds extra (its date
// inputs, SafeHtml), extraOpen (those inputs hold a search) and showAllUrl.
use Varnisto\AdvancedSearch;

$open = !empty($values) || !empty($extraOpen);
?>
<div class="card card-outline card-secondary varnisto-search-panel<?= $open ? '' : ' collapsed-card' ?>">
<div class="card-header">
<h3 class="card-title"><?= $this->e($this->t('Search')) ?></h3>
<div class="card-tools">
<?php if (!empty($searchFile)): ?>
<a class="btn btn-tool" href="<?= $this->e($searchFile) ?>"<?= !empty($modalSearch) ? ' data-varnisto-modal="search"' : '' ?>><?= $this->e($this->t('Advanced search')) ?></a>
<?php endif; ?>
<button type="button" class="btn btn-tool" data-card-widget="collapse" aria-label="<?= $this->e($this->t('Search')) ?>"><span aria-hidden="true"><?= $open ? '&minus;' : '+' ?></span></button>
</div>
</div>
<form method="get" action="<?= $this->e($listFile) ?>" role="search">
<input type="hidden" name="<?= AdvancedSearch::MARK ?>" value="1">
<div class="card-body">
<?= $this->partial('search_fields', ['fields' => $fields, 'values' => $values, 'perRow' => $perRow, 'idPrefix' => 'es_']) ?>
<?= $extra ?? '' ?>
<button type="submit" class="btn btn-primary btn-sm"><?= $this->e($this->p('Search')) ?></button>
<?php if ($open): ?>
<a class="btn btn-outline-secondary btn-sm" href="<?= $this->e($showAllUrl ?? $listFile) ?>"><?= $this->e($this->p('ShowAll')) ?></a>
<?php endif; ?>
</div>
</form>
</div>
