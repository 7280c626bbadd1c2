<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The detail rows of a master's add page (details with "add" on) and edit page ("edit" on):
 * a grid below the master's fields, posted with the master's form and token. Row n of detail D
 * posts d_<D>_<n>_<param> for its fields, d_<D>_<n>_k_<param> for the key of a stored row and
 * d_<D>_<n>_remove to delete it; d_<D>_rows is the number of rows. The pair fields are never
 * posted: they take the master's values. Everything is written in the master's transaction.
 */
final class MasterDetailGrid
{
    public const MAX_ROWS = 200;

    private App $app;
    private MasterDetail $rules;
    private string $kind;

    public function __construct(App $app, string $kind)
    {
        $this->app = $app;
        $this->kind = $kind;
        $this->rules = MasterDetail::of($app);
    }

    /**
     * The relationships whose detail rows this page takes: those the user may add rows to (add
     * page) or edit rows of (edit page).
     */
    private function entries(): array
    {
        $flag = $this->kind === 'add' ? 'add' : 'edit';
        $right = $this->kind === 'add' ? Security::ADD : Security::EDIT;
        return \array_values(\array_filter($this->rules->details(), fn(array $e) => !empty($e[$flag])
            && Security::objectAllows($this->app, $this->rules->description((string)$e['detail']), $right)));
    }

    /** The fields a grid shows: the detail's fields of the page kind, without the pair fields. */
    private function fields(array $entry, Table $table): array
    {
        $pairs = \array_map(static fn($p) => (string)$p['detailField'], (array)$entry['pairs']);
        return \array_values(\array_filter(Form::shownFields($table, $this->kind === 'add' ? 'add' : 'edit'),
            static fn(array $f) => !\in_array((string)$f['name'], $pairs, true)));
    }

    /**
     * The grids for the form: per relationship, its caption, fields and rows (each: values,
     * key parameters, errors). $masterRow: the stored master (edit) or null (add); $posted: the
     * rows of a post that failed, shown again as they were typed.
     */
    public function grids(?array $masterRow, ?array $posted = null): array
    {
        $grids = [];
        foreach ($this->entries() as $i => $entry) {
            $detail = $this->rules->description((string)$entry['detail']);
            $table = $this->rules->table($detail);
            $fields = $this->fields($entry, $table);
            if (!$fields) {
                continue;
            }
            $rows = $posted[$i] ?? null;
            if ($rows === null) {
                $rows = [];
                if ($masterRow !== null && $table->keyFields()) {
                    foreach ($this->storedRows($entry, $detail, $table, $fields, $masterRow) as $row) {
                        $values = [];
                        foreach ($fields as $field) {
                            $stored = $row[$field['name']] ?? null;
                            // A lookup's list of several takes the stored values as they are.
                            $values[$field['name']] = Lookup\Pages::postsList($field)
                                ? ($stored === null ? null : MasterDetail::text($stored))
                                : Form::formValue($field, $stored, $table->db()->dialect());
                        }
                        $rows[] = ['values' => $values, 'key' => $this->keyOf($table, $row), 'errors' => [],
                            'remove' => false];
                    }
                }
            }
            $grids[] = ['name' => (string)$entry['detail'], 'caption' => (string)($detail['caption'] ?? $detail['name']),
                'fields' => $fields, 'rows' => $rows, 'control' => $this->listControl($detail)];
        }
        return $grids;
    }

    /**
     * The cell control of a lookup field that the detail's own form shows as a list (SELECT,
     * RADIO, CHECKBOX): fn(field, input name, value, error, row values) => html, or null for a
     * text box.
     */
    private function listControl(array $detail): \Closure
    {
        $app = Lookup\Pages::forObject($this->app, $detail);
        return static fn(array $field, string $name, $value, ?string $error, array $values): ?SafeHtml =>
            Lookup\Pages::renamedListControl($app, $field, $value, $error, $values, $name);
    }

    private function storedRows(array $entry, array $detail, Table $table, array $fields, array $masterRow): array
    {
        $conditions = [];
        $values = [];
        foreach ((array)$entry['pairs'] as $pair) {
            $value = $masterRow[$pair['masterField']] ?? null;
            if ($value === null) {
                return [];
            }
            $conditions[] = $table->db()->dialect()->quoteIdentifier((string)$pair['detailField']) . ' = ?';
            $values[] = $value;
        }
        return $table->select(Table::union($fields, $table->keyFields()), ' WHERE ' . \implode(' AND ', $conditions),
            $values, $table->orderBy(null, 'ASC', (array)($detail['defaultSort'] ?? [])), self::MAX_ROWS, 0);
    }

    private function keyOf(Table $table, array $row): array
    {
        $key = [];
        foreach ($table->keyFields() as $field) {
            $value = $row[$field['name']] ?? null;
            $key['k_' . $field['param']] = \is_bool($value) ? ($value ? '1' : '0') : (string)$value;
        }
        return $key;
    }

