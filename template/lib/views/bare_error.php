<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The error when even the layout cannot be shown. Variables: sentence.
?>
<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Error</title></head>
<body><p class="varnisto-error"><?= $this->e($sentence) ?></p><p><a href="index.php">Back</a></p></body></html>
