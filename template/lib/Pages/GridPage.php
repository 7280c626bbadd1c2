<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\Concurrency;
use Varnisto\Form;
use Varnisto\HttpError;
use Varnisto\Request;
use Varnisto\SafeHtml;

/**
 * Grid add and grid edit on the list's own address: the list asked with grid=edit shows every
 * row of its page as a form row, grid=add shows blank rows; the one form posts (grid=add|edit,
 * the rows as g[i][input]) back to the list. Every row is checked first, then all are written
 * in one transaction: one bad row writes nothing, and the rows are shown again with the input
 * and that row's message.
 */
final class GridPage extends Page
{
    public const MARK = 'grid';
    /** The blank rows of a grid add. */
    public const ADD_ROWS = 5;
    /** The most rows one post writes. */
    public const MAX_ROWS = 500;
    private const FAILED = 'GridRowNotSaved';
    private const CORRECT = 'Please correct the marked fields.';
    private const NOT_FOUND = 'GridRowGone';

    /** The grid kind asked for by the query or the post ('add', 'edit'), when its option is on. */
    public static function asked(\Varnisto\App $app, Request $request): ?string
    {
        $kind = $request->isPost() ? $request->post(self::MARK) : $request->query(self::MARK);
        $options = (array)($app->object['options'] ?? []);
        if ($kind === 'add' && !empty($options['gridAdd']) && !empty($app->object['add'])) {
            return 'add';
        }
        $pages = (array)($app->object['pages'] ?? []);
        if ($kind === 'edit' && !empty($options['gridEdit']) && !empty($pages['edit'])) {
            return 'edit';
        }
        return null;
    }

    public function handle(): void
    {
        $kind = self::asked($this->app, $this->request);
        if ($kind === null || !$this->request->isPost()) {
            throw new HttpError(404, HttpError::NOT_FOUND);
        }
        $this->requireToken();
        $this->requireRight($kind);
        $this->save($kind);
    }

    /** The grid's form for the list's rows (grid edit) or blank rows (grid add). */
    public function show(string $kind, array $listRows): void
    {
        $this->requireRight($kind);
        $fields = $this->fields($kind);
        $dialect = $this->table()->db()->dialect();
        $rows = [];
        if ($kind === 'add') {
            for ($i = 0; $i < self::ADD_ROWS; ++$i) {
                $rows[] = ['values' => [], 'errors' => [], 'hidden' => [], 'message' => null];
            }
        } else {
            foreach ($listRows as $listRow) {
                $key = $this->keyOf($this->keyParameters($listRow));
                $row = $this->table()->find(\Varnisto\Table::union($fields, $this->table()->keyFields()), $key);
                if ($row === null) {
                    continue;
                }
                $values = [];
                foreach ($fields as $field) {
                    $values[$field['name']] = Form::formValue($field, $row[$field['name']] ?? null, $dialect);
                }
                $rows[] = ['values' => $values, 'errors' => [], 'hidden' => $this->rowHidden($fields, $row),
                    'message' => null];
            }
        }
        $this->showRows($kind, $fields, $rows, null);
    }

    /** The grid answers on the list's address: it needs the right of the add or edit page. */
    private function requireRight(string $kind): void
    {
        \Varnisto\Security::requireRight($this->app, $this->request,
            $kind === 'add' ? \Varnisto\Security::ADD : \Varnisto\Security::EDIT);
    }

    /** The fields a grid row shows and posts: the list's fields that the form has. */
    private function fields(string $kind): array
    {
        $fields = \Varnisto\InlineRows::fields(Form::shownFields($this->table(), $kind));
        if (!$fields || ($kind === 'edit' && !$this->table()->keyFields())) {
            throw new HttpError(404, HttpError::NOT_FOUND);
        }
        return $fields;
    }

    /** A grid-edit row's hidden inputs: its key, and the hash where conflicts are checked. */
    private function rowHidden(array $fields, array $row): array
    {
        $hidden = $this->keyParameters($row);
        if (Concurrency::applies($this->app->object)) {
            $hidden[Concurrency::INPUT] = Concurrency::hash($fields, $row);
        }
        return $hidden;
    }

