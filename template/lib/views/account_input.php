<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// One text, password or e-mail input of the account forms with its message; a password input
// never shows a value. Variables: input ([name, label, type, value, autocomplete, error]).
[$name, , $type, $value, $autocomplete, $error] = $input;
?>
<input type="<?= $this->e($type) ?>" class="form-control<?= $error !== null ? ' is-invalid' : '' ?>" id="<?= $this->e($name) ?>" name="<?= $this->e($name) ?>"<?= $type === 'password' ? '' : ' value="' . $this->e($value) . '"' ?> autocomplete="<?= $this->e($autocomplete) ?>">
<?php if ($error !== null): ?>
<div class="invalid-feedback"><?= $this->e($this->t($error)) ?></div>
<?php endif; ?>
