<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The list: search box, table with sortable headers and record actions, footer aggregates,
// pagination, and the delete modal. Variables: see ListPage.
use Varnisto\Display;

$link = fn(array $changes) => $this->url($listFile, array_merge($state, $changes));
$actionLabels = ['view' => 'View', 'edit' => 'Edit', 'copy' => 'Copy', 'delete' => 'Delete'];
$hasActions = (bool)array_filter($actions);
$aggregateLabels = ['COUNT' => 'Count', 'TOTAL' => 'Total', 'AVERAGE' => 'Average'];
?>
<div class="card">
<div class="card-header">
<div class="row">
<div class="col-sm-6">
<?php if ($addFile !== null): ?>
<a class="btn btn-primary btn-sm" href="<?= $this->e($addFile) ?>">Add</a>
<?php endif; ?>
</div>
<div class="col-sm-6">
<?php if ($searchable): ?>
<form method="get" action="<?= $this->e($listFile) ?>" class="varnisto-search float-sm-right" role="search">
<div class="input-group input-group-sm">
<input type="search" name="q" class="form-control" value="<?= $this->e($state['q']) ?>" placeholder="Search" aria-label="Search">
<div class="input-group-append">
<button type="submit" class="btn btn-default btn-outline-secondary">Search</button>
<?php if ($state['q'] !== ''): ?>
<a class="btn btn-outline-secondary" href="<?= $this->e($this->url($listFile)) ?>">Show all</a>
<?php endif; ?>
</div>
</div>
</form>
<?php endif; ?>
</div>
</div>
</div>
<div class="card-body table-responsive p-0">
<table class="table table-sm table-striped table-hover varnisto-list">
<thead>
<tr>
<?php if ($hasActions): ?><th class="varnisto-actions"><span class="sr-only">Actions</span></th><?php endif; ?>
<?php foreach ($fields as $field): ?>
<?php if (!empty($field['sortable'])):
    $current = $sortField !== null && $sortField['name'] === $field['name'];
    $nextDirection = ($current && $direction === 'ASC') ? 'DESC' : 'ASC';
?>
<th<?= $current ? ' aria-sort="' . ($direction === 'ASC' ? 'ascending' : 'descending') . '"' : '' ?>>
<a href="<?= $this->e($link(['sort' => $field['param'], 'dir' => $nextDirection, 'page' => ''])) ?>">
<?= $this->e($field['caption']) ?></a><?php if ($current): ?>
<span class="varnisto-sort"><?= $direction === 'ASC' ? '&#9650;' : '&#9660;' ?></span><?php endif; ?>
</th>
<?php else: ?>
<th><?= $this->e($field['caption']) ?></th>
<?php endif; ?>
<?php endforeach; ?>
</tr>
</thead>
<tbody>
<?php foreach ($rows as $i => $row): ?>
<tr>
<?php if ($hasActions): ?>
<td class="varnisto-actions text-nowrap">
<?php foreach ($actions as $action => $file): ?>
<?php if ($file === null) { continue; } ?>
<?php if ($action === 'delete'): ?>
<?php
    // The modal names the record by its first shown field, else by its key.
    $recordName = '';
    if ($fields && ($fields[0]['kind'] ?? '') !== 'bool') {
        $recordName = (string)Display::value($fields[0], $row[$fields[0]['name']] ?? null, $dialect);
    }
    if (trim($recordName) === '') {
        $recordName = implode(', ', $keys[$i]);
    }
?>
<a class="btn btn-sm btn-outline-danger" href="<?= $this->e($this->url($file, $keys[$i])) ?>"
 data-varnisto-delete="<?= $this->e(\Varnisto\Html::json($keys[$i])) ?>"
 data-varnisto-delete-name="<?= $this->e($recordName) ?>">Delete</a>
