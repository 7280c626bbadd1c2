<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The list's export menu (Export.php) and the multiple delete (Paging.php). A selected-records
// export and the delete post the ticked rows of the selection form. Variables: exports,
// exportSelected, link, selectionForm, multiDelete, token.
$labels = ['print' => 'ExportPrint', 'html' => 'ExportHtml', 'csv' => 'ExportCsv', 'xml' => 'ExportXml',
    'excel' => 'ExportExcel', 'word' => 'ExportWord', 'pdf' => 'ExportPdf'];
?>
<?php if ($exports): ?>
<div class="btn-group varnisto-export">
<button type="button" class="btn btn-outline-secondary btn-sm dropdown-toggle" data-toggle="dropdown" aria-haspopup="true" aria-expanded="false"><?= $this->e($this->p('Export')) ?></button>
<div class="dropdown-menu">
<?php foreach ($exports as $format): ?>
<?php if ($exportSelected): ?>
<button type="submit" class="dropdown-item" form="<?= $this->e($selectionForm) ?>" formmethod="post" formaction="<?= $this->e($link(['export' => $format])) ?>" data-varnisto-export="<?= $this->e($format) ?>"><?= $this->e($this->p($labels[$format])) ?></button>
<?php else: ?>
<a class="dropdown-item" href="<?= $this->e($link(['export' => $format])) ?>" data-varnisto-export="<?= $this->e($format) ?>"><?= $this->e($this->p($labels[$format])) ?></a>
<?php endif; ?>
<?php endforeach; ?>
</div>
</div>
<?php endif; ?>
<?php if ($multiDelete): ?>
<input type="hidden" name="token" value="<?= $this->e((string)$token) ?>" form="<?= $this->e($selectionForm) ?>">
<button type="submit" class="btn btn-outline-danger btn-sm" name="multidelete" value="1" form="<?= $this->e($selectionForm) ?>" formmethod="post" formaction="<?= $this->e($link([])) ?>"><?= $this->e($this->p('DeleteSelected')) ?></button>
<?php endif; ?>
