<?php
namespace Varnisto\Lookup;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\App;
use Varnisto\Db;
use Varnisto\Form;
use Varnisto\Html;
use Varnisto\Lookup;
use Varnisto\Request;
use Varnisto\SafeHtml;
use Varnisto\Table;

/**
 * What the pages do with the lookups of their fields: the labels a list or view shows, the
 * option controls of a form, and the check of a posted form. Pages without lookup fields pay
 * nothing (no query, no file read).
 */
final class Pages
{
    public const NOT_AN_OPTION = 'Please choose one of the offered values.';
    public const PLEASE_SELECT = 'Please select';
    /** The most options a SELECT, RADIO or CHECKBOX lists; more ask for the type-ahead. */
    public const MAX_CONTROL_OPTIONS = 1000;
    /** The attributes of a lookup control that js/varnisto.js finds and asks it by. */
    private const SCRIPT_ATTRIBUTES = '/^(data-(lookup|object|field|parents|autofill|typeahead|type|add-.*)|list)$/';

    /** The filter files read in this request, by path. */
    private static array $filterFiles = [];

    /** A fixed text of the lookups in the page's language (as it stands where none has it). */
    public static function text(string $english): string
    {
        try {
            return \Varnisto\Language::current()->translate($english);
        } catch (\Throwable $e) {
            return $english;
        }
    }

    /** The lookups of these fields (with their filters from the object's events file). */
    public static function lookups(App $app, array $fields): array
    {
        $withLookup = \array_filter($fields, static fn(array $f) => Lookup::of($f) !== null);
        if (!$withLookup) {
            return [];
        }
        return Lookup::forFields($app->db(), $withLookup, self::filters($app));
    }

    /** The request's application as a page of another object (a detail or a master) sees it. */
    public static function forObject(App $app, array $object): App
    {
        if ($app->object === $object) {
            return $app;
        }
        $other = clone $app;
        $other->object = $object;
        return $other;
    }

    /**
     * The option list of a SELECT, RADIO or CHECKBOX lookup field under another input name (a
     * detail grid's d_<detail>_<n>_<param>, with "[]" where it posts a list); null for any other
     * field, which keeps its box.
     */
    public static function renamedListControl(App $app, array $field, $value, ?string $error, array $values,
        string $name): ?SafeHtml
    {
        $description = Lookup::of($field);
        $tag = $field['editTag'] ?? 'TEXT';
        if ($description === null || !\in_array($tag, ['SELECT', 'RADIO', 'CHECKBOX'], true)
            || !\preg_match('/^[A-Za-z0-9_]+$/', $name)) {
            return null;
        }
        $html = self::control($app, $field, $value, $error, $values, 'lookup.php');
        if ($html === null) {
            return null;
        }
        // The endpoint knows the field by its form's input (data-field); the row has no cascade
        // parents or auto-fill targets of that form, so it asks for neither.
        $html = (string)\preg_replace('/\s(?:data-autofill|data-parents)="[^"]*"/', '', (string)$html);
        $attributes = 'name|id|for|aria-labelledby|data-add-option|data-add-for|data-add-save';
        $input = 'x_' . \preg_quote((string)$field['param'], '/');
        return new SafeHtml((string)\preg_replace('/(\s(?:' . $attributes . ')=")' . $input . '(?=["_\[])/',
            '${1}' . $name, $html));
    }

    /** The object's lookup filter callables; [] when it has none. */
    public static function filters(App $app): array
    {
        $file = (string)($app->object['lookupsFile'] ?? '');
        if ($file === '') {
            return [];
        }
        if (!\preg_match('~^events/[A-Za-z0-9_]+\.php$~', $file)) {
            throw new \LogicException('Invalid lookups file: ' . $file);
        }
        $path = $app->root . '/' . $file;
        return self::$filterFiles[$path] ??= App::readArray($path);
    }

    /** The field's lookup when it sorts and searches by its label ("Allow sort/search"). */
    private static function labelLookup(App $app, array $field): ?Lookup
    {
        $description = Lookup::of($field);
        // The labels of a table the user may not list neither sort nor find rows.
        if ($description === null || empty($description['sortSearch'])
            || !\Varnisto\Security::lookupAllowed($description)) {
            return null;
        }
        return self::lookups($app, [$field])[(string)$field['name']] ?? null;
    }

