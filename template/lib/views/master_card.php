<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The master record above a detail list. Variables: caption, fields, row (null when no master
// record has the values), list.
use Varnisto\MasterDetail;
?>
<div class="card card-outline card-secondary master-card">
<div class="card-header">
<h3 class="card-title"><?= $this->e(MasterDetail::phrase('MasterDetailMaster')) ?>: <?php if ($list !== ''): ?><a href="<?= $this->e($this->url($list)) ?>"><?= $this->e($caption) ?></a><?php else: ?><?= $this->e($caption) ?><?php endif; ?></h3>
</div>
<?php if ($row !== null): ?>
<div class="card-body p-0">
<?= $this->partial('record', ['fields' => $fields, 'row' => $row, 'dialect' => $dialect]) ?>
</div>
<?php endif; ?>
</div>
