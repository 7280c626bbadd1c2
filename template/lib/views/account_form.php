<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The form of the registration, activation, change password and recovery pages. Variables:
// action (null for a message only), token, hidden (name => value), inputs ([name, label, type,
// value, autocomplete, error]), submit, intro, links ([caption, url]), captcha (html or null);
// pages (optional: a multi-page form, Paging::formPages' type and labels with "of", each input's
// page number): the inputs on tabs, pills or an accordion, as wide as the add and edit forms.
$pages = $pages ?? null;
?>
<div class="<?= $pages !== null ? 'varnisto-account-pages' : 'login-box mx-auto' ?>">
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
<?php if ($pages !== null): ?>
<?= $this->partial('form_pages', ['pages' => $pages, 'controls' => \array_map(fn(array $input) => [
    'hidden' => false, 'checkbox' => false, 'id' => $input[0],
    'field' => ['caption' => $this->t($input[1]), 'pageNo' => (int)($pages['of'][$input[0]] ?? 0)],
    'html' => $this->partial('account_input', ['input' => $input])], $inputs)]) ?>
<?php endif; ?>
<?php foreach ($pages === null ? $inputs : [] as [$name, $label, $type, $value, $autocomplete, $error]): ?>
<?php if ($type === 'checkbox'): ?>
<div class="form-group form-check">
<input type="checkbox" class="form-check-input" id="<?= $this->e($name) ?>" name="<?= $this->e($name) ?>" value="1"<?= $value ? ' checked' : '' ?>>
<label class="form-check-label" for="<?= $this->e($name) ?>"><?= $this->e($this->t($label)) ?></label>
</div>
<?php else: ?>
<div class="form-group">
<label for="<?= $this->e($name) ?>"><?= $this->e($this->t($label)) ?></label>
<?= $this->partial('account_input', ['input' => [$name, $label, $type, $value, $autocomplete, $error]]) ?>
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
