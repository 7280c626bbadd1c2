<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The confirm step: the posted values read-only, the post again as hidden inputs, Confirm
// writes and Back goes back to the form. Variables: rows ([caption, text]), hidden (name =>
// text), lists (name => texts, posted as name[]), action, token.
?>
<div class="card varnisto-confirm">
<form method="post" action="<?= $this->e($this->url($action, $actionQuery ?? [])) ?>">
<input type="hidden" name="token" value="<?= $this->e($token) ?>">
<?php foreach ($hidden as $name => $value): ?>
<input type="hidden" name="<?= $this->e($name) ?>" value="<?= $this->e($value) ?>">
<?php endforeach; ?>
<?php foreach ($lists ?? [] as $name => $values): ?>
<?php foreach ($values as $value): ?>
<input type="hidden" name="<?= $this->e($name) ?>[]" value="<?= $this->e($value) ?>">
<?php endforeach; ?>
<?php endforeach; ?>
<div class="card-body p-0">
<table class="table table-sm mb-0">
<tbody>
<?php foreach ($rows as [$caption, $text]): ?>
<tr><th scope="row" class="w-25"><?= $this->e($caption) ?></th><td><?= $this->e($text) ?></td></tr>
<?php endforeach; ?>
</tbody>
</table>
</div>
<div class="card-footer">
<button type="submit" class="btn btn-primary" name="confirm" value="1"><?= $this->e($this->t('Confirm')) ?></button>
<button type="submit" class="btn btn-secondary" name="back" value="1"><?= $this->e($this->p('Back')) ?></button>
</div>
</form>
</div>
