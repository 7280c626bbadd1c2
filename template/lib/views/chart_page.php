<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// A chart page (Pages/ChartPage.php). Variables: block (the chart, ChartRenderer::block).
?>
<div class="varnisto-chart-page">
<?= $block ?>
</div>
