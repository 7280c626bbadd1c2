<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\Form;
use Varnisto\HttpError;

/**
 * Editing a record found by the key it had when the form was shown. Only the fields the form
 * shows and the post carries are written, in one transaction.
 */
final class EditPage extends FormPage
{
    private const FAILED = 'The record could not be saved.';

    public function handle(): void
    {
        $this->allowMethods(true);
        $fields = Form::shownFields($this->table(), 'edit');
        if ($this->request->isPost()) {
            $this->requireToken();
            $this->post($fields);
            return;
        }
        $row = $this->findRecord($fields, $this->requestKey(false));
        $this->showForm('edit', $fields, $this->storedValues($fields, $row), [], $this->keyParameters($row), null);
    }

    private function post(array $fields): void
    {
        $key = $this->requestKey(true);
        $row = $this->findRecord($fields, $key);
        $form = Form::readEdit($fields, $this->request);
        $values = $form['input'] + $this->storedValues($fields, $row);
        $keyParameters = $this->keyParameters($row);
        if ($form['errors']) {
            $this->showForm('edit', $fields, $values, $form['errors'], $keyParameters, null);
            return;
        }
        $table = $this->table();
        try {
            $found = $table->db()->transaction(fn() => $table->update($form['write'], $key));
        } catch (\PDOException $e) {
            self::logDatabaseError($e);
            $this->showForm('edit', $fields, $values, [], $keyParameters, ['type' => 'danger', 'text' => self::FAILED]);
            return;
        }
        if (!$found) {
            throw new HttpError(404, HttpError::RECORD_NOT_FOUND);
        }
        $this->redirect($this->backUrl(), 'The record was saved.');
    }

    private function storedValues(array $fields, array $row): array
    {
        $dialect = $this->table()->db()->dialect();
        $values = [];
        foreach ($fields as $field) {
            $values[$field['name']] = Form::formValue($field, $row[$field['name']] ?? null, $dialect);
        }
        return $values;
    }
}
