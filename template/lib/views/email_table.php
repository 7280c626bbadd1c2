<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// The body of an Email export: the user's message, then the list's records as a table.
// Variables: caption, fields, rows, dialect, message.
use Varnisto\Display;
?>
<!DOCTYPE html>
<html lang="<?= $this->e($this->language()->id()) ?>">
<head><meta charset="utf-8"><title><?= $this->e($caption) ?></title></head>
<body>
<?php if (trim($message) !== ''): ?>
<p><?= nl2br($this->e($message)) ?></p>
<?php endif; ?>
<h1><?= $this->e($caption) ?></h1>
<table border="1" cellspacing="0" cellpadding="4">
<thead><tr>
<?php foreach ($fields as $field): ?>
<th><?= $this->e($field['caption']) ?></th>
<?php endforeach; ?>
</tr></thead>
<tbody>
<?php foreach ($rows as $row): ?>
<tr>
<?php foreach ($fields as $field): ?>
<td><?= $this->e(Display::value($field, $row[$field['name']] ?? null, $dialect)) ?></td>
<?php endforeach; ?>
</tr>
<?php endforeach; ?>
</tbody>
</table>
</body>
</html>
