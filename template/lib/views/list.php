<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The list: search box, table with sortable headers and record actions, footer aggregates,
// pagination, and the delete modal. Variables: see ListPage.
use Varnisto\Display;

$link = fn(array $changes) => $this->url($listFile, array_merge($state, $changes));
$actionLabels = ['view' => $this->p('View'), 'edit' => $this->p('Edit'), 'copy' => $this->p('Copy'),
    'delete' => $this->p('Delete')];
$hasActions = (bool)array_filter($actions);
// What every row repeats is worked out once: each record action's escaped link without a key
// and the escaped start to which a row adds its key's query, and its label.
// The view and edit links carry the list's query where those pages show the previous and
// next record (recordState).
$recordState ??= [];
// The modal names the record by its first shown field, else by its key.
$namedByFirst = $fields && ($fields[0]['kind'] ?? '') !== 'bool';
$details ??= [];
$sorted ??= [];
$sortLinks ??= [];
$highlight ??= [];
$rowNumbers ??= false;
$updateFile ??= null;
$extraColumns = ($rowNumbers ? 1 : 0) + ($updateFile !== null ? 1 : 0);
$inline ??= null;
$inlineLinks ??= [];
$modalLinks ??= [];
$modal = fn(string $kind) => !empty($modalLinks[$kind]) ? ' data-varnisto-modal="' . $kind . '"' : '';
// The layout options (Paging.php): records per row as cards, the actions' column on the left or
// the right, the actions drawn as links, or gathered in a drop-down.
$layout = ($layout ?? []) + ['columns' => 0, 'linksOnLeft' => true, 'linkButton' => false, 'dropdown' => false];
// An inline row: the form view's controls in the cells of the list's fields, Save and Cancel.
$inlineRow = function () use ($inline, $fields, $hasActions, &$extraColumns, $link, $layout): string {
    $cells = $extraColumns ? '<td colspan="' . $extraColumns . '"></td>' : '';
    $buttons = '<button type="submit" class="btn btn-sm btn-primary">' . $this->e($this->p('Save')) . '</button> ' .
        '<a class="btn btn-sm btn-outline-secondary" href="' . $this->e($link(['inline' => ''])) . '">' .
        $this->e($this->p('Cancel')) . '</a>';
    $actionCell = '<td class="varnisto-actions text-nowrap">' . $buttons . '</td>';
    $cells .= $hasActions && $layout['linksOnLeft'] ? $actionCell : '';
    foreach ($fields as $field) {
        $control = $inline['controls'][$field['name']] ?? null;
        $cells .= '<td>' . ($control !== null ? (string)$control : '') . '</td>';
    }
    return '<tr class="varnisto-inline-row table-active">' . $cells .
        ($hasActions && $layout['linksOnLeft'] ? '' : ($hasActions ? $actionCell : '<td>' . $buttons . '</td>')) . '</tr>';
};
$userActions ??= null;
$hasActions = $hasActions || (bool)array_filter($details) || (bool)array_filter($userActions['actions'] ?? []);
// The Administrator's actions on a user of the user table (UserListActions.php): one post each.
$userButtons = function (int $i) use ($userActions): string {
    if (empty($userActions['actions'][$i]) || ($userActions['names'][$i] ?? '') === '') {
        return '';
    }
    $html = '<form method="post" class="d-inline varnisto-user-actions">' .
        '<input type="hidden" name="token" value="' . $this->e($userActions['token']) . '">' .
        '<input type="hidden" name="u" value="' . $this->e($userActions['names'][$i]) . '">';
    foreach ($userActions['actions'][$i] as $action => $caption) {
        $html .= '<button type="submit" class="btn btn-sm btn-outline-warning" name="useraction" value="' .
            $this->e($action) . '">' . $this->e($this->t($caption)) . '</button>' . "\n";
    }
    return $html . '</form>' . "\n";
};
// The paging module's options (Paging.php) and the export menu (Export.php).
$paging ??= ['sortType' => 1, 'sizes' => [], 'size' => 0, 'top' => false, 'bottom' => true, 'items' => null,
    'multiDelete' => false];
