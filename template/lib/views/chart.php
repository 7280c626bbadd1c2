<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// One chart (ChartRenderer::block): a card with the caption, the run-time sorts when the chart
// offers them, and the canvas whose data-chart attribute js/varnisto.js draws; then the scripts
// the chart needs that the page has not linked yet, deferred so they run after js/varnisto.js.
// Variables: chart (the payload), json (its JSON), scripts.
?>
<div class="card card-outline card-primary varnisto-chart-card">
<?php if ($chart['caption'] !== ''): ?>
<div class="card-header"><h3 class="card-title"><?= $this->e($chart['caption']) ?></h3></div>
<?php endif; ?>
<div class="card-body">
<?php if (!empty($chart['sorts'])): ?>
<div class="form-inline mb-2 varnisto-chart-sorts">
<label class="mr-2" for="<?= $this->e('cs_' . md5($chart['key'])) ?>"><?= $this->e($chart['sorts']['ChartSort']) ?></label>
<select class="custom-select custom-select-sm varnisto-chart-sort" id="<?= $this->e('cs_' . md5($chart['key'])) ?>" data-chart-key="<?= $this->e($chart['key']) ?>">
<option value="0"></option>
<?php foreach (['ChartSortXAsc' => 1, 'ChartSortXDesc' => 2, 'ChartSortYAsc' => 3, 'ChartSortYDesc' => 4] as $id => $value): ?>
<option value="<?= $value ?>"><?= $this->e($chart['sorts'][$id]) ?></option>
<?php endforeach; ?>
</select>
</div>
<?php endif; ?>
<?php if (!$chart['categories']): ?>
<p class="mb-0 text-muted varnisto-empty"><?= $this->e($this->p('NoRecords')) ?></p>
<?php else: ?>
<div class="varnisto-chart-box">
<canvas class="varnisto-chart" role="img" aria-label="<?= $this->e($chart['caption']) ?>" data-chart="<?= $this->e($json) ?>"></canvas>
</div>
<?php endif; ?>
</div>
</div>
<?php foreach ($scripts as $script): ?>
<script src="<?= $this->e($script) ?>" defer></script>
<?php endforeach; ?>
