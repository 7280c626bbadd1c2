<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// An error: its fixed sentence and the way back. Variables: sentence.
?>
<div class="card card-outline card-danger">
<div class="card-body">
<p class="varnisto-error mb-3"><?= $this->e($this->t($sentence)) ?></p>
<a class="btn btn-secondary" href="index.php"><?= $this->e($this->p('BackToStart')) ?></a>
</div>
</div>
