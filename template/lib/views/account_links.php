<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The links below the login and account forms. Variables: links ([caption, url, modal]; a
// modal link opens its page's form in a dialog, js/varnisto.js).
?>
<?php foreach ($links as $accountLink): [$linkCaption, $url] = $accountLink; ?>
<p class="mb-1 mt-2"><a href="<?= $this->e($url) ?>"<?= !empty($accountLink[2]) ? ' data-varnisto-modal="account"' : '' ?>><?= $this->e($this->t($linkCaption)) ?></a></p>
<?php endforeach; ?>