    private function keyOf(array $parameters): array
    {
        $key = [];
        foreach ($this->table()->keyFields() as $field) {
            $text = $parameters['k_' . $field['param']] ?? null;
            if (!\is_string($text)) {
                throw new HttpError(400, HttpError::NO_KEY);
            }
            $key[$field['name']] = $text;
        }
        return $key;
    }

    private function save(string $kind): void
    {
        $fields = $this->fields($kind);
        $requests = $this->request->postRows('g', self::MAX_ROWS);
        if ($requests === null) {
            throw new HttpError(400, HttpError::BAD_REQUEST);
        }
        $table = $this->table();
        $object = $this->app->object;
        $work = [];
        $shown = [];
        $bad = false;
        foreach ($requests as $request) {
            if ($kind === 'add') {
                $form = Form::readAdd($fields, $request, $this->app->defaultValues());
                $stored = null;
                $key = [];
                $hidden = [];
                if ($this->isBlank($fields, $request)) {
                    // An untouched blank row adds nothing.
                    $shown[] = ['values' => [], 'errors' => [], 'hidden' => [], 'message' => null];
                    continue;
                }
            } else {
                $parameters = [];
                foreach ($table->keyFields() as $field) {
                    $parameters['k_' . $field['param']] = $request->post('k_' . $field['param'], Request::QUERY_LIMIT);
                }
                $key = $this->keyOf($parameters);
                $stored = $table->find(\Varnisto\Table::union($fields, $table->keyFields()), $key);
                $form = Form::readEdit($fields, $request);
                $hidden = $parameters;
                $hash = $request->post(Concurrency::INPUT, 64);
                if ($hash !== null && Concurrency::applies($object)) {
                    $hidden[Concurrency::INPUT] = $hash;
                }
            }
            $message = null;
            if ($kind === 'edit' && $stored === null) {
                $message = \Varnisto\Language::current()->phrase(self::NOT_FOUND, (string)(\count($shown) + 1));
            } else {
                \Varnisto\Validation::refine($object, $table, $fields, $form, $key);
                $form['errors'] += \Varnisto\Lookup\Pages::check($this->app, $fields, $form['write'], $request);
                if (!$form['errors'] && $kind === 'edit' && Concurrency::applies($object)
                    && !Concurrency::isCurrent($request->post(Concurrency::INPUT, 64), $fields, $stored)) {
                    $message = Concurrency::CHANGED;
                    $hidden = $this->rowHidden($fields, $stored);
                }
            }
            $bad = $bad || $message !== null || $form['errors'];
            $shown[] = ['values' => $form['input'], 'errors' => $form['errors'], 'hidden' => $hidden,
                'message' => $message];
            $work[\count($shown) - 1] = [$form, $key, $stored];
        }
        if ($bad) {
            $this->showRows($kind, $fields, $shown, ['type' => 'danger', 'text' => self::CORRECT]);
            return;
        }
        $events = \Varnisto\Events::of($this->app);
        $masterDetail = \Varnisto\MasterDetail::of($this->app);
        // The row being written, for the message when the database refuses it.
        $current = new \ArrayObject(['row' => 0]);
        try {
            $table->db()->transaction(function () use ($kind, $work, $table, $events, $masterDetail, $current,
                $object, $fields) {
                foreach ($work as $i => [$form, $key, $stored]) {
                    $current['row'] = $i;
                    if ($kind === 'add') {
                        $events->write('Insert', null, $form['write'], static fn(array $values) =>
                            $masterDetail->inserting($values, static fn(array $write) => $table->insert($write)));
                        continue;
                    }
                    $found = $events->write('Update', $stored, $form['write'], static fn(array $values) =>
                        $masterDetail->updating($key, $values,
                            static fn(array $write) => $table->update($write, $key,
                                Concurrency::asRead($object, $fields, $stored))));
                    if (!$found) {
                        throw new \Varnisto\EventCancelled(
                            \Varnisto\Language::current()->phrase(self::NOT_FOUND, (string)($i + 1)));
                    }
                }
            });
        } catch (\Varnisto\UpdateConflict $e) {
            // Another user changed the row after it was read: its message, and the hash of it now.
            $now = $table->find(\Varnisto\Table::union($fields, $table->keyFields()), $work[$current['row']][1]);
            $shown[$current['row']]['message'] = Concurrency::CHANGED;
            $shown[$current['row']]['hidden'] = $now !== null ? $this->rowHidden($fields, $now)
                : $shown[$current['row']]['hidden'];
            $this->showRows($kind, $fields, $shown, ['type' => 'danger', 'text' => self::CORRECT]);
            return;
        } catch (\Varnisto\EventCancelled $e) {
            $shown[$current['row']]['message'] = $e->getMessage();
            $this->showRows($kind, $fields, $shown, ['type' => 'danger', 'text' => $e->getMessage()]);
            return;
        } catch (\PDOException $e) {
            self::logDatabaseError($e);
            $text = \Varnisto\Language::current()->phrase(self::FAILED, (string)($current['row'] + 1));
            $shown[$current['row']]['message'] = $text;
            $this->showRows($kind, $fields, $shown, ['type' => 'danger', 'text' => $text]);
            return;
        }
        $option = $kind === 'add' ? 'returnOnGridAdd' : 'returnOnGridEdit';
        $this->redirect(\Varnisto\ReturnPage::url((string)($object['options'][$option] ?? ''),
            (array)($object['pages'] ?? []), [], $this->backUrl()),
            \count($work) === 1 ? 'The record was saved.' : \Varnisto\Language::current()->phrase('RecordsSaved', (string)\count($work)));
    }

