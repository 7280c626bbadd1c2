<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// Form rows of some controls, as the add and edit form lays them out. Variables: controls.
?>
<?php foreach ($controls as $control): ?>
<?php if ($control['hidden']): ?>
<?= $control['html'] ?>
<?php else: ?>
<div class="form-group row">
<label class="col-sm-2 col-form-label" for="<?= $this->e($control['id']) ?>"><?= $this->e($control['field']['caption']) ?></label>
<div class="col-sm-10<?= $control['checkbox'] ? ' pt-2' : '' ?>"><?= $control['html'] ?></div>
</div>
<?php endif; ?>
<?php endforeach; ?>
