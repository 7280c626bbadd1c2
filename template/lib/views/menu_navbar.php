<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The top bar's menu items; an item with children is a Bootstrap dropdown. Variables: menu.
$items = $menu->navbar();
?>
<?php if ((string)$items !== ''): ?>
<ul class="navbar-nav varnisto-navbar-menu">
<?= $items ?>
</ul>
<?php endif; ?>
