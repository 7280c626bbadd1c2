<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The form of the registration, activation, change password and recovery pages. Variables:
// action (null for a message only), token, hidden (name => value), inputs ([name, label, type,
// value, autocomplete, error]), submit, intro, links ([caption, url]), captcha (html or null).
?>
<div class="login-box mx-auto">
<div class="card card-outline card-primary">
<div class="card-body login-card-body">
<?php if ($intro !== null): ?>
<p class="login-box-msg"><?= $this->e($this->t($intro)) ?></p>
<?php endif; ?>
<?php if ($action !== null): ?>
<form method="post" action="<?= $this->e($action) ?>" class="varnisto-account" novalidate>
<input type="hidden" name="token" value="<?= $this->e($token) ?>">
<?php foreach ($hidden as $name => $value): ?>
<input type="hidden" name="<?= $this->e($name) ?>" value="<?= $this->e($value) ?>">
<?php endforeach; ?>
<?php foreach ($inputs as [$name, $label, $type, $value, $autocomplete, $error]): ?>
<?php if ($type === 'checkbox'): ?>
<div class="form-group form-check">
<input type="checkbox" class="form-check-input" id="<?= $this->e($name) ?>" name="<?= $this->e($name) ?>" value="1"<?= $value ? ' checked' : '' ?>>
<label class="form-check-label" for="<?= $this->e($name) ?>"><?= $this->e($this->t($label)) ?></label>
</div>
<?php else: ?>
<div class="form-group">
<label for="<?= $this->e($name) ?>"><?= $this->e($this->t($label)) ?></label>
<input type="<?= $this->e($type) ?>" class="form-control<?= $error !== null ? ' is-invalid' : '' ?>" id="<?= $this->e($name) ?>" name="<?= $this->e($name) ?>"<?= $type === 'password' ? '' : ' value="' . $this->e($value) . '"' ?> autocomplete="<?= $this->e($autocomplete) ?>">
<?php if ($error !== null): ?>
<div class="invalid-feedback"><?= $this->e($this->t($error)) ?></div>
<?php endif; ?>
</div>
<?php endif; ?>
<?php endforeach; ?>
<?php if ($captcha !== null): ?>
<div class="form-group"><?= $captcha ?></div>
<?php endif; ?>
<button type="submit" class="btn btn-primary btn-block"><?= $this->e($this->t($submit)) ?></button>
</form>
<?php endif; ?>
<?= $this->partial('account_links', ['links' => $links]) ?>
</div>
</div>
</div>
