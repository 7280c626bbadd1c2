<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The Email export's form: a page of its own, or (modal true) the list's modal. Variables: action,
// token, values (recipient, subject, message), errors, back, modal.
$modal ??= false;
$errors ??= [];
$field = function (string $name, string $label, bool $area = false) use ($values, $errors, $modal) {
    $id = 'varnisto-email-' . $name . ($modal ? '-modal' : '');
    $error = $errors[$name] ?? null;
    $class = 'form-control' . ($error !== null ? ' is-invalid' : '');
    $attributes = ['class' => $class, 'id' => $id, 'name' => $name];
    $control = $area
        ? '<textarea' . $this->attributes($attributes + ['rows' => '4']) . '>' . $this->e($values[$name] ?? '') . '</textarea>'
        : '<input' . $this->attributes($attributes + ['type' => $name === 'recipient' ? 'email' : 'text',
            'value' => (string)($values[$name] ?? '')] + ($name === 'recipient' ? ['required' => 'required'] : [])) . '>';
    return '<div class="form-group"><label for="' . $this->e($id) . '">' . $this->e($label) . '</label>' . $control
        . ($error !== null ? '<div class="invalid-feedback">' . $this->e($this->t($error)) . '</div>' : '') . '</div>';
};
$fields = $field('recipient', $this->p('Recipient')) . $field('subject', $this->p('Subject'))
    . $field('message', $this->p('Message'), true);
?>
<?php if ($modal): ?>
<div class="modal fade" id="varnisto-email-modal" tabindex="-1" role="dialog" aria-labelledby="varnisto-email-title" aria-hidden="true">
<div class="modal-dialog" role="document">
<form class="modal-content varnisto-email" method="post" action="<?= $this->e($action) ?>" novalidate>
<div class="modal-header">
<h5 class="modal-title" id="varnisto-email-title"><?= $this->e($this->p('EmailExport')) ?></h5>
<button type="button" class="close" data-dismiss="modal" aria-label="<?= $this->e($this->p('Close')) ?>"><span aria-hidden="true">&times;</span></button>
</div>
<div class="modal-body">
<input type="hidden" name="token" value="<?= $this->e($token ?? '') ?>">
<?= $fields ?>
</div>
<div class="modal-footer">
<button type="button" class="btn btn-secondary" data-dismiss="modal"><?= $this->e($this->p('Cancel')) ?></button>
<button type="submit" class="btn btn-primary"><?= $this->e($this->p('Send')) ?></button>
</div>
</form>
</div>
</div>
<?php else: ?>
<div class="card">
<form method="post" action="<?= $this->e($action) ?>" class="varnisto-email" novalidate>
<div class="card-body">
<input type="hidden" name="token" value="<?= $this->e($token) ?>">
<?= $fields ?>
</div>
<div class="card-footer">
<button type="submit" class="btn btn-primary"><?= $this->e($this->p('Send')) ?></button>
<a class="btn btn-secondary" href="<?= $this->e($back) ?>"><?= $this->e($this->p('Cancel')) ?></a>
</div>
</form>
</div>
<?php endif; ?>
