<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The SELECT, the radio buttons or the check boxes of a field with fixed choices (Choices.php).
// Variables: id, tag ('SELECT', 'RADIO' or 'CHECKBOX'), multiple, options (value => label, in the
// page's language), chosen (value => true), pleaseSelect, error (null or the message), columns
// (radio buttons and check boxes: 0 on one line, else that many a row).
$invalid = $error !== null ? ' is-invalid' : '';
?>
<?php if ($tag === 'SELECT'): ?>
<select<?= $this->attributes(['class' => 'custom-select' . $invalid, 'id' => $id,
    'name' => $multiple ? $id . '[]' : $id, 'multiple' => $multiple]) ?>>
<?php if (!$multiple): ?><option value=""><?= $this->e($pleaseSelect) ?></option><?php endif; ?>
<?php foreach ($options as $value => $label): ?>
<option<?= $this->attributes(['value' => (string)$value, 'selected' => isset($chosen[(string)$value])]) ?>><?= $this->e($label) ?></option>
<?php endforeach; ?>
</select>
<?php else: ?>
<?php $type = $tag === 'RADIO' ? 'radio' : 'checkbox'; $i = 0; ?>
<div id="<?= $this->e($id) ?>" class="varnisto-options pt-2<?= $columns > 0 ? ' row row-cols-' . (int)$columns : '' ?>">
<?php foreach ($options as $value => $label): $optionId = $id . '_' . $i++; ?>
<?php if ($columns > 0): ?><div class="col"><?php endif; ?>
<div class="custom-control custom-<?= $type ?><?= $columns > 0 ? '' : ' custom-control-inline' ?>"><input<?= $this->attributes([
    'type' => $type, 'class' => 'custom-control-input' . $invalid, 'id' => $optionId,
    'name' => $type === 'radio' ? $id : $id . '[]', 'value' => (string)$value,
    'checked' => isset($chosen[(string)$value])]) ?>><label class="custom-control-label" for="<?= $this->e($optionId) ?>"><?= $this->e($label) ?></label></div>
<?php if ($columns > 0): ?></div><?php endif; ?>
<?php endforeach; ?>
</div>
<?php endif; ?>
<?php if ($error !== null): ?><div class="invalid-feedback d-block"><?= $this->e($error) ?></div><?php endif; ?>