    /**
     * Reads the posted rows: [rows per grid as grids() takes them, errors found, the work to do
     * after the master is written]. A row with every field empty and no key is left out.
     */
    public function read(Request $request): array
    {
        $posted = [];
        $work = [];
        $hasErrors = false;
        foreach ($this->entries() as $i => $entry) {
            $detail = $this->rules->description((string)$entry['detail']);
            $table = $this->rules->table($detail);
            $fields = $this->fields($entry, $table);
            $prefix = 'd_' . $entry['detail'] . '_';
            $count = \min(self::MAX_ROWS, \max(0, (int)$request->post($prefix . 'rows', 8)));
            $rows = [];
            for ($n = 0; $n < $count; ++$n) {
                $rowPost = [];
                $anything = false;
                foreach ($fields as $field) {
                    if (Lookup\Pages::postsList($field)) {
                        $ticked = $request->postList($prefix . $n . '_' . $field['param']) ?? [];
                        $rowPost[Form::inputName($field)] = $ticked;
                        $anything = $anything || \array_filter($ticked, static fn(string $v) => $v !== '');
                        continue;
                    }
                    $value = $request->post($prefix . $n . '_' . $field['param']);
                    if ($value !== null) {
                        $rowPost[Form::inputName($field)] = $value;
                        $anything = $anything || \trim($value) !== '';
                    }
                }
                $key = [];
                foreach ($table->keyFields() as $field) {
                    $value = $request->post($prefix . $n . '_k_' . $field['param']);
                    if ($value !== null && $value !== '') {
                        $key[$field['name']] = $value;
                    }
                }
                $stored = $key && \count($key) === \count($table->keyFields());
                if (!$stored && !$anything) {
                    continue;
                }
                $remove = $stored && $request->post($prefix . $n . '_remove', 8) === '1';
                $rowRequest = new Request([], $rowPost + ['token' => ''], ['REQUEST_METHOD' => 'POST']);
                $form = $stored ? Form::readEdit($fields, $rowRequest) : Form::readAdd($fields, $rowRequest, []);
                // A lookup field takes one of its options, as on the detail's own form.
                $form['errors'] += Lookup\Pages::check(Lookup\Pages::forObject($this->app, $detail), $fields,
                    $form['write'], $rowRequest);
                $errors = $remove ? [] : $form['errors'];
                $hasErrors = $hasErrors || (bool)$errors;
                $keyParameters = [];
                foreach ($table->keyFields() as $field) {
                    if (isset($key[$field['name']])) {
                        $keyParameters['k_' . $field['param']] = $key[$field['name']];
                    }
                }
                $rows[] = ['values' => $form['input'], 'key' => $stored ? $keyParameters : [], 'errors' => $errors,
                    'remove' => $remove];
                $work[] = [$entry, $detail, $stored ? $key : null, $remove, $form['write']];
            }
            $posted[$i] = $rows;
        }
        return [$posted, $hasErrors, $work];
    }

    /**
     * Writes the detail rows after the master: removes, updates and adds, each through the
     * detail's own rules, with the pair fields set from the master. $masterValues: the master's
     * pair values by field name.
     */
    public function write(array $work, array $masterValues): void
    {
        foreach ($work as [$entry, $detail, $key, $remove, $write]) {
            $table = $this->rules->table($detail);
            $rules = new MasterDetail($this->app, $detail);
            foreach ((array)$entry['pairs'] as $pair) {
                $write[(string)$pair['detailField']] = $masterValues[(string)$pair['masterField']] ?? null;
            }
            // Each row needs the right of what it does on the detail: add, delete or edit.
            if (!Security::objectAllows($this->app, $detail,
                $key === null ? Security::ADD : ($remove ? Security::DELETE : Security::EDIT))) {
                throw new HttpError(403, Security::NO_RIGHT);
            }
            if ($key === null) {
                $rules->inserting($write, static fn(array $values) => $table->insert($values));
            } elseif ($remove) {
                $this->requireBelongs($table, $entry, $key, $masterValues);
                (new Deletion($this->app, $table, $detail))->delete($key);
            } else {
                $this->requireBelongs($table, $entry, $key, $masterValues);
                $rules->updating($key, $write, static fn(array $values) => $table->update($values, $key));
            }
        }
    }

    /** A posted key must name a detail row of this master: a forged key changes nothing else. */
    private function requireBelongs(Table $table, array $entry, array $key, array $masterValues): void
    {
        $pairFields = [];
        foreach ((array)$entry['pairs'] as $pair) {
            $pairFields[] = $table->field((string)$pair['detailField']);
        }
        $row = $table->find(Table::union($table->keyFields(), $pairFields), $key);
        foreach ((array)$entry['pairs'] as $pair) {
            if ($row === null || MasterDetail::text($row[$pair['detailField']] ?? null) !==
                MasterDetail::text($masterValues[$pair['masterField']] ?? null)) {
                throw new HttpError(404, HttpError::RECORD_NOT_FOUND);
            }
        }
    }

    /** The master's pair values after its insert: posted, else the number the database gave. */
    public function masterValuesAfterInsert(array $write): array
    {
        $values = [];
        foreach ($this->entries() as $entry) {
            foreach ((array)$entry['pairs'] as $pair) {
                $name = (string)$pair['masterField'];
                if (\array_key_exists($name, $write) && $write[$name] !== null) {
                    $values[$name] = $write[$name];
                    continue;
                }
                $id = $this->app->db()->pdo()->lastInsertId();
                $values[$name] = \is_numeric($id) ? (int)$id : $id;
            }
        }
        return $values;
    }

    /** Whether the page has any grid. */
    public function any(): bool
    {
        return (bool)$this->entries();
    }
}
