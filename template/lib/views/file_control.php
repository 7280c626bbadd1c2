<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The file input of an upload field (Upload.php), with the stored file's name. Variables: id,
// name (the input's name: "x_…[]" for several files), multiple, stored (the stored files' names,
// '' for none), accept (the accept attribute, '' for any), capture ('' for none), error (null or
// the message, in the page's language), custom (further attributes: the browser's checks and
// the field's custom attributes).
?>
<?php if ($stored !== ''): ?><div class="small text-muted varnisto-file"><?= $this->e($stored) ?></div><?php endif; ?>
<input<?= $this->attributes(\Varnisto\Html::withCustom(['type' => 'file',
    'class' => 'form-control-file' . ($error !== null ? ' is-invalid' : ''), 'id' => $id, 'name' => $name,
    'multiple' => $multiple, 'accept' => $accept !== '' ? $accept : null,
    'capture' => $capture !== '' ? $capture : null], $custom)) ?>>
<?php if ($error !== null): ?><div class="invalid-feedback d-block"><?= $this->e($error) ?></div><?php endif; ?>
