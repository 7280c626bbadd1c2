<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The flash message of the last post and the page's own alert. Variables: flash, alert.
foreach ([$flash, $alert] as $message):
    if ($message === null) {
        continue;
    }
    $type = $message['type'] ?? '';
    $type = in_array($type, ['success', 'danger', 'warning', 'info'], true) ? $type : 'info';
?>
<div class="alert alert-<?= $type ?> alert-dismissible fade show" role="alert">
<?= $this->e($this->t((string)($message['text'] ?? ''))) ?>
<button type="button" class="close" data-dismiss="alert" aria-label="<?= $this->e($this->p('Close')) ?>"><span aria-hidden="true">&times;</span></button>
</div>
<?php endforeach; ?>