    /** Whether a grid-add row carries no text (a check box left off counts as blank). */
    private function isBlank(array $fields, Request $request): bool
    {
        foreach ($fields as $field) {
            $name = Form::inputName($field);
            try {
                $text = $request->post($name);
                if ($text !== null && \trim($text) !== '' && !Form::isCheckbox($field)) {
                    return false;
                }
            } catch (HttpError $e) {
                if (\array_filter($request->postList($name) ?? [], static fn($v) => $v !== '')) {
                    return false;
                }
            }
        }
        return true;
    }

    /** @param array $rows each ['values', 'errors', 'hidden', 'message'] */
    private function showRows(string $kind, array $fields, array $rows, ?array $alert): void
    {
        $shown = [];
        foreach ($rows as $i => $row) {
            $controls = [];
            foreach ($fields as $field) {
                $name = (string)$field['name'];
                $value = $row['values'][$name] ?? null;
                $error = $row['errors'][$name] ?? null;
                $html = \Varnisto\Lookup\Pages::control($this->app, $field, $value, $error, $row['values'],
                    'lookup.php') ?? Form::control($field, $value, $error);
                $controls[$name] = self::inRow((string)$html, $i);
            }
            $hidden = [];
            foreach ($row['hidden'] as $name => $value) {
                $hidden['g[' . $i . '][' . $name . ']'] = (string)$value;
            }
            $shown[] = ['controls' => $controls, 'hidden' => $hidden, 'message' => $row['message']];
        }
        $action = $kind === 'add' ? 'Grid Add' : 'Grid Edit';
        $this->render('grid', [
            'kind' => $kind,
            'action' => $this->pageFile('list') ?? '',
            'fields' => $fields,
            'rows' => $shown,
            'token' => $this->session()->token(),
            'back' => $this->backUrl(),
        ], $this->kindCaption($action), [$this->objectCrumb(), [$action, null]], $alert !== null ? 422 : 200,
            $alert);
    }

    /**
     * A form control renamed into row $i of the grid: name="x_p" becomes name="g[i][x_p]" (a
     * list's "[]" kept), and its id and label target get the row's prefix so ids stay unique.
     */
    private static function inRow(string $html, int $i): SafeHtml
    {
        $html = \preg_replace('/\bname="(x_[A-Za-z0-9_]*)((?:\[\])?)"/', 'name="g[' . $i . '][$1]$2"', $html);
        $html = \preg_replace('/\b(id|for|aria-describedby|aria-labelledby|list)="(x_[A-Za-z0-9_\-]*)"/', '$1="g' . $i . '_$2"', $html);
        return new SafeHtml((string)$html);
    }
}
