<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// Grid add and grid edit: one form, a row of the form view's controls per record, saved by one
// post. Variables: kind ('add', 'edit'), action, fields, rows (controls: field name => HTML,
// hidden: name => text, message: the row's own message or null), token, back.
?>
<div class="card varnisto-grid">
<form method="post" action="<?= $this->e($this->url($action)) ?>" novalidate>
<input type="hidden" name="token" value="<?= $this->e($token) ?>">
<input type="hidden" name="grid" value="<?= $this->e($kind) ?>">
<div class="card-body table-responsive p-0">
<table class="table table-sm table-bordered mb-0">
<thead>
<tr><th scope="col">#</th>
<?php foreach ($fields as $field): ?>
<th scope="col"><?= $this->e($field['caption']) ?></th>
<?php endforeach; ?>
</tr>
</thead>
<tbody>
<?php foreach ($rows as $i => $row): ?>
<tr class="varnisto-grid-row<?= $row['message'] !== null ? ' table-danger' : '' ?>">
<td><?= $i + 1 ?>
<?php foreach ($row['hidden'] as $name => $value): ?>
<input type="hidden" name="<?= $this->e($name) ?>" value="<?= $this->e($value) ?>">
<?php endforeach; ?>
</td>
<?php foreach ($fields as $field): ?>
<td><?= $row['controls'][$field['name']] ?? '' ?></td>
<?php endforeach; ?>
</tr>
<?php if ($row['message'] !== null): ?>
<tr class="varnisto-grid-message"><td></td><td colspan="<?= count($fields) ?>" class="text-danger"><?= $this->e($this->t((string)$row['message'])) ?></td></tr>
<?php endif; ?>
<?php endforeach; ?>
</tbody>
</table>
</div>
<div class="card-footer">
<button type="submit" class="btn btn-primary"><?= $this->e($this->p('Save')) ?></button>
<a class="btn btn-secondary" href="<?= $this->e($back) ?>"><?= $this->e($this->p('Cancel')) ?></a>
</div>
</form>
</div>
