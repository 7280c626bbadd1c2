<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The links below the login and account forms. Variables: links ([caption, url]).
?>
<?php foreach ($links as [$linkCaption, $url]): ?>
<p class="mb-1 mt-2"><a href="<?= $this->e($url) ?>"><?= $this->e($this->t($linkCaption)) ?></a></p>
<?php endforeach; ?>
