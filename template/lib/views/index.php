<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The start page's menu. Variables: menu.
?>
<div class="card">
<div class="card-body p-0">
<ul class="list-group list-group-flush varnisto-menu">
<?php foreach ($menu as $item): ?>
<li class="list-group-item"><a href="<?= $this->e($item['url'] ?? '') ?>"><?= $this->e($item['caption'] ?? '') ?></a></li>
<?php endforeach; ?>
</ul>
</div>
</div>
