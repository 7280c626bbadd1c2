<?php
defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);
// One record as a table of caption and value. Variables: fields, row, dialect.
?>
<table class="table table-sm varnisto-record mb-0">
<tbody>
<?php foreach ($fields as $field): ?>
<tr><th scope="row" class="w-25"><?= $this->e($field['caption']) ?></th>
<td><?= $this->e(\Varnisto\Display::value($field, $row[$field['name']] ?? null, $dialect, $row)) ?></td></tr>
<?php endforeach; ?>
</tbody>
</table>