<?php else: ?>
<?php $query = ($action === 'copy' ? ['copy' => '1'] : []) + $keys[$i]; ?>
<a class="btn btn-sm btn-outline-secondary" href="<?= $this->e($this->url($file, $query)) ?>">
<?= $this->e($actionLabels[$action]) ?></a>
<?php endif; ?>
<?php endforeach; ?>
</td>
<?php endif; ?>
<?php foreach ($fields as $field): ?>
<td><?= $this->e(Display::value($field, $row[$field['name']] ?? null, $dialect)) ?></td>
<?php endforeach; ?>
</tr>
<?php endforeach; ?>
</tbody>
<?php if ($totals): ?>
<tfoot>
<tr>
<?php if ($hasActions): ?><td></td><?php endif; ?>
<?php foreach ($fields as $field): ?>
<td><?php if (array_key_exists($field['name'], $totals)):
    $value = $totals[$field['name']];
    if ($field['aggregate'] === 'AVERAGE' && is_numeric($value)) {
        $value = round((float)$value, 2);
    }
    $shown = is_float($value) ? Display::number($value) : $value;
    $text = $aggregateLabels[$field['aggregate']] . ': ' . $shown;
?><span class="varnisto-aggregate"><?= $this->e($text) ?></span><?php endif; ?></td>
<?php endforeach; ?>
</tr>
</tfoot>
<?php endif; ?>
</table>
</div>
<div class="card-footer clearfix">
<?php if ($total === 0): ?>
<span class="varnisto-range">No records found.</span>
<?php else: ?>
<span class="varnisto-range">Records <?= $this->e($first) ?> to <?= $this->e($last) ?> of <?= $this->e($total) ?></span>
<?php endif; ?>
<?php if ($pageCount > 1):
    $from = max(1, $pageNumber - 2);
    $to = min($pageCount, $pageNumber + 2);
    $item = function (string $label, int $page, bool $enabled, bool $active = false) use ($link): string {
        $class = 'page-item' . ($active ? ' active' : '') . ($enabled ? '' : ' disabled');
        $href = $link(['page' => $page > 1 ? (string)$page : '']);
        return '<li class="' . $class . '"' . ($active ? ' aria-current="page"' : '') . '><a class="page-link" href="' .
            $this->e($href) . '">' . $this->e($label) . '</a></li>';
    };
?>
<nav aria-label="Pages" class="float-right">
<ul class="pagination pagination-sm m-0">
<?= $item('First', 1, $pageNumber > 1) ?>
<?= $item('Previous', max(1, $pageNumber - 1), $pageNumber > 1) ?>
<?php for ($p = $from; $p <= $to; $p++): ?>
<?= $item((string)$p, $p, true, $p === $pageNumber) ?>
<?php endfor; ?>
<?= $item('Next', min($pageCount, $pageNumber + 1), $pageNumber < $pageCount) ?>
<?= $item('Last', $pageCount, $pageNumber < $pageCount) ?>
</ul>
</nav>
<?php endif; ?>
</div>
</div>
<?php if ($actions['delete'] ?? null): ?>
<div class="modal fade" id="varnisto-delete-modal" tabindex="-1" role="dialog" aria-labelledby="varnisto-delete-title" aria-hidden="true">
<div class="modal-dialog" role="document">
<form class="modal-content" method="post" action="<?= $this->e($actions['delete']) ?>">
<div class="modal-header">
<h5 class="modal-title" id="varnisto-delete-title">Delete</h5>
<button type="button" class="close" data-dismiss="modal" aria-label="Close"><span aria-hidden="true">&times;</span></button>
</div>
<div class="modal-body">
<p>Do you want to delete <span class="varnisto-delete-name">this record</span>?</p>
<input type="hidden" name="token" value="<?= $this->e($token ?? '') ?>">
<div class="varnisto-delete-keys"></div>
</div>
<div class="modal-footer">
<button type="button" class="btn btn-secondary" data-dismiss="modal">Cancel</button>
<button type="submit" class="btn btn-danger">Delete</button>
</div>
</form>
</div>
</div>
<?php endif; ?>