$exports ??= [];
$exportSelected ??= false;
$selectionForm = $updateFile !== null ? 'varnisto-multi-update' : 'varnisto-selection';
$selecting = $updateFile === null && ($paging['multiDelete'] || $exportSelected);
$extraColumns += $selecting ? 1 : 0;
$asCards = $layout['columns'] > 0 && $inline === null;
$buttonClass = fn(string $outline) => $layout['dropdown'] ? 'dropdown-item' : 'btn btn-sm ' .
    ($layout['linkButton'] ? 'btn-link' . ($outline === 'btn-outline-danger' ? ' text-danger' : '') : $outline);
// What every row's record actions repeat is worked out once: each action's escaped link without
// a key, the escaped start to which a row adds its key's query, and the markup before and after
// the link. The view and edit links carry the list's query where those pages show the previous
// and next record (recordState). The delete is asked in the list's modal when the object deletes
// inline, else on the delete page.
$actionLinks = [];
foreach ($actions as $action => $file) {
    if ($file === null) {
        continue;
    }
    $bare = $this->url($file, ($action === 'copy' ? ['copy' => '1'] : []) + ($recordState[$action] ?? []));
    $label = $this->e($actionLabels[$action]);
    $inlineEdit = ($action === 'edit' || $action === 'copy') && !empty($inlineLinks[$action]);
    if ($action === 'delete') {
        [$open, $close] = ['<a class="' . $buttonClass('btn-outline-danger') . '" href="', '>' . $label . '</a>' . "\n"];
    } elseif ($inlineEdit) {
        [$open, $close] = ['<a class="' . $buttonClass('btn-outline-secondary') . ' varnisto-inline-' . $action .
            '" href="', '">' . "\n" . $label . '</a>' . "\n"];
    } else {
        [$open, $close] = ['<a class="' . $buttonClass('btn-outline-secondary') . '" href="',
            '"' . $modal($action) . '>' . "\n" . $label . '</a>' . "\n"];
    }
    // A row's action is its head, its key's query and its tail; without a key the bare link.
    $actionLinks[$action] = ['bare' => $this->e($bare),
        'head' => $open . $this->e($bare . (strpos($bare, '?') === false ? '?' : '&')),
        'tail' => ($action === 'delete' ? '"' : '') . $close, 'open' => $open, 'close' => $close,
        'inlineEdit' => $inlineEdit, 'inlineAsk' => $action === 'delete' && !empty($inlineLinks['delete'])];
    $actionLinks[$action]['bareHtml'] = $open . $actionLinks[$action]['bare'] . $actionLinks[$action]['tail'];
}
// A key of one part whose name and value need no encoding (a number, most often) is its own
// query, as Html::query() and e() would give it, and its JSON too, as Html::json() and e() would.
$plainKeyName = count($keys[0] ?? []) === 1 && preg_match('/^[A-Za-z0-9_.~-]+$/', (string)array_key_first($keys[0]))
    ? (string)array_key_first($keys[0]) : null;
