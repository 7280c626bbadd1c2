<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The Administrator's permissions page. Variables: token, levels (ID => name), level (chosen ID),
// rights (caption => bit), objects ([name, caption]), masks (mask by object position).
?>
<div class="card">
<div class="card-header">
<form method="get" action="permissions.php" class="form-inline">
<label class="mr-2" for="level"><?= $this->e($this->t('User level')) ?></label>
<select class="form-control form-control-sm mr-2" id="level" name="level">
<?php foreach ($levels as $id => $name): ?>
<option value="<?= $this->e($id) ?>"<?= $id === $level ? ' selected' : '' ?>><?= $this->e($name) ?></option>
<?php endforeach; ?>
</select>
<button type="submit" class="btn btn-sm btn-secondary"><?= $this->e($this->t('Show')) ?></button>
</form>
</div>
<form method="post" action="permissions.php">
<input type="hidden" name="token" value="<?= $this->e($token) ?>">
<input type="hidden" name="level" value="<?= $this->e($level) ?>">
<div class="card-body p-0">
<table class="table table-sm table-striped table-hover mb-0">
<thead><tr><th><?= $this->e($this->t('Table')) ?></th>
<?php foreach ($rights as $caption => $bit): ?>
<th class="text-center"><?= $this->e($this->t($caption)) ?></th>
<?php endforeach; ?>
</tr></thead>
<tbody>
<?php foreach (array_values($objects) as $i => $object): ?>
<tr><td><?= $this->e($object['caption'] ?? $object['name']) ?></td>
<?php foreach ($rights as $caption => $bit): ?>
<td class="text-center"><input type="checkbox" name="r[]" value="<?= $this->e($i . '_' . $bit) ?>" aria-label="<?= $this->e(($object['caption'] ?? $object['name']) . ' ' . $this->t($caption)) ?>"<?= ($masks[$i] & $bit) === $bit ? ' checked' : '' ?>></td>
<?php endforeach; ?>
</tr>
<?php endforeach; ?>
</tbody>
</table>
</div>
<div class="card-footer"><button type="submit" class="btn btn-primary"><?= $this->e($this->t('Save')) ?></button></div>
</form>
</div>
