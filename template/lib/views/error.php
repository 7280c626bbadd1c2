<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// An error: its fixed sentence and the way back. Variables: sentence.
?>
<div class="card card-outline card-danger">
<div class="card-body">
<p class="varnisto-error mb-3"><?= $this->e($sentence) ?></p>
<a class="btn btn-secondary" href="index.php">Back to the start page</a>
</div>
</div>