$plainKeyJson = '{&quot;' . $plainKeyName . '&quot;:&quot;';
// Unless a row is edited in place, a row's actions are the same texts around its key's query,
// with the JSON and the name of the record after the delete that the modal asks: the texts
// between the queries, and those around the JSON and the name, worked out once.
$keyedActions = null;
if (!array_filter(array_column($actionLinks, 'inlineEdit'))) {
    $between = [''];
    $asked = null;
    foreach ($actionLinks as $parts) {
        if ($asked !== null) {
            $between = null;
            break;
        }
        $between[count($between) - 1] .= $parts['head'];
        $between[] = $parts['inlineAsk'] ? '' : $parts['tail'];
        $asked = $parts['inlineAsk'] ? $parts['close'] : null;
    }
    $keyedActions = $between !== null ? ['between' => $between, 'asked' => $asked] : null;
}
// A row's record actions, as buttons, links or the items of a drop-down. The modal names the
// record by its first shown field, else by its key.
$rowActions = function (int $i, array $shown) use ($actionLinks, $link, $keys, $namedByFirst, $details, $layout,
    $userButtons, $userActions, $plainKeyName, $plainKeyJson, $keyedActions): string {
    $key = $keys[$i];
    $value = $plainKeyName !== null ? $key[$plainKeyName] ?? null : null;
    $plain = is_string($value) && ctype_digit($value) && count($key) === 1;
    $keyQuery = $plain ? $plainKeyName . '=' . $value : $this->e(\Varnisto\Html::query($key));
    $html = '';
    if ($keyedActions !== null && $keyQuery !== '') {
        $html = implode($keyQuery, $keyedActions['between']);
        if ($keyedActions['asked'] !== null) {
            $name = $namedByFirst ? (string)$shown[0] : '';
            $html .= '" data-varnisto-delete="' . ($plain ? $plainKeyJson . $value . '&quot;}'
                : $this->e(\Varnisto\Html::json($key))) . '" data-varnisto-delete-name="' .
                $this->e(trim($name) === '' ? implode(', ', $key) : $name) . '"' . $keyedActions['asked'];
        }
    }
    foreach ($keyedActions !== null && $keyQuery !== '' ? [] : $actionLinks as $action => $parts) {
        if ($parts['inlineEdit']) {
            $html .= $parts['open'] . $this->e($link(['inline' => $action] + $key)) . $parts['close'];
        } elseif ($parts['inlineAsk']) {
            $name = $namedByFirst ? (string)$shown[0] : '';
            $html .= ($keyQuery === '' ? $parts['open'] . $parts['bare'] : $parts['head'] . $keyQuery) .
                '" data-varnisto-delete="' . ($plain ? $plainKeyJson . $value . '&quot;}'
                    : $this->e(\Varnisto\Html::json($key))) .
                '" data-varnisto-delete-name="' . $this->e(trim($name) === '' ? implode(', ', $key) : $name) . '"' .
                $parts['close'];
        } else {
            $html .= $keyQuery === '' ? $parts['bareHtml'] : $parts['head'] . $keyQuery . $parts['tail'];
        }
    }
    if ($layout['dropdown'] && $html !== '') {
        $html = '<div class="btn-group varnisto-actions-menu"><button type="button" class="btn btn-sm ' .
            'btn-outline-secondary dropdown-toggle" data-toggle="dropdown" aria-haspopup="true" aria-expanded="false">' .
            $this->e($this->p('Actions')) . '</button><div class="dropdown-menu">' . $html . '</div></div>' . "\n";
    }
    if (!empty($details[$i])) {
        $html .= (string)$this->partial('detail_buttons', ['buttons' => $details[$i]]);
    }
    return $userActions !== null ? $html . $userButtons($i) : $html;
};
$selectBox = fn(int $i) => '<input type="checkbox" name="r[]" form="' . $selectionForm . '" value="' .
    $this->e(\Varnisto\Html::query($keys[$i])) . '" aria-label="' . $this->e($this->t('Select')) . '">';
// A field shown as its own text or number skips the display rules, worked out once a field; a
// text or an integer of a field that shows it as it is goes without the call.
$names = array_map(static fn(array $field) => $field['name'], $fields);
[$simple, $ownText] = Display::simpleAndOwnText($fields);
$shownValues = function (array $row) use ($fields, $names, $dialect, $simple, $ownText): array {
    $shown = [];
    foreach ($names as $n => $name) {
        $value = $row[$name] ?? null;
        if ($ownText[$n] && (is_string($value) || is_int($value))) {
            $shown[] = (string)$value;
        } else {
            $shown[] = $simple[$n] !== null ? ($simple[$n])($value) : Display::value($fields[$n], $value, $dialect, $row);
        }
    }
    return $shown;
};
$cell = fn(int $n, $value) => $highlight && !empty($fields[$n]['quickSearch'])
    ? \Varnisto\Search::highlight($this->e($value), $highlight) : $this->e($value);
