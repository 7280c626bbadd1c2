<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// A dashboard (Pages/DashboardPage.php): its items in cards, arranged by the layout type.
// Variables: layout, items (item, id, content), styleSheet.
?>
<?php if ($styleSheet !== null): ?>
<link rel="stylesheet" href="<?= $this->e($styleSheet) ?>">
<?php endif; ?>
<?php if (!$items): ?>
<p class="text-muted varnisto-empty"><?= $this->e($this->p('NoRecords')) ?></p>
<?php endif; ?>
<div class="varnisto-dashboard <?= $this->e($layout->containerClass()) ?>">
<?php foreach ($items as $entry):
    $item = $entry['item'];
    $caption = (string)($item['caption'] ?? $item['object'] ?? '');
    $page = (string)($item['page'] ?? '');
?>
<?php if ($layout->columnClass() !== ''): ?><div class="<?= $this->e($layout->columnClass()) ?>"><?php endif; ?>
<div class="card card-outline card-primary varnisto-dashboard-item <?= $this->e($layout->itemClass()) ?>" id="<?= $this->e($entry['id']) ?>">
<div class="card-header">
<h3 class="card-title"><?php if ($page !== ''): ?><a href="<?= $this->e($page) ?>"><?= $this->e($caption) ?></a><?php else: ?><?= $this->e($caption) ?><?php endif; ?></h3>
</div>
<div class="card-body p-2">
<?= $entry['content'] ?>
</div>
</div>
<?php if ($layout->columnClass() !== ''): ?></div><?php endif; ?>
<?php endforeach; ?>
</div>
