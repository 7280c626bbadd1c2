<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// A multi-page form: the fields of page 0 above the pages, then one tab, pill or accordion
// panel per page, captioned by the page labels. js/varnisto.js opens the page of the first
// refused field. Variables: pages (type, labels), controls.
$byPage = \Varnisto\Paging::controlsByPage($controls, count($pages['labels']));
$accordion = $pages['type'] === 'Accordion';
$first = 1;
?>
<?= $this->partial('form_controls', ['controls' => $byPage[0]]) ?>
<div class="varnisto-form-pages" id="varnisto-form-pages">
<?php if ($accordion): ?>
<?php foreach ($pages['labels'] as $page => $label): ?>
<div class="card mb-1">
<div class="card-header p-1"><button type="button" class="btn btn-link" data-toggle="collapse" data-target="#varnisto-page-<?= (int)$page ?>" data-varnisto-page-tab="varnisto-page-<?= (int)$page ?>" aria-expanded="<?= $page === $first ? 'true' : 'false' ?>"><?= $this->e($label) ?></button></div>
<div id="varnisto-page-<?= (int)$page ?>" class="collapse varnisto-form-page<?= $page === $first ? ' show' : '' ?>" data-parent="#varnisto-form-pages"><div class="card-body">
<?= $this->partial('form_controls', ['controls' => $byPage[$page]]) ?>
</div></div>
</div>
<?php endforeach; ?>
<?php else: ?>
<ul class="nav <?= $pages['type'] === 'Pills' ? 'nav-pills' : 'nav-tabs' ?> mb-3" role="tablist">
<?php foreach ($pages['labels'] as $page => $label): ?>
<li class="nav-item"><a class="nav-link<?= $page === $first ? ' active' : '' ?>" id="varnisto-page-<?= (int)$page ?>-tab" data-toggle="<?= $pages['type'] === 'Pills' ? 'pill' : 'tab' ?>" href="#varnisto-page-<?= (int)$page ?>" role="tab" data-varnisto-page-tab="varnisto-page-<?= (int)$page ?>" aria-controls="varnisto-page-<?= (int)$page ?>" aria-selected="<?= $page === $first ? 'true' : 'false' ?>"><?= $this->e($label) ?></a></li>
<?php endforeach; ?>
</ul>
<div class="tab-content">
<?php foreach ($pages['labels'] as $page => $label): ?>
<div class="tab-pane fade varnisto-form-page<?= $page === $first ? ' show active' : '' ?>" id="varnisto-page-<?= (int)$page ?>" role="tabpanel" aria-labelledby="varnisto-page-<?= (int)$page ?>-tab">
<?= $this->partial('form_controls', ['controls' => $byPage[$page]]) ?>
</div>
<?php endforeach; ?>
</div>
<?php endif; ?>
</div>
