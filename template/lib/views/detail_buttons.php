<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// A master row's details buttons. Variables: buttons ([caption, url, count or null] each).
?>
<?php foreach ($buttons as [$caption, $url, $count]): ?>
<a class="btn btn-sm btn-outline-info varnisto-details" href="<?= $this->e($url) ?>"><?= $this->e($caption) ?><?php if ($count !== null): ?> <span class="badge badge-info"><?= $this->e((string)$count) ?></span><?php endif; ?></a>
<?php endforeach; ?>
