<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The logout confirmation: a post with the session's token signs out. Variables: token.
?>
<div class="card">
<form method="post" action="logout.php">
<div class="card-body">
<input type="hidden" name="token" value="<?= $this->e($token) ?>">
<p><?= $this->e($this->t('Do you want to sign out?')) ?></p>
</div>
<div class="card-footer"><button type="submit" class="btn btn-primary"><?= $this->e($this->t('Logout')) ?></button></div>
</form>
</div>