// A row's cells, one a line. Where every field's shown value is a text, the row's texts are
// escaped together (escaping goes character by character, and the joining NUL is a character of
// its own), then cut into cells again.
$textsOnly = !in_array(null, $simple, true);
$cells = function (array $shown) use ($cell, $highlight, $textsOnly): string {
    if ($textsOnly && !$highlight && $shown) {
        $texts = implode("\0", $shown);
        if (substr_count($texts, "\0") === count($shown) - 1) {
            return '<td>' . str_replace("\0", "</td>\n<td>", htmlspecialchars($texts, \Varnisto\Html::ESCAPING, 'UTF-8')) .
                "</td>\n";
        }
    }
    $html = '';
    foreach ($shown as $n => $value) {
        $html .= '<td>' . ($highlight ? $cell($n, $value) : \Varnisto\Html::e($value)) . "</td>\n";
    }
    return $html;
};
// A header's sort link: the list's link with the sort asked for, written once with marks in place
// of the sort and its direction (each mark found once in it), then with the header's own.
$sortMarks = ['sort' => "\x01", 'dir' => "\x02", 'page' => ''];
$sortPattern = $sortLinks ? $this->e($link($sortMarks)) : '';
$sortPattern = substr_count($sortPattern, '%01') === 1 && substr_count($sortPattern, '%02') === 1 ? $sortPattern : null;
$sortHref = function (array $sort) use ($link, $sortPattern): string {
    if ($sortPattern !== null && is_string($sort['sort'] ?? null) && is_string($sort['dir'] ?? null)
        && $sort['sort'] !== '' && $sort['dir'] !== '' && count($sort) === 2) {
        return strtr($sortPattern, ['%01' => rawurlencode($sort['sort']), '%02' => rawurlencode($sort['dir'])]);
    }
    return $this->e($link($sort + ['page' => '']));
};
$lastCell = count($fields) - 1;
// Most lists' rows hold plain texts and either no actions or the actions around a one-part key of
// digits: such a row is written in place by the loop below, with the texts worked out once here.
$plainRows = (!$hasActions || ($plainKeyName !== null && $keyedActions !== null)) && $textsOnly
    && !$highlight && $updateFile === null && !$selecting && !$rowNumbers && !$layout['dropdown']
    && !array_filter($details) && $userActions === null && $fields;
