<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The multi-update form: per field a tick that says "write this field" and its control; the
// chosen records travel as hidden r[] entries. Variables: controls, action, entries, token, back.
?>
<div class="card">
<form method="post" action="<?= $this->e($action) ?>" class="form-horizontal varnisto-form varnisto-multi-update" novalidate>
<div class="card-body">
<input type="hidden" name="token" value="<?= $this->e($token) ?>">
<input type="hidden" name="save" value="1">
<?php foreach ($entries as $entry): ?>
<input type="hidden" name="r[]" value="<?= $this->e($entry) ?>">
<?php endforeach; ?>
<p class="text-muted"><?= $this->e($this->p(count($entries) === 1 ? 'RecordChosen' : 'RecordsChosen', (string)count($entries))) ?> 
<?= $this->e($this->t('Tick the fields to update.')) ?></p>
<?php foreach ($controls as $control): ?>
<div class="form-group row">
<div class="col-sm-2 col-form-label">
<div class="custom-control custom-checkbox">
<input type="checkbox" class="custom-control-input varnisto-update-tick" id="<?= $this->e($control['tick']) ?>" name="<?= $this->e($control['tick']) ?>" value="1"<?= $control['ticked'] ? ' checked' : '' ?>>
<label class="custom-control-label" for="<?= $this->e($control['tick']) ?>"><?= $this->e($control['field']['caption']) ?></label>
</div>
</div>
<div class="col-sm-10"><?= $control['html'] ?></div>
</div>
<?php endforeach; ?>
</div>
<div class="card-footer">
<button type="submit" class="btn btn-primary"><?= $this->e($this->p('Save')) ?></button>
<a class="btn btn-secondary" href="<?= $this->e($back) ?>"><?= $this->e($this->p('Cancel')) ?></a>
</div>
</form>
</div>
