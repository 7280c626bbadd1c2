<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// A summary report (Pages/SummaryReportPage.php): group headers indented per level, detail rows,
// summary rows, or one compact row per group; page and grand summaries; the pagination by
// first-level groups. Variables: columns, summaries, types, levels, compact, lines, report,
// reportFile, state, searchPanel, paging, pageNumber, pageCount.
use Varnisto\Display;
use Varnisto\DrilldownLinks;
use Varnisto\SummaryReport;

$link = fn(array $changes) => $this->url($reportFile, array_filter(array_merge($state, $changes), 'strlen'));
// The phrase ids of the summary types.
$typePhrase = static fn(string $type) => 'Report' . ucfirst($type);
// Bootstrap's padding steps, one per level (3rem from the third level on).
$indent = static fn(int $level) => ['pl-2', 'pl-4'][$level - 1] ?? 'pl-5';
// The summaries by field name: [index, summary].
$byField = [];
foreach ($summaries as $index => $summary) {
    $byField[(string)$summary['field']['name']] = [$index, $summary];
}
$summaryValue = function (array $row, string $name, string $type) use ($byField, $report) {
    if (!isset($byField[$name]) || !in_array($type, $byField[$name][1]['types'], true)) {
        return '';
    }
    [$index, $summary] = $byField[$name];
    return $report->shownValue($summary, $type, $row[SummaryReport::aggregateAlias($index, $type)] ?? null);
};
// A group summary's caption: its phrase read once, its {1} the field's caption and the label.
$groupCaption = $this->p('ReportSummary');
$summaryCaption = function (array $line) use ($groupCaption): string {
    if ($line['level'] === SummaryReport::PAGE_LEVEL) {
        return $this->p('ReportPageSummary');
    }
    if ($line['level'] === SummaryReport::GRAND_LEVEL) {
        return $this->p('ReportGrandSummary');
    }
    $label = $line['label'] instanceof \Varnisto\SafeHtml ? strip_tags((string)$line['label']) : (string)$line['label'];
    return strtr($groupCaption, ['{1}' => $line['field']['caption'] . ': ' . $label]);
};
$width = count($columns) + 1;
// A summary line's row of one type: the type's label, then each column's value of that type,
// or an empty cell for a column without one. What does not change from line to line is worked
// out once: each level's row starts, and each cell's alias and value (as HTML) function.
$typeLabels = [];
$typeCells = [];
foreach ($types as $type) {
    $typeLabels[$type] = $this->e($this->p($typePhrase($type)));
    foreach ($columns as $field) {
        $name = (string)$field['name'];
        $typeCells[$type][] = isset($byField[$name]) && in_array($type, $byField[$name][1]['types'], true)
            ? [SummaryReport::aggregateAlias($byField[$name][0], $type), $report->shownHtml($byField[$name][1], $type)]
            : null;
    }
}
// A group header: its level's start and end once, the value linked where the field drills down.
$headerParts = [];
$headerRow = function (array $line) use (&$headerParts, $width, $indent): string {
    [$start, $links] = $headerParts[$line['level']] ??= ['<tr class="varnisto-group-header varnisto-group-level-' .
        (int)$line['level'] . "\">\n" . '<th colspan="' . $width . '" class="' . $indent($line['level']) . '">' .
        $this->e($line['field']['caption']) . ': ', DrilldownLinks::drillsDown($line['field'])];
    $label = $links ? DrilldownLinks::linked($line['field'], $line['known'], $line['label']) : $line['label'];
    return $start . $this->e($label) . "</th>\n</tr>\n";
};
// A summary line: its caption row, then a row per type. Each level's row starts are put
// together once.
$levelParts = [];
$summaryRows = function (array $line) use ($types, $typeLabels, $typeCells, $indent, $width, $summaryCaption,
    &$levelParts): string {
    $level = $line['level'];
    if (!isset($levelParts[$level])) {
        $total = $level <= 0;
        $class = $total ? 'varnisto-summary-total' : 'varnisto-group-summary varnisto-group-level-' . (int)$level;
        $starts = [];
        foreach ($types as $type) {
            $starts[$type] = '<tr class="' . $class . ' varnisto-summary-' . $this->e($type) . "\">\n" .
                '<td class="' . $indent(max(1, $level)) . ' text-muted">' . $typeLabels[$type] . "</td>\n";
        }
        $levelParts[$level] = ['<tr class="' . $class . " table-active\">\n" . '<th colspan="' . $width . '" class="' .
            $indent(max(1, $level)) . ' font-italic">', $starts, $total ? '<td class="font-weight-bold">' : '<td>'];
    }
    [$caption, $starts, $open] = $levelParts[$level];
    $row = $line['row'];
    $html = $caption . $this->e($summaryCaption($line)) . "</th>\n</tr>\n";
    foreach ($types as $type) {
        $html .= $starts[$type];
        foreach ($typeCells[$type] as $cell) {
            $html .= $open . ($cell === null ? '' : $cell[1]($row[$cell[0]] ?? null)) . "</td>\n";
        }
        $html .= "</tr>\n";
    }
    return $html;
};
?>
<?php if ($searchPanel !== null): ?>
<?= $this->partial('summary_search', ['searchPanel' => $searchPanel, 'reportFile' => $reportFile]) ?>
<?php endif; ?>
<div class="card varnisto-summary-report">
<div class="card-body p-0 table-responsive">
<?php if (!$lines): ?>
<p class="p-3 mb-0 text-muted varnisto-empty"><?= $this->e($this->p('NoRecords')) ?></p>
<?php elseif ($compact): ?>
<table class="table table-sm table-striped mb-0 varnisto-summary-compact">
<thead><tr>
<?php foreach ($levels as $level): ?>
<th scope="col"><?= $this->e($level['field']['caption']) ?></th>
<?php endforeach; ?>
<?php foreach ($summaries as $summary): foreach ($summary['types'] as $type): ?>
<th scope="col" class="text-right"><?= $this->e($summary['field']['caption']) ?> <small class="text-muted"><?= $this->e($this->p($typePhrase($type))) ?></small></th>
<?php endforeach; endforeach; ?>
</tr></thead>
<tbody>
<?php foreach ($lines as $line): ?>
<tr class="<?= $line['kind'] === 'compact' ? 'varnisto-compact-row' : 'varnisto-summary-total font-weight-bold' ?>">
<?php if ($line['kind'] === 'compact'): foreach ($line['labels'] as $level => $label): ?>
<td><?= $this->e(DrilldownLinks::linked($levels[$level]['field'], $line['known'], $label)) ?></td>
<?php endforeach; else: ?>
<td colspan="<?= count($levels) ?>"><?= $this->e($summaryCaption($line)) ?></td>
<?php endif; ?>
<?php foreach ($summaries as $summary): foreach ($summary['types'] as $type): ?>
<td class="text-right"><?= $this->e($summaryValue($line['row'], (string)$summary['field']['name'], $type)) ?></td>
<?php endforeach; endforeach; ?>
</tr>
<?php endforeach; ?>
</tbody>
</table>
<?php else: ?>
<table class="table table-sm mb-0 varnisto-summary-table">
<thead><tr>
<th scope="col" class="varnisto-summary-label"></th>
<?php foreach ($columns as $field): ?>
<th scope="col"><?= $this->e($field['caption']) ?></th>
<?php endforeach; ?>
</tr></thead>
<tbody>
<?php foreach ($lines as $line): ?>
<?php if ($line['kind'] === 'header'): ?>
<?= $headerRow($line) ?>
<?php elseif ($line['kind'] === 'detail'): ?>
<tr class="varnisto-detail-row">
<td></td>
<?php foreach ($columns as $field): ?>
<td><?= $this->e(DrilldownLinks::linked($field, $line['known'], Display::value($field, $line['row'][$field['name']] ?? null, $report->dialect()))) ?></td>
<?php endforeach; ?>
</tr>
<?php else: ?>
<?= $summaryRows($line) ?>
<?php endif; ?>
<?php endforeach; ?>
</tbody>
</table>
<?php endif; ?>
</div>
<?= $this->partial('report_pager', ['paging' => $paging, 'link' => $link, 'pageNumber' => $pageNumber, 'pageCount' => $pageCount, 'reportFile' => $reportFile, 'state' => $state]) ?>
</div>
