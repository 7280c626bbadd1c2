<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The list: search box, table with sortable headers and record actions, footer aggregates,
// pagination, and the delete modal. Variables: see ListPage.
use Varnisto\Display;

$link = fn(array $changes) => $this->url($listFile, array_merge($state, $changes));
$actionLabels = ['view' => $this->p('View'), 'edit' => $this->p('Edit'), 'copy' => $this->p('Copy'),
    'delete' => $this->p('Delete')];
$hasActions = (bool)array_filter($actions);
$aggregateLabels = ['COUNT' => $this->p('Count'), 'TOTAL' => $this->p('Total'), 'AVERAGE' => $this->p('Average')];
// What every row repeats is worked out once: each record action's escaped link without a key
// and the escaped start to which a row adds its key's query, and its label.
$actionLinks = [];
foreach ($actions as $action => $file) {
    if ($file !== null) {
        $bare = $this->url($file, $action === 'copy' ? ['copy' => '1'] : []);
        $actionLinks[$action] = [$this->e($bare), $this->e($bare . ($action === 'copy' ? '&' : '?')),
            $this->e($actionLabels[$action])];
    }
}
// The modal names the record by its first shown field, else by its key.
$namedByFirst = $fields && ($fields[0]['kind'] ?? '') !== 'bool';
$details ??= [];
$highlight ??= [];
$hasActions = $hasActions || (bool)array_filter($details);
?>
<?php if (!empty($masterCard)): ?>
<?= $this->partial('master_card', $masterCard + ['dialect' => $dialect]) ?>
<?php endif; ?>
<div class="card">
<div class="card-header">
<div class="row">
<div class="col-sm-6">
<?php if ($addFile !== null): ?>
<a class="btn btn-primary btn-sm" href="<?= $this->e($addFile) ?>"><?= $this->e($this->p('Add')) ?></a>
<?php endif; ?>
</div>
<div class="col-sm-6">
<?php if ($searchable): ?>
<form method="get" action="<?= $this->e($listFile) ?>" class="varnisto-search float-sm-right" role="search">
<div class="input-group input-group-sm">
<?php if (($state['qt'] ?? '') !== ''): ?><input type="hidden" name="qt" value="<?= $this->e($state['qt']) ?>"><?php endif; ?>
<input type="search" name="q" class="form-control" value="<?= $this->e($state['q']) ?>" placeholder="<?= $this->e($this->p('Search')) ?>" aria-label="<?= $this->e($this->p('Search')) ?>">
<div class="input-group-append">
<button type="submit" class="btn btn-default btn-outline-secondary"><?= $this->e($this->p('Search')) ?></button>
<?php if ($state['q'] !== ''): ?>
<a class="btn btn-outline-secondary" href="<?= $this->e($this->url($listFile)) ?>"><?= $this->e($this->p('ShowAll')) ?></a>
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
<?php if ($hasActions): ?><th class="varnisto-actions"><span class="sr-only"><?= $this->e($this->p('Actions')) ?></span></th><?php endif; ?>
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
<?php foreach ($rows as $i => $row):
    $shown = [];
    foreach ($fields as $field) {
        $shown[] = Display::value($field, $row[$field['name']] ?? null, $dialect);
    }
?>
<tr>
<?php if ($hasActions):
    $keyQuery = $this->e(\Varnisto\Html::query($keys[$i]));
    $recordName = $namedByFirst ? (string)$shown[0] : '';
    if (trim($recordName) === '') {
        $recordName = implode(', ', $keys[$i]);
    }
?>
<td class="varnisto-actions text-nowrap">
<?php foreach ($actionLinks as $action => [$bare, $start, $label]): ?>
<?php if ($action === 'delete'): ?>
<a class="btn btn-sm btn-outline-danger" href="<?= $keyQuery === '' ? $bare : $start . $keyQuery ?>"
 data-varnisto-delete="<?= $this->e(\Varnisto\Html::json($keys[$i])) ?>"
 data-varnisto-delete-name="<?= $this->e($recordName) ?>"><?= $actionLinks['delete'][2] ?></a>
