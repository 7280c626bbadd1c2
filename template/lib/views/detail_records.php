<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The details of a master's view page: cards one below the other when several are shown at once,
// else Bootstrap tabs. Variables: details (id, caption, fields, rows, list each), multiple, dialect.
use Varnisto\Display;

$table = function (array $detail) use ($dialect): void { ?>
<table class="table table-sm table-striped mb-0">
<thead><tr>
<?php foreach ($detail['fields'] as $field): ?><th><?= $this->e($field['caption']) ?></th><?php endforeach; ?>
</tr></thead>
<tbody>
<?php foreach ($detail['rows'] as $row): ?>
<tr><?php foreach ($detail['fields'] as $field): ?><td><?= $this->e(Display::value($field, $row[$field['name']] ?? null, $dialect)) ?></td><?php endforeach; ?></tr>
<?php endforeach; ?>
</tbody>
</table>
<?php };
?>
<?php if ($multiple): ?>
<?php foreach ($details as $detail): ?>
<div class="card detail-card" id="<?= $this->e($detail['id']) ?>">
<div class="card-header"><h3 class="card-title"><?php if ($detail['list'] !== null): ?><a href="<?= $this->e($detail['list']) ?>"><?= $this->e($detail['caption']) ?></a><?php else: ?><?= $this->e($detail['caption']) ?><?php endif; ?></h3></div>
<div class="card-body p-0"><?php $table($detail); ?></div>
</div>
<?php endforeach; ?>
<?php else: ?>
<div class="card card-primary card-outline card-outline-tabs detail-tabs">
<div class="card-header p-0 border-bottom-0">
<ul class="nav nav-tabs" role="tablist">
<?php foreach ($details as $i => $detail): ?>
<li class="nav-item"><a class="nav-link<?= $i === 0 ? ' active' : '' ?>" id="<?= $this->e($detail['id']) ?>-tab" data-toggle="tab" href="#<?= $this->e($detail['id']) ?>" role="tab" aria-controls="<?= $this->e($detail['id']) ?>" aria-selected="<?= $i === 0 ? 'true' : 'false' ?>"><?= $this->e($detail['caption']) ?></a></li>
<?php endforeach; ?>
</ul>
</div>
<div class="card-body p-0">
<div class="tab-content">
<?php foreach ($details as $i => $detail): ?>
<div class="tab-pane fade<?= $i === 0 ? ' show active' : '' ?>" id="<?= $this->e($detail['id']) ?>" role="tabpanel" aria-labelledby="<?= $this->e($detail['id']) ?>-tab">
<?php $table($detail); ?>
<?php if ($detail['list'] !== null): ?><div class="p-2"><a class="btn btn-sm btn-outline-secondary" href="<?= $this->e($detail['list']) ?>"><?= $this->e(\Varnisto\MasterDetail::phrase('MasterDetailDetails')) ?></a></div><?php endif; ?>
</div>
<?php endforeach; ?>
</div>
</div>
</div>
<?php endif; ?>
