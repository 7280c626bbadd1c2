<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The sidebar's menu: the AdminLTE treeview, whose sub-menus AdminLTE's own script opens and
// closes. Variables: menu (Varnisto\Menu).
?>
<nav class="mt-2">
<ul class="nav nav-pills nav-sidebar flex-column" data-widget="treeview" role="menu" data-accordion="false">
<?= $menu->sidebar() ?>
</ul>
</nav>
