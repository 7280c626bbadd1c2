<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The fields of the advanced search page and of the list's search panel: per field its
// operator (fixed, or a choice), its value and the second value of BETWEEN. Variables:
// fields, values (the request's z_/x_/y_ parameters), perRow, idPrefix.
use Varnisto\AdvancedSearch;
use Varnisto\Lookup\Search as LookupSearch;

$perRow = max(1, min(12, (int)($perRow ?? 1)));
$width = max(1, intdiv(12, $perRow));
?>
<div class="form-row">
<?php foreach ($fields as $field):
    $param = (string)$field['param'];
    $id = $idPrefix . $param;
    $fixed = AdvancedSearch::fixedOperator($field);
    $operator = (string)($values['z_' . $param] ?? '');
?>
<div class="form-group col-md-<?= $width ?> varnisto-search-field">
<label for="<?= $this->e($id) ?>"><?= $this->e($field['caption']) ?></label>
<div class="input-group input-group-sm">
<div class="input-group-prepend">
<?php if ($fixed !== null): ?>
<span class="input-group-text"><?= $this->e($fixed) ?></span>
<?php else: ?>
<select class="custom-select custom-select-sm" name="z_<?= $this->e($param) ?>" aria-label="<?= $this->e($this->t('Operator')) ?>">
<?php foreach (AdvancedSearch::operators($field) as $choice): ?>
<option value="<?= $this->e($choice) ?>"<?= $choice === $operator ? ' selected' : '' ?>><?= $this->e($choice) ?></option>
<?php endforeach; ?>
</select>
<?php endif; ?>
</div>
<?php if (LookupSearch::searchesOptions($field)): ?>
<?= LookupSearch::control($field, $id, (string)($values['x_' . $param] ?? '')) ?>
<?php else: ?>
<input type="text" class="form-control" id="<?= $this->e($id) ?>" name="x_<?= $this->e($param) ?>" value="<?= $this->e($values['x_' . $param] ?? '') ?>">
<?php endif; ?>
<?php if (($fixed === null || $fixed === 'BETWEEN') && !LookupSearch::searchesOptions($field)): ?>
<input type="text" class="form-control varnisto-search-to" name="y_<?= $this->e($param) ?>" value="<?= $this->e($values['y_' . $param] ?? '') ?>" aria-label="<?= $this->e($this->t('To')) ?>" placeholder="<?= $this->e($this->t('To')) ?>">
<?php endif; ?>
</div>
</div>
<?php endforeach; ?>
</div>
