<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// A summary report (Pages/SummaryReportPage.php): group headers indented per level, detail rows,
// summary rows, or one compact row per group; page and grand summaries; the pagination by
// first-level groups. Variables: columns, summaries, types, levels, compact, lines, report,
// reportFile, state, searchPanel, paging, pageNumber, pageCount.
use Varnisto\Display;
use Varnisto\Html;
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
// A summary line's caption, escaped: the total's phrase, or the group summary's phrase with the
// field's caption and the group's label for its {1}. What does not depend on the group (the
// phrase around {1}, and each level's field caption) is escaped once: escaping goes character by
// character, so the parts escaped apart make the escaped whole.
$captionParts = explode('{1}', $this->e($this->p('ReportSummary')));
$totalCaptions = [SummaryReport::PAGE_LEVEL => $this->e($this->p('ReportPageSummary')),
    SummaryReport::GRAND_LEVEL => $this->e($this->p('ReportGrandSummary'))];
$labelHtml = static fn($label): string => Html::e($label instanceof \Varnisto\SafeHtml ? strip_tags((string)$label)
    : (string)$label);
$summaryCaption = static function (array $line, string $fieldCaption) use ($captionParts, $totalCaptions,
    $labelHtml): string {
    if (isset($totalCaptions[$line['level']])) {
        return $totalCaptions[$line['level']];
    }
    return implode($fieldCaption . $labelHtml($line['label']), $captionParts);
};
$width = count($columns) + 1;
// A summary line: a caption row with the line's classes, then a row per type with the type's
// label and each column's value of that type, or an empty cell for a column without one. Each
// level's markup is put together once but for the group's label in the caption and the values
// (summaryPartsOf): the markup before the label, the markup from the label to the first value,
// and the markup after each value up to the next; each value's alias and its function (the value
// as HTML); and the field caption where the phrase is put together a line at a time (a phrase
// without {1} once, or with it more than once), else null. The lines are printed in the table's
// loop itself: a report prints thousands.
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
$levelParts = [];
$summaryPartsOf = function (array $line) use ($types, $typeLabels, $typeCells, $indent, $width, $captionParts,
    $totalCaptions): array {
    $level = $line['level'];
    $total = $level <= 0;
    $class = $total ? 'varnisto-summary-total' : 'varnisto-group-summary varnisto-group-level-' . (int)$level;
    $start = '<tr class="' . $class . ' table-active"><th colspan="' . $width . '" class="' .
        $indent(max(1, $level)) . ' font-italic">';
    $fieldCaption = $total ? '' : $this->e($line['field']['caption'] . ': ');
    $around = !$total && count($captionParts) === 2;
    $markup = $total ? [$start . $totalCaptions[$level], ''] : ($around
        ? [$start . $captionParts[0] . $fieldCaption, $captionParts[1]] : [$start, '']);
    $last = 1;
    $markup[$last] .= "</th></tr>\n";
    $open = $total ? '<td class="font-weight-bold">' : '<td>';
    $cells = [];
    foreach ($types as $type) {
        $markup[$last] .= '<tr class="varnisto-summary-' . $this->e($type) . '"><td class="' . $indent(max(1, $level)) .
            ' text-muted">' . $typeLabels[$type] . '</td>';
        foreach ($typeCells[$type] as $cell) {
            $markup[$last] .= $open;
            if ($cell !== null) {
                $cells[] = $cell;
                $markup[++$last] = '';
            }
            $markup[$last] .= '</td>';
        }
        $markup[$last] .= "</tr>\n";
    }
    return [$markup, $cells, $total || $around ? null : $fieldCaption];
};
// A group header's start by level, and whether its value links to the detail page.
$headerParts = [];
$headerPartsOf = fn(array $line): array => ['<tr class="varnisto-group-header varnisto-group-level-' .
    (int)$line['level'] . '"><th colspan="' . $width . '" class="' . $indent($line['level']) . '">' .
    $this->e($line['field']['caption']) . ': ', DrilldownLinks::drillsDown($line['field'])];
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
<td colspan="<?= count($levels) ?>"><?= $summaryCaption($line, '') ?></td>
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
<?php
// The rows are put together as texts and printed some hundred kilobytes at a time: the page goes
// out in fewer, larger pieces, which a browser takes in sooner than many of the output buffer's
// size, while the page holds little of it twice.
$body = [];
$held = 0;
foreach ($lines as $line):
    if ($line['kind'] === 'header'):
        // A group header: its level's start and end once, the value linked where the field drills
        // down; a label that is a text is escaped here, without a call: a report prints thousands.
        [$start, $links] = $headerParts[$line['level']] ??= $headerPartsOf($line);
        $label = $links ? DrilldownLinks::linked($line['field'], $line['known'], $line['label']) : $line['label'];
        $body[] = $start . (is_string($label) ? htmlspecialchars($label, Html::ESCAPING, 'UTF-8') : Html::e($label)) .
            "</th></tr>\n";
    elseif ($line['kind'] === 'detail'):
        $html = "<tr class=\"varnisto-detail-row\">\n<td></td>\n";
        foreach ($columns as $field) {
            $html .= '<td>' . $this->e(DrilldownLinks::linked($field, $line['known'],
                Display::value($field, $line['row'][$field['name']] ?? null, $report->dialect()))) . "</td>\n";
        }
        $body[] = $html . "</tr>\n";
    else:
        [$markup, $cells, $fieldCaption] = $levelParts[$line['level']] ??= $summaryPartsOf($line);
        $row = $line['row'];
        $label = $line['label'];
        $html = $markup[0] . ($line['level'] <= 0 ? '' : ($fieldCaption !== null ? $summaryCaption($line, $fieldCaption)
            : (is_string($label) ? htmlspecialchars($label, Html::ESCAPING, 'UTF-8') : $labelHtml($label)))) . $markup[1];
        foreach ($cells as $i => [$alias, $value]) {
            $html .= $value($row[$alias] ?? null) . $markup[$i + 2];
        }
        $body[] = $html;
    endif;
    $held += strlen(end($body));
    if ($held >= 262144) {
        echo implode('', $body);
        [$body, $held] = [[], 0];
    }
endforeach;
echo implode('', $body);
?>
</tbody>
</table>
<?php endif; ?>
</div>
<?= $this->partial('report_pager', ['paging' => $paging, 'link' => $link, 'pageNumber' => $pageNumber, 'pageCount' => $pageCount, 'reportFile' => $reportFile, 'state' => $state]) ?>
</div>
