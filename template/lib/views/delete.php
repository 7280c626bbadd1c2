<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The delete confirmation: the record and the form that deletes it. Variables: fields, row,
// details (the detail rows going with it, [[caption, count], …]), dialect, action, key, token, back.
?>
<div class="card card-danger card-outline">
<div class="card-header"><h3 class="card-title"><?= $this->e($this->p('DeleteThisRecord')) ?></h3></div>
<div class="card-body p-0">
<?= $this->partial('record', ['fields' => $fields, 'row' => $row, 'dialect' => $dialect]) ?>
</div>
<?php if (!empty($details)): ?>
<div class="card-body border-top varnisto-delete-details">
<?php foreach ($details as [$detailCaption, $detailCount]): ?>
<p class="mb-1"><?= $this->e($this->p('DeleteHasDetails', (string)$detailCount, $detailCaption)) ?></p>
<?php endforeach; ?>
<p class="mb-0"><?= $this->e($this->p('DeleteDetailsGoToo')) ?></p>
</div>
<?php endif; ?>
<div class="card-footer">
<form method="post" action="<?= $this->e($action) ?>" class="varnisto-delete">
<input type="hidden" name="token" value="<?= $this->e($token) ?>">
<?php foreach ($key as $name => $value): ?>
<input type="hidden" name="<?= $this->e($name) ?>" value="<?= $this->e($value) ?>">
<?php endforeach; ?>
<button type="submit" class="btn btn-danger"><?= $this->e($this->p('Delete')) ?></button>
<a class="btn btn-secondary" href="<?= $this->e($back) ?>"><?= $this->e($this->p('Cancel')) ?></a>
</form>
</div>
</div>
