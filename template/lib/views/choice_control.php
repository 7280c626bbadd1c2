<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The SELECT, the radio buttons or the check boxes of a field with fixed choices (Choices.php),
// and the radio buttons or check boxes of a table lookup (Lookup/Pages.php). Variables: id, name
// (the inputs' name, "[]" added where they post a list), tag ('SELECT', 'RADIO' or 'CHECKBOX'),
// multiple, options (value => label, in the page's language), chosen (value => true),
// pleaseSelect, error (null or the message), columns (radio buttons and check boxes: 0 on one
// line, else that many a row), stacked (one a line instead), custom (the field's custom
// attributes, on the select or on each option's input), dropdown (null, or the button's label and
// the menu's minWidth and maxHeight in pixels, 0 for none: js/varnisto.js sets them), data (more
// attributes of the element that holds the options: a lookup's endpoint and cascade).
$invalid = $error !== null ? ' is-invalid' : '';
?>
<?php if ($tag === 'SELECT'): ?>
<select<?= $this->attributes(\Varnisto\Html::withCustom(['class' => 'custom-select' . $invalid, 'id' => $id,
    'name' => $multiple ? $name . '[]' : $name, 'multiple' => $multiple], $custom)) ?>>
<?php if (!$multiple): ?><option value=""><?= $this->e($pleaseSelect) ?></option><?php endif; ?>
<?php foreach ($options as $value => $label): ?>
<option<?= $this->attributes(['value' => (string)$value, 'selected' => isset($chosen[(string)$value])]) ?>><?= $this->e($label) ?></option>
<?php endforeach; ?>
</select>
<?php else: ?>
<?php $type = $tag === 'RADIO' ? 'radio' : 'checkbox'; $i = 0; ?>
<?php if ($dropdown !== null): ?>
<div class="dropdown varnisto-choice-dropdown"<?= $this->attributes([
    'data-varnisto-dropdown-min-width' => $dropdown['minWidth'] > 0 ? (string)$dropdown['minWidth'] : null,
    'data-varnisto-dropdown-max-height' => $dropdown['maxHeight'] > 0 ? (string)$dropdown['maxHeight'] : null,
    'data-varnisto-please-select' => $pleaseSelect]) ?>>
<button<?= $this->attributes(['type' => 'button', 'class' => 'custom-select text-left varnisto-dropdown-toggle' . $invalid,
    'id' => $id . '_toggle', 'data-toggle' => 'dropdown', 'aria-haspopup' => 'true', 'aria-expanded' => 'false']) ?>><?= $this->e($dropdown['label']) ?></button>
<?php endif; ?>
<div<?= $this->attributes(['id' => $id, 'class' => $dropdown !== null ? 'dropdown-menu varnisto-options px-3 py-2'
    : 'varnisto-options pt-2' . ($columns > 0 ? ' row row-cols-' . (int)$columns : ''),
    'aria-labelledby' => $dropdown !== null ? $id . '_toggle' : null] + $data) ?>>
<?php foreach ($options as $value => $label): $optionId = $id . '_' . $i++; ?>
<?php if ($columns > 0): ?><div class="col"><?php endif; ?>
<div class="custom-control custom-<?= $type ?><?= $columns > 0 || $dropdown !== null || $stacked ? '' : ' custom-control-inline' ?>"><input<?= $this->attributes(\Varnisto\Html::withCustom([
    'type' => $type, 'class' => 'custom-control-input' . $invalid, 'id' => $optionId,
    'name' => $type === 'radio' ? $name : $name . '[]', 'value' => (string)$value,
    'checked' => isset($chosen[(string)$value])], $custom)) ?>><label class="custom-control-label" for="<?= $this->e($optionId) ?>"><?= $this->e($label) ?></label></div>
<?php if ($columns > 0): ?></div><?php endif; ?>
<?php endforeach; ?>
</div>
<?php if ($dropdown !== null): ?></div><?php endif; ?>
<?php endif; ?>
<?php if ($error !== null): ?><div class="invalid-feedback d-block"><?= $this->e($error) ?></div><?php endif; ?>
