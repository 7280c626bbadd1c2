<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The list's paging section (Paging.php): the page-size selector and the Bootstrap pagination,
// with numbers or previous and next only. Variables: paging, link, pageNumber, pageCount,
// listFile, state; paging's sizeDropdown shows the sizes as a button drop-down instead of a
// selector. With "record" (Paging::recordPager) instead: the previous and next record
// of a view or edit page, and then the page's own view ("then", "thenVariables") if given.
if (isset($record)): ?>
<nav aria-label="<?= $this->e($this->p('Pages')) ?>" class="mb-2 clearfix varnisto-record-pager">
<ul class="pagination pagination-sm m-0 float-right">
<?php foreach (['Previous' => $record['previous'], 'Next' => $record['next']] as $label => $href): ?>
<li class="page-item<?= $href === null ? ' disabled' : '' ?>"><a class="page-link" rel="<?= $label === 'Previous' ? 'prev' : 'next' ?>" href="<?= $this->e($href ?? '#') ?>"<?= $href === null ? ' aria-disabled="true" tabindex="-1"' : '' ?>><?= $this->e($this->p($label)) ?></a></li>
<?php endforeach; ?>
</ul>
</nav>
<?php if (isset($then)): ?>
<?= $this->partial($then, $thenVariables) ?>
<?php endif; ?>
<?php return; endif;
$sizes = (array)($paging['sizes'] ?? []);
?>
<?php if ($sizes && !empty($paging['sizeDropdown'])):
    // The page sizes as a button drop-down of links, each keeping the list's query.
    $sizeLink = static fn(int $size) => \Varnisto\Html::url($listFile, \array_filter(['recperpage' => (string)$size]
        + \array_diff_key($state, ['page' => '', 'recperpage' => '']), static fn($v) => \is_string($v) && $v !== ''));
    $sizeText = fn(int $size) => $size <= 0 ? $this->p('AllRecords') : (string)$size; ?>
<div class="btn-group mr-2 varnisto-page-size">
<button type="button" class="btn btn-outline-secondary btn-sm dropdown-toggle" data-toggle="dropdown" aria-haspopup="true" aria-expanded="false"><?= $this->e($this->p('PageSize')) ?>: <?= $this->e($sizeText((int)$paging['size'])) ?></button>
<div class="dropdown-menu">
<?php foreach ($sizes as $size): ?>
<a class="dropdown-item<?= (int)$size === (int)$paging['size'] ? ' active' : '' ?>" href="<?= $this->e($sizeLink((int)$size)) ?>"><?= $this->e($sizeText((int)$size)) ?></a>
<?php endforeach; ?>
</div>
</div>
<?php elseif ($sizes): ?>
<form method="get" action="<?= $this->e($listFile) ?>" class="form-inline d-inline-flex mr-2 varnisto-page-size">
<?php foreach ($state as $name => $value):
    if ($name === 'page' || $name === 'recperpage' || !is_string($value) || $value === '') {
        continue;
    } ?>
<input type="hidden" name="<?= $this->e((string)$name) ?>" value="<?= $this->e($value) ?>">
<?php endforeach; ?>
<label class="mr-1 mb-0 small" for="varnisto-page-size"><?= $this->e($this->p('PageSize')) ?></label>
<select id="varnisto-page-size" name="recperpage" class="custom-select custom-select-sm" data-varnisto-page-size>
<?php foreach ($sizes as $size): ?>
<option value="<?= (int)$size ?>"<?= (int)$size === (int)$paging['size'] ? ' selected' : '' ?>><?= $size <= 0 ? $this->e($this->p('AllRecords')) : (int)$size ?></option>
<?php endforeach; ?>
</select>
<noscript><button type="submit" class="btn btn-sm btn-outline-secondary ml-1"><?= $this->e($this->p('Search')) ?></button></noscript>
</form>
<?php endif; ?>
<?php if ($pageCount > 1 && empty($paging['bottomOnly'])):
    $pageBase = $link(['page' => '']);
    $pageJoin = strpos($pageBase, '?') === false ? '?page=' : '&page=';
    // The link and the label of an item as e() gives them: the address is ASCII, so it is escaped
    // once, and a page's number is its digits.
    $pageBaseHtml = $this->e($pageBase);
    $pageJoinHtml = $this->e($pageJoin);
?>
<nav aria-label="<?= $this->e($this->p('Pages')) ?>" class="float-right">
<ul class="pagination pagination-sm m-0">
<?php foreach ($paging['items'] as [$label, $page, $enabled, $active]):
    $href = $page > 1 ? $pageBaseHtml . $pageJoinHtml . (is_int($page) ? $page : $this->e((string)$page)) : $pageBaseHtml;
    $text = ctype_digit((string)$label) ? (string)$label : $this->e($this->p((string)$label));
?>
<li class="page-item<?= $active ? ' active' : '' ?><?= $enabled ? '' : ' disabled' ?>"<?= $active ? ' aria-current="page"' : '' ?>><a class="page-link" href="<?= $href ?>"><?= $text ?></a></li>
<?php endforeach; ?>
</ul>
</nav>
<?php endif; ?>
