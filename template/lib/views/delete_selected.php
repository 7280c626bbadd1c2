<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The multiple delete's question: how many records, the detail rows going with them, and the
// form that deletes them (the selection again, with confirm=1). Variables: count, details
// ([[caption, count], …]), selection (the list's r[] entries), action, token, back.
?>
<div class="card card-danger card-outline varnisto-delete-selected">
<div class="card-header"><h3 class="card-title"><?= $this->e($this->p('DeleteSelected')) ?></h3></div>
<div class="card-body">
<p class="mb-0"><?= $this->e($this->p('DeleteSelectedAsk', (string)$count)) ?></p>
</div>
<?php if (!empty($details)): ?>
<div class="card-body border-top varnisto-delete-details">
<?php foreach ($details as [$detailCaption, $detailCount]): ?>
<p class="mb-1"><?= $this->e($this->p('DeleteSelectionHasDetails', (string)$detailCount, $detailCaption)) ?></p>
<?php endforeach; ?>
<p class="mb-0"><?= $this->e($this->p('DeleteSelectionDetailsGoToo')) ?></p>
</div>
<?php endif; ?>
<div class="card-footer">
<form method="post" action="<?= $this->e($action) ?>" class="varnisto-delete">
<input type="hidden" name="token" value="<?= $this->e($token) ?>">
<input type="hidden" name="confirm" value="1">
<?php foreach ($selection as $entry): ?>
<input type="hidden" name="r[]" value="<?= $this->e((string)$entry) ?>">
<?php endforeach; ?>
<button type="submit" class="btn btn-danger"<?= $count === 0 ? ' disabled' : '' ?>><?= $this->e($this->p('Delete')) ?></button>
<a class="btn btn-secondary" href="<?= $this->e($back) ?>"><?= $this->e($this->p('Cancel')) ?></a>
</form>
</div>
</div>