if ($plainRows && $hasActions) {
    $actionCellOpen = '<td class="varnisto-actions text-nowrap">' . "\n";
    $plainBetween = $keyedActions['between'];
    for ($n = count($plainBetween) - 2; $n >= 0; --$n) {
        $plainBetween[$n] .= $plainKeyName . '=';
    }
    $askedOpen = '" data-varnisto-delete="' . $plainKeyJson;
    $askedMiddle = '&quot;}" data-varnisto-delete-name="';
    $askedClose = '"' . $keyedActions['asked'];
}
?>
<?php if (!empty($masterCard)): ?>
<?php $this->display('master_card', $masterCard + ['dialect' => $dialect]) ?>
<?php endif; ?>
<?php if (!empty($searchPanel)): ?>
<?php $this->display('search_panel', $searchPanel + ['listFile' => $listFile, 'modalSearch' => !empty($modalSearch)]) ?>
<?php endif; ?>
<?php if ($updateFile !== null): ?>
<form id="varnisto-multi-update" method="post" action="<?= $this->e($updateFile) ?>"></form>
<?php endif; ?>
<?php if ($selecting): ?>
<form id="varnisto-selection" method="post" action="<?= $this->e($link([])) ?>"></form>
<?php endif; ?>
<div class="card">
<div class="card-header">
<div class="row">
<div class="col-sm-6">
<?php if ($addFile !== null): ?>
<a class="btn btn-primary btn-sm" href="<?= $this->e(!empty($inlineLinks['add']) ? $link(['inline' => 'add']) : $addFile) ?>"<?= empty($inlineLinks['add']) ? $modal('add') : '' ?>><?= $this->e($this->p('Add')) ?></a>
<?php endif; ?>
<?php if (!empty($gridLinks['add'])): ?>
<a class="btn btn-outline-secondary btn-sm" href="<?= $this->e($link(['grid' => 'add'])) ?>"><?= $this->e($this->t('Grid Add')) ?></a>
<?php endif; ?>
<?php if (!empty($gridLinks['edit']) && $rows): ?>
<a class="btn btn-outline-secondary btn-sm" href="<?= $this->e($link(['grid' => 'edit'])) ?>"><?= $this->e($this->t('Grid Edit')) ?></a>
<?php endif; ?>
<?php if (!empty($importFile)): ?>
<a class="btn btn-outline-secondary btn-sm" href="<?= $this->e($importFile) ?>"><?= $this->e($this->t('Import')) ?></a>
<?php endif; ?>
<?php if ($updateFile !== null && $rows): ?>
<button type="submit" form="varnisto-multi-update" class="btn btn-outline-secondary btn-sm"><?= $this->e($this->t('Update selected')) ?></button>
<?php endif; ?>
<?php if (!empty($searchFile) && empty($searchPanel)): ?>
<a class="btn btn-outline-secondary btn-sm" href="<?= $this->e($searchFile) ?>"<?= !empty($modalSearch) ? ' data-varnisto-modal="search"' : '' ?>><?= $this->e($this->t('Advanced search')) ?></a>
<?php endif; ?>
<?php if (!empty($emailExport)): ?>
<a class="btn btn-outline-secondary btn-sm" href="<?= $this->e($emailExport['action']) ?>" data-varnisto-email><?= $this->e($this->p('EmailExport')) ?></a>
<?php endif; ?>
<?php if ($exports || ($paging['multiDelete'] && $rows)) $this->display('list_tools', ['exports' => $exports, 'exportSelected' => $exportSelected, 'link' => $link,
    'exportDropdown' => !empty($exportDropdown),
    'selectionForm' => $selectionForm, 'multiDelete' => $paging['multiDelete'] && $rows,
    'token' => $selectionToken ?? '', 'deleteFile' => $actions['delete'] ?? null]) ?>
</div>
<div class="col-sm-6">
<?php if ($searchable): ?>
<form method="get" action="<?= $this->e($listFile) ?>" class="varnisto-search float-sm-right" role="search">
<div class="input-group input-group-sm">
<?php if (!empty($searchTypeKey)): ?>
<div class="input-group-prepend">
<select name="qt" class="custom-select custom-select-sm varnisto-search-type" aria-label="<?= $this->e($this->t('Search type')) ?>">
<?php foreach (['OR' => 'Any word', 'AND' => 'All words', 'EXACT' => 'Exact phrase'] as $typeKey => $typeLabel): ?>
<option value="<?= $typeKey ?>"<?= $typeKey === $searchTypeKey ? ' selected' : '' ?>><?= $this->e($this->t($typeLabel)) ?></option>
<?php endforeach; ?>
</select>
</div>
<?php elseif (($state['qt'] ?? '') !== ''): ?><input type="hidden" name="qt" value="<?= $this->e($state['qt']) ?>"><?php endif; ?>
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
<?php if ($paging['top'] && $pageCount > 1): ?>
<div class="card-header clearfix varnisto-pager-top"><?php $this->display('pager', ['paging' => ['sizes' => []] + $paging, 'link' => $link, 'pageNumber' => $pageNumber, 'pageCount' => $pageCount, 'listFile' => $listFile, 'state' => $state]) ?></div>
<?php endif; ?>
<?php if ($asCards):
    $width = max(1, intdiv(12, min(12, (int)$layout['columns'])));
