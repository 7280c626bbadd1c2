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
    /** The previous and next record above the form shown by GET (Paging::recordPager). */
    private ?array $recordPager = null;

    /** The form under the record pager when there is one. */
    protected function render(string $viewName, array $variables, string $caption, array $breadcrumb = [],
        int $status = 200, ?array $alert = null): void
    {
        if ($viewName === 'form' && $this->recordPager !== null) {
            $variables = ['record' => $this->recordPager, 'then' => 'form', 'thenVariables' => $variables
                + ['caption' => $caption]];
            $viewName = 'pager';
        }
        parent::render($viewName, $variables, $caption, $breadcrumb, $status, $alert);
    }

    public function handle(): void
    {
        $this->allowMethods(true);
        $fields = Form::shownFields($this->table(), 'edit');
        if ($this->request->isPost()) {
            $this->requireToken();
            if (\Varnisto\InlineRows::posted($this->request)) {
                // A row of the list posts only the list's fields: the others keep their values.
                $fields = \Varnisto\InlineRows::fields($fields);
            }
            $this->post($fields);
            return;
        }
        $grid = new \Varnisto\MasterDetailGrid($this->app, 'edit');
        $row = $this->findRecord($grid->any() ? \Varnisto\Table::union($fields,
            \Varnisto\MasterDetail::of($this->app)->masterPairFields()) : $fields, $this->requestKey(false));
        $this->detailGrids = $grid->grids($row);
        $this->recordPager = \Varnisto\Paging::recordPager($this->app, $this->request, $this->table(), 'edit',
            $this->keyParameters($row), fn(array $r) => $this->keyParameters($r));
        $this->showForm('edit', $fields, $this->storedValues($fields, $row), [],
            $this->keyParameters($row) + $this->rowHash($fields, $row), null);
    }

    /** The hidden hash of the record as the form shows it, where conflicts are checked. */
    private function rowHash(array $fields, array $row): array
    {
        return \Varnisto\Concurrency::applies($this->app->object)
            ? [\Varnisto\Concurrency::INPUT => \Varnisto\Concurrency::hash($fields, $row)] : [];
    }

    private function post(array $fields): void
    {
        $key = $this->requestKey(true);
        $row = $this->findRecord($fields, $key);
        $form = Form::readEdit($fields, $this->request);
        \Varnisto\Validation::refine($this->app->object, $this->table(), $fields, $form, $key);
        $form['errors'] += \Varnisto\Lookup\Pages::check($this->app, $fields, $form['write'], $this->request);
        if (\Varnisto\Captcha::required($this->app, 'edit') && !\Varnisto\Captcha::passes($this->request)) {
            $form['errors'][\Varnisto\Captcha::INPUT] = \Varnisto\Captcha::WRONG;
        }
        $values = $form['input'] + $this->storedValues($fields, $row);
        $keyParameters = $this->keyParameters($row);
        // The hash travels on in a form shown again; after a conflict it is the hash of the record
        // as it is now, so that saving again overwrites knowingly.
        $postedHash = $this->request->post(\Varnisto\Concurrency::INPUT, 64);
        if ($postedHash !== null && \Varnisto\Concurrency::applies($this->app->object)) {
            $keyParameters[\Varnisto\Concurrency::INPUT] = $postedHash;
        }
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
        if (\Varnisto\ConfirmStep::back($this->request)) {
            $this->showForm('edit', $fields, $values, [], $keyParameters, null);
            return;
        }
        $checked = \Varnisto\Concurrency::applies($this->app->object);
        if ($checked && !\Varnisto\Concurrency::isCurrent($postedHash, $fields, $row)) {
            $this->showConflict($fields, $form['input'], $row);
            return;
        }
        if (\Varnisto\ConfirmStep::pending($this->app->object, 'editConfirm', $this->request, $fields,
            $grid->any() || \Varnisto\Captcha::required($this->app, 'edit'))) {
            $this->showConfirm('edit', $fields, $form['input'], $keyParameters);
            return;
        }
        $table = $this->table();
        // The values the hash was made of: the UPDATE changes the row only while it holds them.
        $asRead = \Varnisto\Concurrency::asRead($this->app->object, $fields, $row);
        try {
            $events = \Varnisto\Events::of($this->app);
            $found = $table->db()->transaction(fn() => $events->write('Update', $row, $form['write'],
                fn(array $values) => \Varnisto\MasterDetail::of($this->app)->updating($key, $values,
                    static function (array $write) use ($table, $key, $grid, $gridWork, $masterValues, $asRead) {
                        $found = $table->update($write, $key, $asRead);
                        $grid->write($gridWork, $write + $masterValues);
                        return $found;
                    })));
        } catch (\Varnisto\UpdateConflict $e) {
            $this->showConflict($fields, $form['input'], $this->findRecord($fields, $key));
            return;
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
        // After the commit: neither a replaced file's removal nor a mail can take the write back.
        \Varnisto\StoredFiles::replaced($this->app, $row, $form['write']);
        \Varnisto\Notifications::written($this->app, 'edit', $form['write'] + $row);
        $this->redirect(\Varnisto\ReturnPage::url((string)($this->app->object['options']['returnOnEdit'] ?? ''),
            (array)($this->app->object['pages'] ?? []), $this->keyParameters($form['write'] + $row), $this->backUrl()),
            'The record was saved.');
    }

    /**
     * The form again after another user changed the record: the user's input kept, the other
     * user's values shown where they differ from it, and the hash of the record as it is now,
     * so that saving again overwrites knowingly.
     */
    private function showConflict(array $fields, array $input, array $now): void
    {
        $stored = $this->storedValues($fields, $now);
        $this->showForm('edit', $fields, $input + $stored, [], $this->keyParameters($now) + $this->rowHash($fields, $now),
            ['type' => 'danger', 'text' => \Varnisto\Concurrency::CHANGED], [],
            \Varnisto\Concurrency::otherValues($fields, $input, $stored));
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
