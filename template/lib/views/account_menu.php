<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The top bar's user menu of a signed-in user: change password (a user of the user table, with
// the page), the permissions page (the Administrator, with dynamic levels) and logout.
// Variables: app, user, alignRight.
$security = (array)($app['security'] ?? []);
$links = [];
if (!empty($security['changePassword']['enabled']) && empty($user['hardCoded'])) {
    $links[] = ['changepwd.php', $this->t('Change password'),
        \Varnisto\Pages\AccountPage::opensInModal($app, 'changepwd.php')];
}
if (!empty($user['admin']) && is_array($security['dynamic'] ?? null) && !empty($security['permissionPage'])) {
    $links[] = ['permissions.php', $this->t('Permissions')];
}
?>
<ul class="navbar-nav<?= $alignRight ? ' ml-auto' : '' ?> varnisto-user-menu">
<li class="nav-item dropdown">
<a class="nav-link dropdown-toggle" href="#" id="varnisto-user-menu" role="button" data-toggle="dropdown" aria-haspopup="true" aria-expanded="false"><?= $this->e((string)($user['name'] ?? '')) ?></a>
<div class="dropdown-menu dropdown-menu-right" aria-labelledby="varnisto-user-menu">
<?php foreach ($links as $menuLink): [$url, $caption] = $menuLink; ?>
<a class="dropdown-item" href="<?= $this->e($url) ?>"<?= !empty($menuLink[2]) ? ' data-varnisto-modal="account"' : '' ?>><?= $this->e($caption) ?></a>
<?php endforeach; ?>
<?php if ($links): ?>
<div class="dropdown-divider"></div>
<?php endif; ?>
<a class="dropdown-item" href="logout.php"><?= $this->e($this->p('Logout')) ?></a>
</div>
</li>
</ul>
