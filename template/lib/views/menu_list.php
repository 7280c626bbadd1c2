<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The start page's menu as nested lists. Variables: items (the menu's tree).
?>
<ul class="list-group list-group-flush varnisto-menu">
<?php foreach ($items as $item): ?>
<li class="list-group-item">
<?php if (!empty($item['group']) || (string)($item['url'] ?? '') === ''): ?>
<strong><?= $this->e(\Varnisto\Menu::text($item)) ?></strong>
<?php else: ?>
<a href="<?= $this->e($item['url']) ?>"><?= $this->e(\Varnisto\Menu::text($item)) ?></a>
<?php endif; ?>
<?php if (!empty($item['children'])): ?>
<?= $this->partial('menu_list', ['items' => (array)$item['children']]) ?>
<?php endif; ?>
</li>
<?php endforeach; ?>
</ul>
