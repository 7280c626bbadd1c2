<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * Inline add, copy and edit on the list: the list asked with inline=add, inline=copy or
 * inline=edit (and the record's key) shows that row with the form view's controls in its
 * cells, in a form that posts to the add or edit page with inline=1. Those pages then read and
 * write only the fields the row shows (the list's fields that the form has), so that a field
 * the row leaves out keeps its value.
 */
final class InlineRows
{
    public const MARK = 'inline';

    /** The fields an inline row of this kind ('add' or 'edit') shows and posts. */
    public static function fields(array $formFields): array
    {
        return \array_values(\array_filter($formFields, static fn(array $f) => !empty($f['list'])));
    }

    /** Whether a post to the add or edit page came from an inline row. */
    public static function posted(Request $request): bool
    {
        return $request->post(self::MARK) === '1';
    }

    /**
     * The inline row the list is asked for, or null: ['kind', 'action', 'hidden', 'index' (the
     * row of the page, -1 for a new row at the top), 'controls' (field name => HTML)].
     *
     * @param callable $token gives the session's form token
     */
    public static function of(App $app, Table $table, Request $request, array $rows, array $keys,
        callable $token): ?array
    {
        $asked = (string)$request->query(self::MARK);
        $options = (array)($app->object['options'] ?? []);
        $pages = (array)($app->object['pages'] ?? []);
        $wanted = ['add' => 'inlineAdd', 'copy' => 'inlineCopy', 'edit' => 'inlineEdit'][$asked] ?? null;
        if ($wanted === null || empty($options[$wanted])) {
            return null;
        }
        $page = $asked === 'edit' ? 'edit' : 'add';
        $file = $pages[$page] ?? null;
        if (!\is_string($file) || $file === '' || ($asked === 'add' && empty($app->object['add']))
            || ($asked === 'copy' && empty($app->object['copy']))
            || !Security::objectAllows($app, $app->object, $page === 'edit' ? Security::EDIT : Security::ADD)) {
            return null;
        }
        $fields = self::fields(Form::shownFields($table, $page));
        if (!$fields) {
            return null;
        }
        $index = -1;
        $values = [];
        $hidden = [self::MARK => '1'];
        if ($asked !== 'add') {
            $askedKey = [];
            foreach ($table->keyFields() as $field) {
                $askedKey['k_' . $field['param']] = (string)$request->query('k_' . $field['param']);
            }
            foreach ($keys as $i => $key) {
                if ($key == $askedKey) {
                    $index = $i;
                }
            }
            if ($index < 0) {
                return null;
            }
            // The record as the form shows it (the list's row may hold lookup labels).
            $row = $table->find(Table::union($fields, $table->keyFields()), self::keyOf($table, $askedKey));
            if ($row === null) {
                return null;
            }
            foreach ($fields as $field) {
                if ($asked === 'copy' && (!empty($field['autoIncrement']) || ($field['editTag'] ?? '') === 'PASSWORD')) {
                    continue;
                }
                $values[$field['name']] = Form::formValue($field, $row[$field['name']] ?? null, $table->db()->dialect());
            }
            if ($asked === 'edit') {
                $hidden += $askedKey;
                if (Concurrency::applies($app->object)) {
                    $hidden[Concurrency::INPUT] = Concurrency::hash($fields, $row);
                }
            } else {
                $index = -1;
            }
        }
        $controls = [];
        foreach ($fields as $field) {
            $name = (string)$field['name'];
            $controls[$name] = Lookup\Pages::control($app, $field, $values[$name] ?? null, null, $values, 'lookup.php')
                ?? Form::control($field, $values[$name] ?? null, null);
        }
        return ['kind' => $asked, 'action' => $file, 'hidden' => ['token' => $token()] + $hidden,
            'index' => $index, 'controls' => $controls];
    }

    private static function keyOf(Table $table, array $parameters): array
    {
        $key = [];
        foreach ($table->keyFields() as $field) {
            $key[$field['name']] = $parameters['k_' . $field['param']];
        }
        return $key;
    }
}