    /**
     * The ORDER BY of a list sorted by a lookup field that sorts by its label: the label's
     * display fields, then the key order the table gives ($keyOrder, "ORDER BY …" or '').
     * Null when the field sorts by its stored value.
     */
    public static function labelOrderBy(App $app, Table $table, array $field, string $direction,
        string $keyOrder): ?string
    {
        $lookup = self::labelLookup($app, $field);
        if ($lookup === null) {
            return null;
        }
        $dir = $direction === 'DESC' ? ' DESC' : ' ASC';
        $parts = \array_map(static fn(string $e) => $e . $dir,
            $lookup->labelSortExpressions($table->quotedName() . '.' . $table->column($field)));
        $keys = \preg_replace('/^ORDER BY /', '', $keyOrder);
        return 'ORDER BY ' . \implode(', ', $parts) . ($keys !== '' ? ', ' . $keys : '');
    }

    /**
     * The quick search's WHERE: the words in the fields' values, and in the labels of the
     * lookup fields that search by their label, any word in any field. ['', []] when there is
     * nothing to look for.
     */
    public static function searchWhere(App $app, Table $table, string $text, array $fields): array
    {
        $words = \preg_split('/\s+/u', \trim($text), -1, PREG_SPLIT_NO_EMPTY) ?: [];
        $words = \array_slice(\array_values(\array_unique($words)), 0, Table::SEARCH_WORDS);
        if (!$words) {
            return ['', []];
        }
        $plain = [];
        $labelled = [];
        foreach ($fields as $field) {
            $lookup = self::labelLookup($app, $field);
            if ($lookup !== null) {
                $labelled[] = [$field, $lookup];
            } else {
                $plain[] = $field;
            }
        }
        [$where, $values] = $table->searchWhere($text, $plain);
        if (!$labelled) {
            return [$where, $values];
        }
        $table->db()->prepareSearch();
        $conditions = $where !== '' ? [\substr($where, \strlen(' WHERE '))] : [];
        foreach ($labelled as [$field, $lookup]) {
            [$condition, $bound] = $lookup->labelSearchCondition(
                $table->quotedName() . '.' . $table->column($field), $words);
            $conditions[] = $condition;
            $values = \array_merge($values, $bound);
        }
        return [' WHERE (' . \implode(' OR ', $conditions) . ')', $values];
    }

    /** Whether the field's form control posts a list ("x_f[]"): a CHECKBOX, or a multiple SELECT. */
    public static function postsList(array $field): bool
    {
        $description = Lookup::of($field);
        if ($description === null || !empty($field['readOnly'])) {
            return false;
        }
        $tag = $field['editTag'] ?? 'TEXT';
        return $tag === 'CHECKBOX' || ($tag === 'SELECT' && !empty($description['multiple']));
    }

    /**
     * Reads a posted list into the form's result (see Form): the values once each, in the posted
     * order, joined by "," when the lookup stores several; a single-value lookup takes at most
     * one, and a value holding the separator is refused. Nothing ticked is empty (the field's
     * default, NULL or required). Whether the values are options is checked by check().
     */
    public static function readList(array $field, Request $request, array &$result, bool $edit): void
    {
        $name = (string)$field['name'];
        $multiple = !empty(Lookup::of($field)['multiple']);
        $values = [];
        foreach ($request->postList(\Varnisto\Form::inputName($field)) ?? [] as $value) {
            if ($value !== '') {
                $values[$value] = true;
            }
        }
        $values = \array_map('strval', \array_keys($values));
        $text = \implode(',', $values);
        $result['input'][$name] = $text;
        if ((!$multiple && \count($values) > 1) ||
            ($multiple && \array_filter($values, static fn(string $v) => \strpos($v, ',') !== false))) {
            $result['errors'][$name] = self::text(self::NOT_AN_OPTION);
            return;
        }
        if ($text !== '') {
            $result['write'][$name] = $multiple ? $text : \Varnisto\Form::typed($field, $text);
        } elseif (!$edit && (!empty($field['hasDefault']) || !empty($field['autoIncrement']))) {
            return;
        } elseif (!empty($field['nullable'])) {
            $result['write'][$name] = null;
        } else {
            $result['errors'][$name] = self::text(\Varnisto\Form::REQUIRED);
        }
    }

    /** The rows with each lookup field's value replaced by its label; one query per lookup field. */
    public static function shownRows(App $app, array $fields, array $rows): array
    {
        $lookups = self::lookups($app, $fields);
        if (!$lookups || !$rows) {
            return $rows;
        }
        $labels = Lookup::pageLabels($lookups, $rows);
        foreach ($rows as $i => $row) {
            foreach ($lookups as $name => $lookup) {
                if (\array_key_exists($name, $row) && $row[$name] !== null) {
                    $rows[$i][$name] = Lookup::labelFor($lookup, $labels[$name], $row[$name]);
                }
            }
        }
        return $rows;
    }

