<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The view page: the record and its links as buttons. Variables: fields, row, dialect, buttons.
?>
<div class="card">
<div class="card-body p-0">
<?= $this->partial('record', ['fields' => $fields, 'row' => $row, 'dialect' => $dialect]) ?>
</div>
<div class="card-footer">
<?php foreach ($buttons as $label => [$file, $query, $class]): ?>
<a class="btn btn-sm <?= $this->e($class) ?>" href="<?= $this->e($this->url($file, $query)) ?>"><?= $this->e($this->t($label)) ?></a>
<?php endforeach; ?>
</div>
</div>
<?php if (!empty($details)): ?>
<?= $this->partial('detail_records', ['details' => $details, 'multiple' => $multipleDetails, 'dialect' => $dialect]) ?>
<?php endif; ?>
