<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The page around every view: the AdminLTE layout with the menu, or only the content when the
// page has no header and footer. Variables: app, bare, caption, breadcrumb, activeUrl, flash,
// alert, content (markup, or a function that prints it in place); user (the signed-in user, null
// for a visitor or without security).
// The site title (the project's HtmlTitle, in the active language) names the site where set.
$name = (string)(($app['siteTitle'] ?? '') !== '' ? $app['siteTitle'] : $app['name']);
$footer = (string)(($app['footerText'] ?? '') !== '' ? $app['footerText'] : $name);
$title = ($caption !== '' && $caption !== $name) ? $caption . ' - ' . $name : $name;
$direction = ($app['direction'] ?? 'ltr') === 'rtl' ? 'rtl' : 'ltr';
?>
<!DOCTYPE html>
<html lang="<?= $this->e($this->language()->id()) ?>" dir="<?= $direction ?>">
<head>
<meta charset="<?= $this->e(\Varnisto\Charset::current()) ?>">
<meta name="viewport" content="width=device-width, initial-scale=1">
<?php if (($base ?? '') !== ''): ?>
<base href="<?= $this->e($base) ?>">
<?php endif; ?>
<title><?= $this->e($title) ?></title>
<?php foreach (($app['globalStylesheets'] ?? []) === [] ? (array)$app['styles'] : \array_merge((array)$app['styles'], \Varnisto\GlobalAssets::stylesheets($app)) as $sheet): ?>
<link rel="stylesheet" href="<?= $this->e($sheet) ?>">
<?php endforeach; ?>
<?php if (($app['favicon'] ?? '') !== ''): ?>
<link rel="icon" href="<?= $this->e($app['favicon']) ?>">
<?php endif; ?>
</head>
<?php if ($bare): ?>
<body class="varnisto-bare">
<div class="container-fluid p-3">
<?php if ($flash !== null || $alert !== null) $this->display('messages', ['flash' => $flash, 'alert' => $alert]) ?>
<?php $content instanceof \Closure ? $content() : print($content); ?>
</div>
<?php else: ?>
<body class="hold-transition sidebar-mini layout-fixed">
<?php $user ??= null; ?>
<?php $menu = \Varnisto\Menu::forUser($app, $user, $activeUrl); ?>
<div class="wrapper">
<nav class="main-header navbar navbar-expand navbar-white navbar-light">
<ul class="navbar-nav">
<li class="nav-item"><a class="nav-link" data-widget="pushmenu" href="#" role="button" aria-label="<?= $this->e($this->p('Menu')) ?>">&#9776;</a></li>
<li class="nav-item d-none d-sm-inline-block"><a href="index.php" class="nav-link"><?= $this->e($this->p('Home')) ?></a></li>
</ul>
<?php $this->display('menu_navbar', ['menu' => $menu]) ?>
<?php if (!empty($app['multiLanguage']) && count((array)($app['languages'] ?? [])) > 1): ?>
<?php $this->display('language', ['app' => $app, 'token' => $languageToken ?? '']) ?>
<?php endif; ?>
<?php if ($user === null && \Varnisto\Security::enabled($app) && \Varnisto\Pages\AccountPage::offersModalLogin($app, $user)): ?>
<ul class="navbar-nav ml-auto varnisto-login-link"><li class="nav-item"><a class="nav-link" href="login.php" data-varnisto-modal="account"><?= $this->e($this->t('Login')) ?></a></li></ul>
<?php endif; ?>
<?php if ($user !== null): ?>
<?php $this->display('account_menu', ['app' => $app, 'user' => $user,
    'alignRight' => !(!empty($app['multiLanguage']) && count((array)($app['languages'] ?? [])) > 1)]) ?>
<?php endif; ?>
</nav>
<aside class="main-sidebar sidebar-dark-primary elevation-4">
<a href="<?= $this->e(($app['brandHref'] ?? '') !== '' ? $app['brandHref'] : 'index.php') ?>" class="brand-link"><?php if (($app['brandLogo'] ?? '') !== ''): ?><img src="<?= $this->e($app['brandLogo']) ?>" alt="" class="brand-image"><?php endif; ?><span class="brand-text font-weight-light"><?= $this->e(($app['brandText'] ?? '') !== '' ? $app['brandText'] : $name) ?></span></a>
<div class="sidebar">
<?php $this->display('menu_sidebar', ['menu' => $menu]) ?>
</div>
</aside>
<div class="content-wrapper">
<section class="content-header">
<div class="container-fluid">
<div class="row mb-2">
<div class="col-sm-6"><h1><?= $this->e($caption) ?></h1></div>
<div class="col-sm-6">
<ol class="breadcrumb float-sm-right">
<li class="breadcrumb-item"><a href="index.php"><?= $this->e($this->p('Home')) ?></a></li>
<?php foreach ($breadcrumb as [$crumb, $url]): ?>
<?php if ($url !== null): ?>
<li class="breadcrumb-item"><a href="<?= $this->e($url) ?>"><?= $this->e($crumb) ?></a></li>
<?php else: ?>
<li class="breadcrumb-item active" aria-current="page"><?= $this->e($this->t($crumb)) ?></li>
<?php endif; ?>
<?php endforeach; ?>
</ol>
</div>
</div>
</div>
</section>
<section class="content">
<div class="container-fluid">
<?php if ($flash !== null || $alert !== null) $this->display('messages', ['flash' => $flash, 'alert' => $alert]) ?>
<?= \Varnisto\Events::slot('Global Code') ?><?= \Varnisto\Events::slot('Header') ?><?= \Varnisto\Events::slot('Page_Top') ?>
<?php $content instanceof \Closure ? $content() : print($content); ?>
<?= \Varnisto\Events::slot('Footer') ?>
</div>
</section>
</div>
<footer class="main-footer"><strong><?= $this->e($footer) ?></strong></footer>
</div>
<?php endif; ?>
<?php foreach (\array_merge((array)$app['scripts'], ($app['globalScripts'] ?? []) === [] ? [] : \Varnisto\GlobalAssets::scripts($app), \Varnisto\Events::scripts()) as $script): ?>
<script src="<?= $this->e($script) ?>"></script>
<?php endforeach; ?>
</body>
</html>
