<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The list's export menu (Export.php) and the multiple delete (Paging.php). A selected-records
// export and the delete post the ticked rows of the selection form. Variables: exports,
// exportSelected, link, selectionForm, multiDelete, token, deleteFile (the delete page, which asks
// before the multiple delete); exportDropdown (the formats in a
// drop-down, the default, or as buttons).
$labels = ['print' => 'ExportPrint', 'html' => 'ExportHtml', 'csv' => 'ExportCsv', 'xml' => 'ExportXml',
    'excel' => 'ExportExcel', 'word' => 'ExportWord', 'pdf' => 'ExportPdf'];
?>
<?php if ($exports):
    $exportDropdown ??= true;
    // In the drop-down each format is an item; without it a button of the group.
    $itemClass = $exportDropdown ? 'dropdown-item' : 'btn btn-outline-secondary btn-sm'; ?>
<div class="btn-group varnisto-export">
<?php if ($exportDropdown): ?>
<button type="button" class="btn btn-outline-secondary btn-sm dropdown-toggle" data-toggle="dropdown" aria-haspopup="true" aria-expanded="false"><?= $this->e($this->p('Export')) ?></button>
<div class="dropdown-menu">
<?php endif; ?>
<?php foreach ($exports as $format): ?>
<?php if ($exportSelected): ?>
<button type="submit" class="<?= $itemClass ?>" form="<?= $this->e($selectionForm) ?>" formmethod="post" formaction="<?= $this->e($link(['export' => $format])) ?>" data-varnisto-export="<?= $this->e($format) ?>"><?= $this->e($this->p($labels[$format])) ?></button>
<?php else: ?>
<a class="<?= $itemClass ?>" href="<?= $this->e($link(['export' => $format])) ?>" data-varnisto-export="<?= $this->e($format) ?>"><?= $this->e($this->p($labels[$format])) ?></a>
<?php endif; ?>
<?php endforeach; ?>
<?php if ($exportDropdown): ?>
</div>
<?php endif; ?>
</div>
<?php endif; ?>
<?php if ($multiDelete): ?>
<input type="hidden" name="token" value="<?= $this->e((string)$token) ?>" form="<?= $this->e($selectionForm) ?>">
<button type="submit" class="btn btn-outline-danger btn-sm" name="multidelete" value="1" form="<?= $this->e($selectionForm) ?>" formmethod="post" formaction="<?= $this->e($deleteFile ?? $link([])) ?>"><?= $this->e($this->p('DeleteSelected')) ?></button>
<?php endif; ?>