?>
<div class="card-body varnisto-cards">
<div class="row">
<?php foreach ($rows as $i => $row): $shown = $shownValues($row); ?>
<div class="col-md-<?= $width ?> mb-3">
<div class="card h-100 varnisto-record-card">
<div class="card-body p-0">
<table class="table table-sm mb-0">
<tbody>
<?php foreach ($shown as $n => $value): ?>
<tr><th scope="row" class="w-25"><?= $this->e($fields[$n]['caption']) ?></th><td><?= $cell($n, $value) ?></td></tr>
<?php endforeach; ?>
</tbody>
</table>
</div>
<?php if ($hasActions || $updateFile !== null || $selecting): ?>
<div class="card-footer varnisto-actions">
<?php if ($updateFile !== null || $selecting): ?><span class="varnisto-select mr-2"><?= $selectBox($i) ?></span><?php endif; ?>
<?= $rowActions($i, $shown) ?>
</div>
<?php endif; ?>
</div>
</div>
<?php endforeach; ?>
</div>
</div>
<?php else: ?>
<div class="card-body table-responsive p-0">
<?php if ($inline !== null): ?>
<form method="post" action="<?= $this->e($inline['action']) ?>" class="varnisto-inline" novalidate>
<?php foreach ($inline['hidden'] as $name => $value): ?>
<input type="hidden" name="<?= $this->e($name) ?>" value="<?= $this->e($value) ?>">
<?php endforeach; ?>
<?php endif; ?>
<table class="table table-sm table-striped table-hover varnisto-list">
<thead>
<tr>
<?php if ($updateFile !== null || $selecting): ?><th class="varnisto-select"><span class="sr-only"><?= $this->e($this->t('Select')) ?></span></th><?php endif; ?>
<?php if ($rowNumbers): ?><th class="varnisto-row-number">#</th><?php endif; ?>
<?php $actionsHeader = '<th class="varnisto-actions"><span class="sr-only">' . $this->e($this->p('Actions')) . '</span></th>'; ?>
<?php if ($hasActions && $layout['linksOnLeft']): ?><?= $actionsHeader ?><?php endif; ?>
<?php foreach ($fields as $field): ?>
<?php if (isset($sortLinks[$field['name']])):
    $direction = $sorted[$field['name']] ?? null;
?>
<th<?= $direction !== null ? ' aria-sort="' . ($direction === 'ASC' ? 'ascending' : 'descending') . '"' : '' ?>>
<a href="<?= $sortHref($sortLinks[$field['name']]) ?>">
<?= $this->e($field['caption']) ?></a><?php if ($direction !== null): ?>
<span class="varnisto-sort"><?= $direction === 'ASC' ? '&#9650;' : '&#9660;' ?></span><?php endif; ?>
</th>
<?php else: ?>
<th><?= $this->e($field['caption']) ?></th>
<?php endif; ?>
<?php endforeach; ?>
<?php if ($hasActions && !$layout['linksOnLeft']): ?><?= $actionsHeader ?><?php endif; ?>
</tr>
</thead>
<tbody>
<?php if ($inline !== null && $inline['index'] < 0): ?>
<?= $inlineRow() ?>
<?php endif; ?>
<?php foreach ($rows as $i => $row):
    if ($inline !== null && $inline['index'] === $i) {
        echo $inlineRow();
        continue;
    }
    if ($plainRows) {
        // The common row in place, as the functions above would write it (see $plainRows).
        $shown = $shownValues($row);
        $value = $hasActions ? $keys[$i][$plainKeyName] : '0';
        $texts = implode("\0", $shown);
        if (ctype_digit($value) && substr_count($texts, "\0") === $lastCell) {
            $actionCell = '';
            if ($hasActions) {
                $actionCell = $actionCellOpen . implode($value, $plainBetween);
                if ($keyedActions['asked'] !== null) {
                    $name = $namedByFirst ? $shown[0] : '';
                    $actionCell .= $askedOpen . $value . $askedMiddle .
                        htmlspecialchars(trim($name) === '' ? $value : $name, \Varnisto\Html::ESCAPING, 'UTF-8') . $askedClose;
                }
                $actionCell .= "</td>\n";
            }
            $cellsHtml = '<td>' . str_replace("\0", "</td>\n<td>", htmlspecialchars($texts, \Varnisto\Html::ESCAPING, 'UTF-8')) .
                "</td>\n";
            echo "<tr>\n", $layout['linksOnLeft'] ? $actionCell . $cellsHtml : $cellsHtml . $actionCell, "</tr>\n";
            continue;
        }
    }
    $shown = $shownValues($row);
    $actionCell = $hasActions ? '<td class="varnisto-actions text-nowrap">' . "\n" . $rowActions($i, $shown) . '</td>' . "\n" : '';
    // The row in one piece: its selection box, its number, the actions on their side and the cells.
    echo "<tr>\n", $updateFile !== null || $selecting ? '<td class="varnisto-select">' . $selectBox($i) . '</td>' : '',
        $rowNumbers ? '<td class="varnisto-row-number">' . $this->e((string)($first + $i)) . '</td>' : '',
        $layout['linksOnLeft'] ? $actionCell . $cells($shown) : $cells($shown) . $actionCell, "</tr>\n";
