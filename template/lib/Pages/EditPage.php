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
        $grid = new \Varnisto\MasterDetailGrid($this->app, 'edit');
        $row = $this->findRecord($grid->any() ? \Varnisto\Table::union($fields,
            \Varnisto\MasterDetail::of($this->app)->masterPairFields()) : $fields, $this->requestKey(false));
        $this->detailGrids = $grid->grids($row);
        $this->showForm('edit', $fields, $this->storedValues($fields, $row), [], $this->keyParameters($row), null);
    }

    private function post(array $fields): void
    {
        $key = $this->requestKey(true);
        $row = $this->findRecord($fields, $key);
        $form = Form::readEdit($fields, $this->request);
        $form['errors'] += \Varnisto\Lookup\Pages::check($this->app, $fields, $form['write'], $this->request);
        if (\Varnisto\Captcha::required($this->app, 'edit') && !\Varnisto\Captcha::passes($this->request)) {
            $form['errors'][\Varnisto\Captcha::INPUT] = \Varnisto\Captcha::WRONG;
        }
        $values = $form['input'] + $this->storedValues($fields, $row);
        $keyParameters = $this->keyParameters($row);
        $grid = new \Varnisto\MasterDetailGrid($this->app, 'edit');
        [$gridRows, $gridErrors, $gridWork] = $grid->read($this->request);
        $this->detailGrids = $grid->any() ? $grid->grids(null, $gridRows) : [];
        $masterValues = $grid->any() ? $form['write'] + $this->findRecord(
            \Varnisto\MasterDetail::of($this->app)->masterPairFields(), $key) : [];
        if ($gridErrors && !$form['errors']) {
            $this->showForm('edit', $fields, $values, [], $keyParameters,
                ['type' => 'danger', 'text' => self::CORRECT]);
            return;
        }
        if ($form['errors']) {
            $this->showForm('edit', $fields, $values, $form['errors'], $keyParameters, null);
            return;
        }
        $table = $this->table();
        try {
            $events = \Varnisto\Events::of($this->app);
            $found = $table->db()->transaction(fn() => $events->write('Update', $row, $form['write'],
                fn(array $values) => \Varnisto\MasterDetail::of($this->app)->updating($key, $values,
                    static function (array $write) use ($table, $key, $grid, $gridWork, $masterValues) {
                        $found = $table->update($write, $key);
                        $grid->write($gridWork, $write + $masterValues);
                        return $found;
                    })));
        } catch (\Varnisto\EventCancelled $e) {
            $this->showForm('edit', $fields, $values, [], $keyParameters, ['type' => 'danger', 'text' => $e->getMessage()]);
            return;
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
