<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The top bar's language choice: a post with the form token. Variables: app, token.
$active = $this->language()->id();
?>
<ul class="navbar-nav ml-auto">
<li class="nav-item">
<form method="post" class="form-inline varnisto-language">
<input type="hidden" name="token" value="<?= $this->e($token) ?>">
<label class="sr-only" for="varnisto-language"><?= $this->e($this->p('Language')) ?></label>
<select class="form-control form-control-sm mr-1" id="varnisto-language" name="varnisto_language">
<?php foreach ((array)$app['languages'] as $language): ?>
<option value="<?= $this->e($language['id'] ?? '') ?>"<?= ($language['id'] ?? '') === $active ? ' selected' : '' ?>><?= $this->e($language['name'] ?? '') ?></option>
<?php endforeach; ?>
</select>
<button type="submit" class="btn btn-sm btn-outline-secondary"><?= $this->e($this->p('Language')) ?></button>
</form>
</li>
</ul>
