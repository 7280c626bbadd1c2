<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\Form;
use Varnisto\HttpError;

/**
 * The multi-update page: the records chosen on the list (posted as r[], each a key's query
 * "k_…=…"), or the one record of the query's key, get the values of the fields the user ticks
 * (u_<param>), all in one transaction. A record that is not there (or outside the object's
 * filter) fails the whole post. With the confirm step the values are shown read-only first.
 */
final class UpdatePage extends Page
{
    /** The most records one post updates. */
    public const MAX_ROWS = 500;
    private const FAILED = 'The records could not be updated.';
    private const NONE_TICKED = 'Please tick the fields to update.';

    public function handle(): void
    {
        $this->allowMethods(true);
        $fields = $this->table()->fields(static fn(array $f) => !empty($f['multiUpdate']));
        if (!$fields || !$this->table()->keyFields()) {
            throw new HttpError(404, HttpError::NOT_FOUND);
        }
        $keys = $this->chosenKeys();
        if (!$this->request->isPost() || $this->request->post('save') === null) {
            // Choosing the records changes nothing: the form is shown.
            $this->show($fields, $keys, [], [], [], null);
            return;
        }
        $this->requireToken();
        $ticked = \array_values(\array_filter($fields,
            fn(array $f) => $this->request->post('u_' . $f['param']) !== null));
        $form = Form::readEdit($ticked, $this->request);
        $this->check($ticked, $form, $keys);
        $tickedNames = \array_map(static fn($f) => (string)$f['name'], $ticked);
        if (!$ticked) {
            $this->show($fields, $keys, $form['input'], [], $tickedNames,
                ['type' => 'danger', 'text' => self::NONE_TICKED]);
            return;
        }
        if ($form['errors']) {
            $this->show($fields, $keys, $form['input'], $form['errors'], $tickedNames, null);
            return;
        }
        if (\Varnisto\ConfirmStep::back($this->request)) {
            // Back from the confirm step: the form again, as the user filled it.
            $this->show($fields, $keys, $form['input'], [], $tickedNames, null);
            return;
        }
        if (\Varnisto\ConfirmStep::pending($this->app->object, 'multiUpdateConfirm', $this->request, $ticked)) {
            $this->confirm($ticked, $keys, $form['input']);
            return;
        }
        $table = $this->table();
        $events = \Varnisto\Events::of($this->app);
        $shown = $table->fields();
        try {
            $count = $table->db()->transaction(function () use ($table, $events, $keys, $form, $shown) {
                foreach ($keys as $key) {
                    $row = $table->find($shown, $key);
                    if ($row === null) {
                        throw new HttpError(404, HttpError::RECORD_NOT_FOUND);
                    }
                    // As on the edit page: the masters' integrity and, for a detail limited
                    // through its master, a master the user may edit.
                    $events->write('Update', $row, $form['write'],
                        fn(array $values) => \Varnisto\MasterDetail::of($this->app)->updating($key, $values,
                            static fn(array $write) => $table->update($write, $key)));
                }
                return \count($keys);
            });
        } catch (\Varnisto\EventCancelled $e) {
            $this->show($fields, $keys, $form['input'], [], $tickedNames,
                ['type' => 'danger', 'text' => $e->getMessage()]);
            return;
        } catch (\PDOException $e) {
            self::logDatabaseError($e);
            $this->show($fields, $keys, $form['input'], [], $tickedNames,
                ['type' => 'danger', 'text' => self::FAILED]);
            return;
        }
        $this->redirect($this->backUrl(), $count === 1 ? 'The record was saved.'
            : \Varnisto\Language::current()->phrase('RecordsUpdated', (string)$count));
    }

    /**
     * The edit page's checks of the ticked fields, for every chosen record: the fields' rules
     * (a duplicate is looked for beside each record) and the lookups' offered values.
     *
     * @param array $form the result of Form::readEdit, changed in place
     */
    private function check(array $ticked, array &$form, array $keys): void
    {
        foreach ($keys as $key) {
            \Varnisto\Validation::refine($this->app->object, $this->table(), $ticked, $form, $key);
        }
        $form['errors'] += \Varnisto\Lookup\Pages::check($this->app, $ticked, $form['write'], $this->request);
    }

    /**
     * The chosen records' keys (field name => text): the posted r[] list, else the query's key.
     * A list entry that names no whole key is a bad request.
     */
    private function chosenKeys(): array
    {
        $list = $this->request->isPost() ? $this->request->postList('r', \Varnisto\Request::QUERY_LIMIT) : null;
        if ($list === null) {
            return [$this->requestKey(false)];
        }
        if (!$list || \count($list) > self::MAX_ROWS) {
            throw new HttpError(400, HttpError::BAD_REQUEST);
        }
        $keys = [];
        foreach (\array_unique($list) as $entry) {
            \parse_str($entry, $parts);
            $key = [];
            foreach ($this->table()->keyFields() as $field) {
                $text = $parts['k_' . $field['param']] ?? null;
                if (!\is_string($text)) {
                    throw new HttpError(400, HttpError::NO_KEY);
                }
                $key[$field['name']] = $text;
            }
            $keys[] = $key;
        }
        return $keys;
    }

    /** The key of each record as the r[] entry that names it. */
    private function entries(array $keys): array
    {
        $entries = [];
        foreach ($keys as $key) {
            $parameters = [];
            foreach ($this->table()->keyFields() as $field) {
                $parameters['k_' . $field['param']] = (string)$key[$field['name']];
            }
            $entries[] = \http_build_query($parameters, '', '&', PHP_QUERY_RFC3986);
        }
        return $entries;
    }

    private function show(array $fields, array $keys, array $values, array $errors, array $ticked,
        ?array $alert): void
    {
        $controls = [];
        foreach ($fields as $field) {
            $name = (string)$field['name'];
            $controls[] = [
                'field' => $field,
                'id' => Form::inputName($field),
                'tick' => 'u_' . $field['param'],
                'ticked' => \in_array($name, $ticked, true),
                'html' => Form::control($field, $values[$name] ?? null, $errors[$name] ?? null),
            ];
        }
        if ($errors && $alert === null) {
            $alert = ['type' => 'danger', 'text' => 'Please correct the marked fields.'];
        }
        $this->render('multiupdate', [
            'controls' => $controls,
            'action' => $this->pageFile('update') ?? '',
            'entries' => $this->entries($keys),
            'token' => $this->session()->token(),
            'back' => $this->backUrl(),
        ], $this->kindCaption('Update selected'), [$this->objectCrumb(), ['Update selected', null]], 200, $alert);
    }

    /** The confirm step: the ticked fields' values read-only, the post again as hidden inputs. */
    private function confirm(array $ticked, array $keys, array $input): void
    {
        $hidden = ['save' => '1'];
        foreach ($ticked as $field) {
            $hidden['u_' . $field['param']] = '1';
        }
        $step = \Varnisto\ConfirmStep::view($ticked, $input, $this->request, $hidden, $this->app);
        $step['lists']['r'] = $this->entries($keys);
        $this->render('confirm', $step + [
            'action' => $this->pageFile('update') ?? '',
            'token' => $this->session()->token(),
        ], $this->kindCaption('Update selected'), [$this->objectCrumb(), ['Update selected', null]]);
    }
}