    /**
     * The errors of a posted form's lookup fields: a value that is not one of the lookup's rows
     * under its filter and the posted parent values (a TEXT without forced selection takes any).
     */
    public static function check(App $app, array $fields, array $write, Request $request): array
    {
        $errors = [];
        foreach (self::lookups($app, $fields) as $name => $lookup) {
            $description = $lookup->description();
            if (!\array_key_exists($name, $write) || $write[$name] === null) {
                continue;
            }
            $field = null;
            foreach ($fields as $candidate) {
                if ((string)$candidate['name'] === $name) {
                    $field = $candidate;
                }
            }
            if (($field['editTag'] ?? 'TEXT') === 'TEXT' && empty($description['forceSelection'])) {
                continue;
            }
            $parents = $lookup->parentValues(static fn(string $param) => $request->post($param));
            if (!$lookup->accepts((string)$write[$name], $parents)) {
                $errors[$name] = self::text(self::NOT_AN_OPTION);
            }
        }
        return $errors;
    }

    /**
     * The control of a lookup field, or null for a field without lookup (the form draws it).
     * $values: the form's values by field name, for the parent values of a cascade.
     */
    public static function control(App $app, array $field, $value, ?string $error, array $values,
        string $endpoint): ?SafeHtml
    {
        $lookup = self::lookups($app, [$field])[(string)$field['name']] ?? null;
        if ($lookup === null || !empty($field['readOnly'])) {
            return null;
        }
        $description = $lookup->description();
        $tag = $field['editTag'] ?? 'TEXT';
        $id = 'x_' . $field['param'];
        $invalid = $error !== null ? ' is-invalid' : '';
        $feedback = $error !== null ? Html::tag('div', ['class' => 'invalid-feedback d-block'], $error) : '';
        $data = ['data-lookup' => $endpoint, 'data-object' => (string)($app->object['metaName'] ?? ''),
            'data-field' => $id];
        $parentParams = \array_values(\array_filter(\array_map(static fn($p) => (string)($p['param'] ?? ''),
            (array)$description['parents'])));
        if ($parentParams) {
            $data['data-parents'] = \implode(',', $parentParams);
        }
        if ($description['autoFill']) {
            $data['data-autofill'] = '1';
        }
        $parents = $lookup->parentValues(static function (string $param) use ($values, $app) {
            foreach ((array)($app->object['fields'] ?? []) as $f) {
                if ('x_' . $f['param'] === $param) {
                    $v = $values[(string)$f['name']] ?? null;
                    return $v === null ? null : (string)$v;
                }
            }
            return null;
        });
        $stored = $value === null ? '' : (string)$value;
        $custom = self::customAttributes($field, $app->root);
        if ($tag === 'TEXT' || $tag === 'HIDDEN') {
            // A text box that lists matches while typing (the script asks the endpoint).
            $attributes = ['type' => $tag === 'HIDDEN' ? 'hidden' : 'text', 'class' => 'form-control' . $invalid,
                'id' => $id, 'name' => $id, 'value' => $stored, 'autocomplete' => 'off'] + $data;
            if (!empty($description['forceSelection'])) {
                $attributes['data-typeahead'] = '1';
                $attributes['list'] = $id . '_list';
            }
            return Html::join([Html::tag('input', Html::withCustom($attributes, $custom)),
                !empty($description['forceSelection']) ? Html::tag('datalist', ['id' => $id . '_list'], '') : '',
                $feedback]);
        }
        $options = $lookup->options($parents, null, self::MAX_CONTROL_OPTIONS);
        $chosen = \array_flip($lookup->valuesOf($stored));
        $add = !empty($description['allowAdd']) ? self::addOptionModal($app, $id, $description) : '';
        if ($tag === 'SELECT') {
            $items = [];
            if (empty($description['multiple'])) {
                $items[] = Html::tag('option', ['value' => ''], self::text(self::PLEASE_SELECT));
            }
            foreach ($options as $option) {
                $items[] = Html::tag('option', ['value' => $option['value'],
                    'selected' => isset($chosen[$option['value']])], $option['label']);
            }
            $name = !empty($description['multiple']) ? $id . '[]' : $id;
            return Html::join([Html::tag('select', Html::withCustom(['class' => 'custom-select' . $invalid,
                'id' => $id, 'name' => $name, 'multiple' => !empty($description['multiple'])] + $data, $custom),
                Html::join($items)), $add, $feedback]);
        }
        return Html::join([self::optionInputs($id, $tag, $options, $chosen, $error, $custom,
            $description['dropdown'] ?? null, $data), $add]);
    }