endforeach; ?>
</tbody>
<?php if ($totals):
    $aggregateLabels = ['COUNT' => $this->p('Count'), 'TOTAL' => $this->p('Total'), 'AVERAGE' => $this->p('Average')]; ?>
<tfoot>
<tr>
<?php if ($extraColumns): ?><td colspan="<?= $extraColumns ?>"></td><?php endif; ?>
<?php if ($hasActions && $layout['linksOnLeft']): ?><td></td><?php endif; ?>
<?php foreach ($fields as $field): ?>
<td><?php if (array_key_exists($field['name'], $totals)):
    $value = $totals[$field['name']];
    if ($field['aggregate'] === 'AVERAGE' && is_numeric($value)) {
        $value = round((float)$value, 2);
    }
    $shownTotal = is_float($value) ? Display::number($value) : $value;
    $text = $aggregateLabels[$field['aggregate']] . ': ' . $shownTotal;
?><span class="varnisto-aggregate"><?= $this->e($text) ?></span><?php endif; ?></td>
<?php endforeach; ?>
<?php if ($hasActions && !$layout['linksOnLeft']): ?><td></td><?php endif; ?>
</tr>
</tfoot>
<?php endif; ?>
</table>
<?php if ($inline !== null): ?>
</form>
<?php endif; ?>
</div>
<?php endif; ?>
<div class="card-footer clearfix">
<?php if ($total === 0): ?>
<span class="varnisto-range"><?= $this->e($this->p('NoRecords')) ?></span>
<?php else: ?>
<span class="varnisto-range"><?= $this->e($this->p('RecordRange', (string)$first, (string)$last, (string)$total)) ?></span>
<?php endif; ?>
<?php if ($paging['bottom'] || $paging['sizes']): ?>
<?php $this->display('pager', ['paging' => $paging + ['bottomOnly' => !$paging['bottom']], 'link' => $link, 'pageNumber' => $pageNumber, 'pageCount' => $pageCount, 'listFile' => $listFile, 'state' => $state]) ?>
<?php endif; ?>
</div>
</div>
<?php if (($actions['delete'] ?? null) && !empty($inlineLinks['delete'])): ?>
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
<?php if (!empty($emailExport)): ?>
<?php $this->display('email_export', ['modal' => true, 'action' => $emailExport['action'], 'token' => $emailExport['token'] ?? '', 'values' => ['recipient' => '', 'subject' => $caption, 'message' => '']]) ?>
<?php endif; ?>