<?php else: ?>
<a class="btn btn-sm btn-outline-secondary" href="<?= $keyQuery === '' ? $bare : $start . $keyQuery ?>">
<?= $label ?></a>
<?php endif; ?>
<?php endforeach; ?>
<?php if (!empty($details[$i])): ?><?= $this->partial('detail_buttons', ['buttons' => $details[$i]]) ?><?php endif; ?>
</td>
<?php endif; ?>
<?php foreach ($shown as $n => $value): ?>
<td><?= $highlight && !empty($fields[$n]['quickSearch']) ? \Varnisto\Search::highlight($this->e($value), $highlight) : $this->e($value) ?></td>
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
<span class="varnisto-range"><?= $this->e($this->p('NoRecords')) ?></span>
<?php else: ?>
<span class="varnisto-range"><?= $this->e($this->p('RecordRange', (string)$first, (string)$last, (string)$total)) ?></span>
<?php endif; ?>
<?php if ($pageCount > 1):
    $from = max(1, $pageNumber - 2);
    $to = min($pageCount, $pageNumber + 2);
    // The list's state without its page, once; a page's link adds its number last, as url() would.
    $pageBase = $link(['page' => '']);
    $pageJoin = strpos($pageBase, '?') === false ? '?page=' : '&page=';
    $item = function (string $label, int $page, bool $enabled, bool $active = false) use ($pageBase,
        $pageJoin): string {
        $class = 'page-item' . ($active ? ' active' : '') . ($enabled ? '' : ' disabled');
        $href = $page > 1 ? $pageBase . $pageJoin . $page : $pageBase;
        return '<li class="' . $class . '"' . ($active ? ' aria-current="page"' : '') . '><a class="page-link" href="' .
            $this->e($href) . '">' . $this->e($label) . '</a></li>';
    };
?>
<nav aria-label="<?= $this->e($this->p('Pages')) ?>" class="float-right">
<ul class="pagination pagination-sm m-0">
<?= $item($this->p('First'), 1, $pageNumber > 1) ?>
<?= $item($this->p('Previous'), max(1, $pageNumber - 1), $pageNumber > 1) ?>
<?php for ($p = $from; $p <= $to; $p++): ?>
<?= $item((string)$p, $p, true, $p === $pageNumber) ?>
<?php endfor; ?>
<?= $item($this->p('Next'), min($pageCount, $pageNumber + 1), $pageNumber < $pageCount) ?>
<?= $item($this->p('Last'), $pageCount, $pageNumber < $pageCount) ?>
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
<h5 class="modal-title" id="varnisto-delete-title"><?= $this->e($this->p('Delete')) ?></h5>
<button type="button" class="close" data-dismiss="modal" aria-label="<?= $this->e($this->p('Close')) ?>"><span aria-hidden="true">&times;</span></button>
</div>
<div class="modal-body">
<?php [$askBefore, $askAfter] = array_pad(explode('{1}', $this->p('DeleteAsk'), 2), 2, ''); ?>
<p><?= $this->e($askBefore) ?><span class="varnisto-delete-name" data-varnisto-named="<?= $this->e($this->p('TheRecord')) ?>" data-varnisto-unnamed="<?= $this->e($this->p('ThisRecord')) ?>"><?= $this->e($this->p('ThisRecord')) ?></span><?= $this->e($askAfter) ?></p>
<input type="hidden" name="token" value="<?= $this->e($token ?? '') ?>">
<div class="varnisto-delete-keys"></div>
</div>
<div class="modal-footer">
<button type="button" class="btn btn-secondary" data-dismiss="modal"><?= $this->e($this->p('Cancel')) ?></button>
<button type="submit" class="btn btn-danger"><?= $this->e($this->p('Delete')) ?></button>
</div>
</form>
</div>
</div>
<?php endif; ?>
