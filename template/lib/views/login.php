<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The login form. Variables: token, return, username.
?>
<div class="login-box mx-auto" style="max-width: 400px">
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
<button type="submit" class="btn btn-primary btn-block"><?= $this->e($this->t('Login')) ?></button>
</form>
</div>
</div>
</div>
