<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The detail rows of a master's add or edit form, posted with the master's form. Variables:
// grid (name, caption, fields, rows: values, key, errors, remove; control: a lookup's list or
// null), dialect. Row n posts d_<name>_<n>_<param>; a stored row also its key and a remove box.
// One empty row more is always there, so that a row can be added without the script; the
// script adds further rows from the template.
use Varnisto\MasterDetail;

$prefix = 'd_' . $grid['name'] . '_';
$rows = $grid['rows'];
$rows[] = ['values' => [], 'key' => [], 'errors' => [], 'remove' => false];
$cell = function (array $field, string $name, $value, ?string $error, array $values) use ($grid): void {
    $list = isset($grid['control']) ? ($grid['control'])($field, $name, $value, $error, $values) : null;
    if ($list !== null) { ?>
<?= $list ?>
<?php } elseif (\Varnisto\Form::isCheckbox($field)) { ?>
<input type="checkbox" class="form-check-input ml-0" name="<?= $this->e($name) ?>" value="1"<?= $value ? ' checked' : '' ?> aria-label="<?= $this->e($field['caption']) ?>">
<?php } else { ?>
<input type="text" class="form-control form-control-sm<?= $error !== null ? ' is-invalid' : '' ?>" name="<?= $this->e($name) ?>" value="<?= $this->e($value === null ? '' : (string)$value) ?>" aria-label="<?= $this->e($field['caption']) ?>">
<?php if ($error !== null): ?><div class="invalid-feedback"><?= $this->e($error) ?></div><?php endif; ?>
<?php }
};
$row = function (int|string $n, array $row) use ($grid, $prefix, $cell): void { ?>
<tr class="detail-grid-row">
<?php foreach ($grid['fields'] as $field): ?>
<td><?php $cell($field, $prefix . $n . '_' . $field['param'], $row['values'][$field['name']] ?? null, $row['errors'][$field['name']] ?? null, $row['values']); ?></td>
<?php endforeach; ?>
<td class="text-nowrap">
<?php foreach ($row['key'] as $name => $value): ?>
<input type="hidden" name="<?= $this->e($prefix . $n . '_' . $name) ?>" value="<?= $this->e($value) ?>">
<?php endforeach; ?>
<?php if ($row['key']): ?>
<label class="mb-0"><input type="checkbox" name="<?= $this->e($prefix . $n . '_remove') ?>" value="1"<?= $row['remove'] ? ' checked' : '' ?>> <?= $this->e(MasterDetail::phrase('MasterDetailRemoveRow')) ?></label>
<?php else: ?>
<button type="button" class="btn btn-sm btn-outline-danger" data-varnisto-remove-row><?= $this->e(MasterDetail::phrase('MasterDetailRemoveRow')) ?></button>
<?php endif; ?>
</td>
</tr>
<?php };
?>
<div class="card card-outline card-info detail-grid mt-3" data-varnisto-detail-grid="<?= $this->e($prefix) ?>">
<div class="card-header"><h3 class="card-title"><?= $this->e($grid['caption']) ?></h3></div>
<div class="card-body table-responsive p-0">
<input type="hidden" name="<?= $this->e($prefix . 'rows') ?>" value="<?= $this->e((string)count($rows)) ?>" data-varnisto-row-count>
<table class="table table-sm mb-0">
<thead><tr>
<?php foreach ($grid['fields'] as $field): ?><th><?= $this->e($field['caption']) ?></th><?php endforeach; ?>
<th><span class="sr-only"><?= $this->e(MasterDetail::phrase('MasterDetailRemoveRow')) ?></span></th>
</tr></thead>
<tbody>
<?php foreach ($rows as $n => $shown) { $row($n, $shown); } ?>
</tbody>
</table>
<template data-varnisto-row-template><?php $row('__n__', ['values' => [], 'key' => [], 'errors' => [], 'remove' => false]); ?></template>
</div>
<div class="card-footer"><button type="button" class="btn btn-sm btn-outline-primary" data-varnisto-add-row><?= $this->e(MasterDetail::phrase('MasterDetailAddRow')) ?></button></div>
</div>
