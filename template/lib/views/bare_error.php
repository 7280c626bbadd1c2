<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The error when even the layout cannot be shown. Variables: sentence.
?>
<!DOCTYPE html>
<html lang="<?= $this->e($this->language()->id()) ?>"><head><meta charset="<?= $this->e(\Varnisto\Charset::current()) ?>"><title><?= $this->e($this->p('Error')) ?></title></head>
<body><p class="varnisto-error"><?= $this->e($this->t($sentence)) ?></p><p><a href="index.php"><?= $this->e($this->p('Back')) ?></a></p></body></html>
