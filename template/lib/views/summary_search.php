<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// A report's search panel (summary and crosstab pages): the list's panel (search_panel.php)
// with the date fields' relative periods and date parts. Variables: searchPanel, reportFile.
$inputs = $searchPanel['inputs'];
$typePhrase = static fn(string $type) => 'Report' . ucfirst($type);
$periodPhrase = static fn(string $period) => 'ReportPeriod' . $period;
ob_start();
foreach ($searchPanel['dates'] as $date):
    $param = (string)$date['field']['param'];
?>
<div class="form-row varnisto-report-dates">
<?php if ($date['periods']): $chosen = (string)($inputs['p_' . $param] ?? ''); ?>
<div class="form-group col-md-4">
<label for="rp_<?= $this->e($param) ?>"><?= $this->e($date['field']['caption']) ?></label>
<select class="custom-select custom-select-sm" id="rp_<?= $this->e($param) ?>" name="p_<?= $this->e($param) ?>">
<option value=""><?= $this->e($this->p('AllRecords')) ?></option>
<?php foreach ($date['periods'] as $period): ?>
<option value="<?= $this->e($period) ?>"<?= $period === $chosen ? ' selected' : '' ?>><?= $this->e($this->p($periodPhrase($period))) ?></option>
<?php endforeach; ?>
</select>
</div>
<?php endif; ?>
<?php foreach ($date['parts'] as $part):
    $name = \Varnisto\SummarySearch::PART_INPUTS[$part] . $param;
?>
<div class="form-group col-md-2">
<label for="r<?= $this->e($name) ?>"><?= $this->e($date['field']['caption']) ?>: <?= $this->e($this->p($typePhrase($part))) ?></label>
<input type="number" class="form-control form-control-sm" id="r<?= $this->e($name) ?>" name="<?= $this->e($name) ?>" value="<?= $this->e($inputs[$name] ?? '') ?>">
</div>
<?php endforeach; ?>
</div>
<?php endforeach;
$dates = new \Varnisto\SafeHtml(ob_get_clean());
?>
<?= $this->partial('search_panel', ['fields' => $searchPanel['fields'], 'listFile' => $reportFile,
    'values' => $searchPanel['values'], 'perRow' => $searchPanel['perRow'], 'searchFile' => $searchPanel['searchFile'],
    'extra' => $dates, 'extraOpen' => !empty($inputs),
    'showAllUrl' => $this->url($reportFile, [\Varnisto\AdvancedSearch::MARK => '1'])]) ?>
