<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// A report page with its charts (ChartRenderer::aroundReport): charts at position 1 above the
// report, 2 left and 3 right of it, 4 below it. Variables: charts (blocks by place), report.
?>
<div class="varnisto-report-charts">
<?php foreach ($charts['top'] as $block): ?>
<div class="varnisto-chart-top"><?= $block ?></div>
<?php endforeach; ?>
<div class="row">
<?php if ($charts['left']): ?>
<div class="col-lg-4 varnisto-chart-left"><?php foreach ($charts['left'] as $block): ?><?= $block ?><?php endforeach; ?></div>
<?php endif; ?>
<div class="col varnisto-chart-report"><?= $report ?></div>
<?php if ($charts['right']): ?>
<div class="col-lg-4 varnisto-chart-right"><?php foreach ($charts['right'] as $block): ?><?= $block ?><?php endforeach; ?></div>
<?php endif; ?>
</div>
<?php foreach ($charts['bottom'] as $block): ?>
<div class="varnisto-chart-bottom"><?= $block ?></div>
<?php endforeach; ?>
</div>
