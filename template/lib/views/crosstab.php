<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// A crosstab report (Pages/CrosstabPage.php): the year choice, then one row per row heading
// values with a cell per column and value line, the row sums, subtotals, page and grand
// summaries; the pagination. Variables: crosstab, columns, lines, lookups, headingRow, years,
// year, reportFile, state, searchPanel, paging, pageNumber, pageCount.
use Varnisto\DrilldownLinks;

$link = fn(array $changes) => $this->url($reportFile, array_filter(array_merge($state, $changes), 'strlen'));
$headings = $crosstab->rowHeadings()->levels();
$values = $crosstab->values();
$column = $crosstab->column();
// The phrase ids of the summary types ("SUM" gives "ReportSum").
$summaryPhrase = static fn(string $summary) => 'Report' . ucfirst(strtolower($summary));
$showRowSums = $crosstab->showsRowSums();
$lineCount = max(1, count($values));
// A column value is a field value only when the column has no interval.
$columnField = $column !== null && $column['code'] === '' ? (string)$column['field']['name'] : null;
$cellsOf = function (array $line, array $known) use ($values, $crosstab) {
    $shown = [];
    foreach ($values as $index => $value) {
        $shown[] = DrilldownLinks::linked($value['field'], $known, $crosstab->shownValue($index, $line[$index] ?? null));
    }
    return $shown;
};
?>
<?php if ($searchPanel !== null): ?>
<?= $this->partial('summary_search', ['searchPanel' => $searchPanel, 'reportFile' => $reportFile]) ?>
<?php endif; ?>
<div class="card varnisto-crosstab-report">
<?php if ($years): ?>
<div class="card-header">
<form method="get" action="<?= $this->e($reportFile) ?>" class="form-inline varnisto-year-form">
<?php foreach ($state as $name => $value): if ($name === 'year' || (string)$value === '') continue; ?>
<input type="hidden" name="<?= $this->e($name) ?>" value="<?= $this->e($value) ?>">
<?php endforeach; ?>
<label class="mr-2" for="varnisto-year"><?= $this->e($this->p('ReportYear')) ?></label>
<select class="custom-select custom-select-sm varnisto-year-choice" id="varnisto-year" name="year">
<?php foreach ($years as $y): ?>
<option value="<?= (int)$y ?>"<?= $y === $year ? ' selected' : '' ?>><?= (int)$y ?></option>
<?php endforeach; ?>
</select>
</form>
</div>
<?php endif; ?>
<div class="card-body p-0 table-responsive">
<?php if (!$lines): ?>
<p class="p-3 mb-0 text-muted varnisto-empty"><?= $this->e($this->p('NoRecords')) ?></p>
<?php else: ?>
<table class="table table-sm table-bordered table-striped mb-0 varnisto-crosstab-table">
<thead>
<tr>
<?php foreach ($headings as $heading): ?>
<th scope="col" rowspan="<?= count($values) > 1 ? 2 : 1 ?>"><?= $this->e($heading['field']['caption']) ?></th>
<?php endforeach; ?>
<?php foreach ($columns as $key => $value): ?>
<th scope="colgroup" colspan="<?= $lineCount ?>" class="text-center varnisto-crosstab-column"><?= $this->e($crosstab->columnLabel($value)) ?></th>
<?php endforeach; ?>
<?php if ($showRowSums): ?>
<th scope="colgroup" colspan="<?= $lineCount ?>" class="text-center varnisto-crosstab-rowsum"><?= $this->e($this->p('ReportTotal')) ?></th>
<?php endif; ?>
</tr>
<?php if (count($values) > 1): ?>
<tr>
<?php foreach (array_merge(array_keys($columns), $showRowSums ? ['total'] : []) as $unused): foreach ($values as $value): ?>
<th scope="col" class="text-right"><?= $this->e($value['field']['caption']) ?> <small class="text-muted"><?= $this->e($this->p($summaryPhrase($value['summary']))) ?></small></th>
<?php endforeach; endforeach; ?>
</tr>
<?php endif; ?>
</thead>
<tbody>
<?php foreach ($lines as $line):
    $row = $headingRow($line);
    $isRow = $line['kind'] === 'row';
?>
<tr class="varnisto-crosstab-<?= $this->e($line['kind']) ?><?= $isRow ? '' : ' table-active font-weight-bold' ?>">
<?php if ($isRow): foreach ($headings as $level => $heading):
    $name = (string)$heading['field']['name'];
    $label = $lookups->label($name, $line['values'][$level], $line['labels'][$level]);
?>
<th scope="row"><?= $this->e(DrilldownLinks::linked($heading['field'], array_slice($row, 0, $level + 1, true), $label)) ?></th>
<?php endforeach; elseif ($line['kind'] === 'subtotal'):
    $level = $line['level'] - 1;
    $heading = $headings[$level];
    $label = $lookups->label((string)$heading['field']['name'], $line['values'][$level], $line['labels'][$level]);
?>
<th scope="row" colspan="<?= count($headings) ?>"><?= $this->e($this->p('ReportSummary', $heading['field']['caption'] . ': ' . (string)$label)) ?></th>
<?php else: ?>
<th scope="row" colspan="<?= count($headings) ?>"><?= $this->e($this->p($line['kind'] === 'page' ? 'ReportPageSummary' : 'ReportGrandSummary')) ?></th>
<?php endif; ?>
<?php foreach ($columns as $key => $value):
    $known = $row + ($columnField !== null && $value !== null ? [$columnField => $value] : []);
    foreach ($cellsOf($line['cells'][$key] ?? [], $known) as $shown):
?>
<td class="text-right"><?= $this->e($shown) ?></td>
<?php endforeach; endforeach; ?>
<?php if ($showRowSums): foreach ($cellsOf($line['total'], $row) as $shown): ?>
<td class="text-right varnisto-crosstab-rowsum"><?= $this->e($shown) ?></td>
<?php endforeach; endif; ?>
</tr>
<?php endforeach; ?>
</tbody>
</table>
<?php endif; ?>
</div>
<?= $this->partial('report_pager', ['paging' => $paging, 'link' => $link, 'pageNumber' => $pageNumber, 'pageCount' => $pageCount, 'reportFile' => $reportFile, 'state' => $state]) ?>
</div>
