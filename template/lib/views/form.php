<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The add and edit form. Variables: controls, action, actionQuery, key, token, back.
?>
<div class="card">
<form method="post" action="<?= $this->e($this->url($action, $actionQuery)) ?>" class="form-horizontal varnisto-form"<?= !empty($multipart) ? ' enctype="multipart/form-data"' : '' ?> novalidate>
<div class="card-body">
<input type="hidden" name="token" value="<?= $this->e($token) ?>">
<?php foreach ($key as $name => $value): ?>
<input type="hidden" name="<?= $this->e($name) ?>" value="<?= $this->e($value) ?>">
<?php endforeach; ?>
<?php if (!empty($pages)): ?>
<?= $this->partial('form_pages', ['pages' => $pages, 'controls' => $controls]) ?>
<?php endif; ?>
<?php foreach (empty($pages) ? $controls : [] as $control): ?>
<?php if ($control['hidden']): ?>
<?= $control['html'] ?>
<?php else: ?>
<div class="form-group row">
<?php if ($control['checkbox']): ?>
<label class="col-sm-2 col-form-label" for="<?= $this->e($control['id']) ?>"><?= $this->e($control['field']['caption']) ?></label>
<div class="col-sm-10 pt-2"><?= $control['html'] ?></div>
<?php else: ?>
<label class="col-sm-2 col-form-label" for="<?= $this->e($control['id']) ?>"><?= $this->e($control['field']['caption']) ?></label>
<div class="col-sm-10"><?= $control['html'] ?></div>
<?php endif; ?>
</div>
<?php endif; ?>
<?php endforeach; ?>
<?php foreach ($grids ?? [] as $grid): ?>
<?= $this->partial('detail_grid', ['grid' => $grid, 'dialect' => $dialect]) ?>
<?php endforeach; ?>
</div>
<div class="card-footer">
<button type="submit" class="btn btn-primary"><?= $this->e($this->p('Save')) ?></button>
<a class="btn btn-secondary" href="<?= $this->e($back) ?>"><?= $this->e($this->p('Cancel')) ?></a>
</div>
</form>
</div>
