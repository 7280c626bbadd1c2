<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The start page's menu. Variables: menu.
?>
<div class="card">
<div class="card-body p-0">
<?= $this->partial('menu_list', ['items' => $menu]) ?>
</div>
</div>
