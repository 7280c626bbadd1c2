<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The start page's menu, and a visitor's sign-in link. Variables: menu, signIn, signInModal.
?>
<div class="card">
<div class="card-body p-0">
<?= $this->partial('menu_list', ['items' => $menu]) ?>
<?php if (!empty($signIn)): ?>
<p class="m-3 varnisto-sign-in"><a href="login.php"<?php if (!empty($signInModal)): ?> data-varnisto-modal="account"<?php endif; ?>><?= $this->e($this->p('StartSignIn')) ?></a></p>
<?php endif; ?>
</div>
</div>
