<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The view page: the record (on its pages for a multi-page view), the previous and next record,
// the record's export menu and its links as buttons. Variables: fields, row, dialect, buttons,
// pages, pager, exports, exportLink.
$pages ??= null;
$exports ??= [];
?>
<?php if (!empty($pager)): ?>
<?= $this->partial('pager', ['record' => $pager]) ?>
<?php endif; ?>
<div class="card">
<?php if ($exports): ?>
<div class="card-header"><?= $this->partial('list_tools', ['exports' => $exports, 'exportSelected' => false,
    'link' => static fn(array $changes) => $exportLink((string)$changes['export']), 'selectionForm' => '',
    'multiDelete' => false, 'token' => '']) ?></div>
<?php endif; ?>
<?php if ($pages !== null):
    $controls = [];
    foreach ($fields as $field) {
        $controls[] = ['field' => $field, 'id' => '', 'hidden' => false, 'checkbox' => true,
            'html' => $this->e(\Varnisto\Display::value($field, $row[$field['name']] ?? null, $dialect))];
    }
?>
<div class="card-body varnisto-record-pages">
<?= $this->partial('form_pages', ['pages' => $pages, 'controls' => $controls]) ?>
</div>
<?php else: ?>
<div class="card-body p-0">
<?= $this->partial('record', ['fields' => $fields, 'row' => $row, 'dialect' => $dialect]) ?>
</div>
<?php endif; ?>
<div class="card-footer">
<?php foreach ($buttons as $label => [$file, $query, $class]): ?>
<a class="btn btn-sm <?= $this->e($class) ?>" href="<?= $this->e($this->url($file, $query)) ?>"><?= $this->e($this->t($label)) ?></a>
<?php endforeach; ?>
</div>
</div>
<?php if (!empty($details)): ?>
<?= $this->partial('detail_records', ['details' => $details, 'multiple' => $multipleDetails, 'dialect' => $dialect]) ?>
<?php endif; ?>
