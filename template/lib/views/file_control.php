<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The file input of an upload field (Upload.php), with the stored file's name. Variables: id,
// stored (the stored file's name, '' for none), accept (the accept attribute, '' for any),
// capture ('' for none), error (null or the message, in the page's language).
?>
<?php if ($stored !== ''): ?><div class="small text-muted varnisto-file"><?= $this->e($stored) ?></div><?php endif; ?>
<input<?= $this->attributes(['type' => 'file', 'class' => 'form-control-file' . ($error !== null ? ' is-invalid' : ''),
    'id' => $id, 'name' => $id, 'accept' => $accept !== '' ? $accept : null,
    'capture' => $capture !== '' ? $capture : null]) ?>>
<?php if ($error !== null): ?><div class="invalid-feedback d-block"><?= $this->e($error) ?></div><?php endif; ?>
