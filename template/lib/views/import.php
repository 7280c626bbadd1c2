<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The import form: a CSV file whose first row names the fields. Variables: fields, problems,
// action, token, back, maxBytes.
?>
<div class="card varnisto-import">
<form method="post" action="<?= $this->e($action) ?>" enctype="multipart/form-data">
<div class="card-body">
<input type="hidden" name="token" value="<?= $this->e($token) ?>">
<?php if ($problems): ?>
<ul class="text-danger varnisto-import-problems">
<?php foreach ($problems as $problem): ?>
<li><?= $this->e($problem) ?></li>
<?php endforeach; ?>
</ul>
<?php endif; ?>
<div class="form-group">
<label for="f_import"><?= $this->e($this->t('CSV file (UTF-8, the first row naming the fields)')) ?></label>
<input type="file" class="form-control-file" id="f_import" name="f_import" accept=".csv,text/csv" required>
<small class="form-text text-muted"><?= $this->e($this->t('Fields')) ?>: <?= $this->e(implode(', ', array_map(static fn($f) => (string)$f['name'], $fields))) ?></small>
</div>
</div>
<div class="card-footer">
<button type="submit" class="btn btn-primary"><?= $this->e($this->t('Import')) ?></button>
<a class="btn btn-secondary" href="<?= $this->e($back) ?>"><?= $this->e($this->p('Cancel')) ?></a>
</div>
</form>
</div>
