<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The card footer of a report page (summary and crosstab) with its pager, when it has more than
// one page. Variables: paging, link, pageNumber, pageCount, reportFile, state.
?>
<?php if ($pageCount > 1): ?>
<div class="card-footer clearfix">
<?= $this->partial('pager', ['paging' => $paging, 'link' => $link, 'pageNumber' => $pageNumber, 'pageCount' => $pageCount, 'listFile' => $reportFile, 'state' => $state]) ?>
</div>
<?php endif; ?>
