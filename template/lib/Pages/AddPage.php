<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\Form;
use Varnisto\HttpError;

/**
 * Adding a record, blank (with the DefaultValues) or as a copy of a record (copy=1 and its key).
 * The post is checked before any SQL and inserted in one transaction.
 */
final class AddPage extends FormPage
{
    private const FAILED = 'The record could not be added.';

    public function handle(): void
    {
        $this->allowMethods(true);
        $fields = Form::shownFields($this->table(), 'add');
        if ($this->request->isPost()) {
            $this->requireToken();
            if (\Varnisto\InlineRows::posted($this->request)) {
                // A row of the list posts only the list's fields: the others keep their values.
                $fields = \Varnisto\InlineRows::fields($fields);
            }
            $this->post($fields);
            return;
        }
        $object = $this->app->object;
        if ($this->request->query('copy') === '1' && !empty($object['copy'])) {
            $values = $this->copiedValues($fields);
        } elseif (!empty($object['add'])) {
            $values = $this->defaultValues($fields);
        } else {
            throw new HttpError(404, HttpError::NOT_FOUND);
        }
        $this->detailGrids = (new \Varnisto\MasterDetailGrid($this->app, 'add'))->grids(null);
        $this->showForm('add', $fields, $values, [], [\Varnisto\Submission::INPUT => \Varnisto\Submission::newId()], null);
    }

    private function post(array $fields): void
    {
        // The form's one-time id travels on in a form shown again and in the confirm step.
        $submission = \Varnisto\Submission::posted($this->request);
        $hidden = $submission !== null ? [\Varnisto\Submission::INPUT => $submission] : [];
        $form = Form::readAdd($fields, $this->request, $this->app->defaultValues());
        \Varnisto\Validation::refine($this->app->object, $this->table(), $fields, $form, []);
        $form['errors'] += \Varnisto\Lookup\Pages::check($this->app, $fields, $form['write'], $this->request);
        if (\Varnisto\Captcha::required($this->app, 'add') && !\Varnisto\Captcha::passes($this->request)) {
            $form['errors'][\Varnisto\Captcha::INPUT] = \Varnisto\Captcha::WRONG;
        }
        $grid = new \Varnisto\MasterDetailGrid($this->app, 'add');
        [$gridRows, $gridErrors, $gridWork] = $grid->read($this->request);
        $this->detailGrids = $grid->any() ? $grid->grids(null, $gridRows) : [];
        if ($form['errors'] || $gridErrors) {
            $this->showForm('add', $fields, $form['input'], $form['errors'], $hidden, $form['errors'] ? null
                : ['type' => 'danger', 'text' => self::CORRECT]);
            return;
        }
        if (\Varnisto\ConfirmStep::back($this->request)) {
            $this->showForm('add', $fields, $form['input'], [], $hidden, null);
            return;
        }
        if (\Varnisto\ConfirmStep::pending($this->app->object, 'addConfirm', $this->request, $fields,
            $grid->any() || \Varnisto\Captcha::required($this->app, 'add'))) {
            $this->showConfirm('add', $fields, $form['input'], $hidden);
            return;
        }
        if ($submission !== null) {
            $first = \Varnisto\Submission::claim($this->session(), $submission);
            if ($first !== null) {
                // The same form sent again: the first post's answer, and nothing written.
                $this->redirect($first['url'], $first['flash']);
                return;
            }
        }
        $table = $this->table();
        try {
            $events = \Varnisto\Events::of($this->app);
            // The written values, for the return page (an object: the closures below copy it).
            $inserted = new \ArrayObject();
            $table->db()->transaction(fn() => $events->write('Insert', null, $form['write'],
                fn(array $values) => \Varnisto\MasterDetail::of($this->app)->inserting($values,
                    static function (array $write) use ($table, $grid, $gridWork, $inserted) {
                        $table->insert($write);
                        $inserted->exchangeArray($write);
                        $grid->write($gridWork, $grid->masterValuesAfterInsert($write));
                    })));
        } catch (\Varnisto\EventCancelled $e) {
            $this->giveBack($submission);
            $this->showForm('add', $fields, $form['input'], [], $hidden, ['type' => 'danger', 'text' => $e->getMessage()]);
            return;
        } catch (\PDOException $e) {
            $this->giveBack($submission);
            self::logDatabaseError($e);
            $this->showForm('add', $fields, $form['input'], [], $hidden, ['type' => 'danger', 'text' => self::FAILED]);
            return;
        } catch (\Throwable $e) {
            $this->giveBack($submission);
            throw $e;
        }
        $returnPage = (string)($this->app->object['options']['returnOnAdd'] ?? '');
        $needsKey = \in_array(\strtoupper($returnPage), ['_VIEW', '_EDIT', '_DELETE'], true);
        $url = \Varnisto\ReturnPage::url($returnPage, (array)($this->app->object['pages'] ?? []),
            $needsKey ? $this->insertedKey($inserted->getArrayCopy()) : [], $this->backUrl());
        if ($submission !== null) {
            \Varnisto\Submission::answered($this->session(), $submission, $url, 'The record was added.');
        }
        // After the commit: a mail that fails cannot take the record back.
        \Varnisto\Notifications::written($this->app, 'add', $form['write']);
        $this->redirect($url, 'The record was added.');
    }

    /** The form's one-time id back to the session after a post that added nothing. */
    private function giveBack(?string $submission): void
    {
        if ($submission !== null) {
            \Varnisto\Submission::release($this->session(), $submission);
        }
    }

    /**
     * The new record's key for the return page: the written key values, or the number the
     * database gave a single auto-increment key; [] when neither is known.
     */
    private function insertedKey(array $written): array
    {
        $keyFields = $this->table()->keyFields();
        $key = [];
        foreach ($keyFields as $field) {
            $name = (string)$field['name'];
            if (\array_key_exists($name, $written) && $written[$name] !== null) {
                $key[$name] = $written[$name];
            } elseif (\count($keyFields) === 1 && !empty($field['autoIncrement'])) {
                try {
                    $id = $this->table()->db()->pdo()->lastInsertId();
                } catch (\PDOException $e) {
                    $id = false;
                }
                if ($id === false || $id === '' || $id === '0') {
                    return [];
                }
                $key[$name] = $id;
            } else {
                return [];
            }
        }
        return $key ? $this->keyParameters($key) : [];
    }

    /** The DefaultValues of the shown fields, each the project's own expression. */
    private function defaultValues(array $fields): array
    {
        $defaults = $this->app->defaultValues();
        $values = [];
        foreach ($fields as $field) {
            $name = (string)$field['name'];
            if (!empty($field['hasDefaultValue']) && isset($defaults[$name])) {
                $value = $defaults[$name]();
                $values[$name] = Form::isCheckbox($field) ? (bool)$value : (\is_scalar($value) ? (string)$value : null);
            }
        }
        return $values;
    }

    /**
     * The copied record's values. An auto-increment column starts empty (the copy gets its own
     * number) and a password is never sent to the browser.
     */
    private function copiedValues(array $fields): array
    {
        $row = $this->findRecord($fields, $this->requestKey(false));
        $dialect = $this->table()->db()->dialect();
        $values = [];
        foreach ($fields as $field) {
            if (!empty($field['autoIncrement']) || ($field['editTag'] ?? '') === 'PASSWORD') {
                continue;
            }
            $values[$field['name']] = Form::formValue($field, $row[$field['name']] ?? null, $dialect);
        }
        return $values;
    }
}
