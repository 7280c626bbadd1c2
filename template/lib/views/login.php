<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The login form. Variables: token, return, username, remember (whether "Remember me" is offered),
// captcha (html or null), links ([caption, url]: registration, recovery).
?>
<div class="login-box mx-auto">
<div class="card card-outline card-primary">
<div class="card-body login-card-body">
<form method="post" action="login.php" class="varnisto-login" novalidate>
<input type="hidden" name="token" value="<?= $this->e($token) ?>">
<input type="hidden" name="return" value="<?= $this->e($return) ?>">
<div class="form-group">
<label for="username"><?= $this->e($this->t('User name')) ?></label>
<input type="text" class="form-control" id="username" name="username" value="<?= $this->e($username) ?>" autocomplete="username" required autofocus>
</div>
<div class="form-group">
<label for="password"><?= $this->e($this->t('Password')) ?></label>
<input type="password" class="form-control" id="password" name="password" autocomplete="current-password" required>
</div>
<?php if ($remember): ?>
<div class="form-group form-check">
<input type="checkbox" class="form-check-input" id="remember" name="remember" value="1">
<label class="form-check-label" for="remember"><?= $this->e($this->t('Remember me')) ?></label>
</div>
<?php endif; ?>
<?php if ($captcha !== null): ?>
<div class="form-group"><?= $captcha ?></div>
<?php endif; ?>
<button type="submit" class="btn btn-primary btn-block"><?= $this->e($this->t('Login')) ?></button>
</form>
<?= $this->partial('account_links', ['links' => $links]) ?>
</div>
</div>
</div>