    /**
     * The radio buttons or check boxes of a lookup's options, one a line or in a dropdown that
     * names the chosen labels, as fixed values draw them (Choices::render). The options' element
     * carries the endpoint and the cascade ($data), its input type and the custom attributes, so
     * that the script rebuilds reloaded options alike.
     */
    private static function optionInputs(string $id, string $tag, array $options, array $chosen, ?string $error,
        array $custom, $dropdown, array $data): SafeHtml
    {
        $labels = [];
        foreach ($options as $option) {
            $labels[(string)$option['value']] = $option['label'];
        }
        $data['data-type'] = $tag === 'RADIO' ? 'radio' : 'checkbox';
        if ($custom) {
            $data['data-varnisto-option-attributes'] = Html::json($custom);
        }
        return \Varnisto\Choices::render(['id' => $id, 'tag' => $tag, 'multiple' => $tag === 'CHECKBOX',
            'options' => $labels, 'chosen' => $chosen, 'error' => $error, 'stacked' => true, 'custom' => $custom,
            'dropdown' => $dropdown, 'data' => $data]);
    }

    /**
     * The field's custom attributes on its lookup control (Form::customAttributes), without the
     * attributes by which the script finds and asks the lookup, which only the runtime sets.
     */
    public static function customAttributes(array $field, ?string $root = null): array
    {
        $custom = Form::customAttributes($field, $root);
        foreach (\array_keys($custom) as $name) {
            if (\preg_match(self::SCRIPT_ATTRIBUTES, (string)$name)) {
                unset($custom[$name]);
            }
        }
        return $custom;
    }

    /**
     * The "Add new" button and its modal: one input per field of the lookup table's add-option
     * dialog. The inputs carry their names in data-name, so that the record's own form never
     * posts them; the script posts them to the endpoint.
     */
    private static function addOptionModal(App $app, string $id, array $description): SafeHtml
    {
        $target = (string)($description['addObject'] ?? '');
        if (!\preg_match('/^[A-Za-z0-9_]+$/', $target) || !\is_file($app->root . '/meta/' . $target . '.php')) {
            return Html::join([]);
        }
        $object = App::readArray($app->root . '/meta/' . $target . '.php');
        if (empty($object['addOption'])) {
            return Html::join([]);
        }
        $inputs = [];
        foreach ((array)($object['fields'] ?? []) as $field) {
            if (empty($field['inAddOptionDialog']) || !empty($field['readOnly'])) {
                continue;
            }
            $inputId = $id . '_add_' . $field['param'];
            $inputs[] = Html::tag('div', ['class' => 'form-group'], Html::join([
                Html::tag('label', ['for' => $inputId], (string)($field['caption'] ?? $field['name'])),
                Html::tag('input', ['type' => 'text', 'class' => 'form-control', 'id' => $inputId,
                    'data-name' => 'x_' . $field['param']]),
                Html::tag('div', ['class' => 'invalid-feedback'], ''),
            ]));
        }
        if (!$inputs) {
            return Html::join([]);
        }
        $title = self::text('Add new option');
        return Html::join([
            Html::tag('button', ['type' => 'button', 'class' => 'btn btn-outline-secondary btn-sm mt-1',
                'data-add-option' => $id . '_add'], self::text('Add new')),
            Html::tag('div', ['class' => 'modal fade', 'id' => $id . '_add', 'tabindex' => '-1', 'role' => 'dialog',
                'aria-labelledby' => $id . '_add_title', 'data-add-for' => $id], Html::tag('div',
                ['class' => 'modal-dialog', 'role' => 'document'], Html::tag('div', ['class' => 'modal-content'],
                Html::join([
                    Html::tag('div', ['class' => 'modal-header'], Html::join([
                        Html::tag('h5', ['class' => 'modal-title', 'id' => $id . '_add_title'], $title),
                        Html::tag('button', ['type' => 'button', 'class' => 'close', 'data-dismiss' => 'modal',
                            'aria-label' => self::text('Close')], Html::tag('span', ['aria-hidden' => 'true'], '×')),
                    ])),
                    Html::tag('div', ['class' => 'modal-body'], Html::join([
                        Html::tag('div', ['class' => 'alert alert-danger d-none', 'role' => 'alert'], ''),
                        Html::join($inputs),
                    ])),
                    Html::tag('div', ['class' => 'modal-footer'], Html::join([
                        Html::tag('button', ['type' => 'button', 'class' => 'btn btn-secondary',
                            'data-dismiss' => 'modal'], self::text('Cancel')),
                        Html::tag('button', ['type' => 'button', 'class' => 'btn btn-primary',
                            'data-add-save' => $id], self::text('Add')),
                    ])),
                ])))),
        ]);
    }
}
