<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * Fields whose SELECT, RADIO or CHECKBOX offers the fixed values of the project (the field's
 * description key 'choices': 'options' as value/label pairs in order, 'multiple' when several
 * values are stored joined by ",", 'columns' the radio buttons or check boxes a row, at most 6,
 * 'dropdown' the radio buttons or check boxes in a dropdown). A posted value not among the options is refused.
 */
final class Choices
{
    public const NOT_AN_OPTION = 'Please choose one of the offered values.';
    public const PLEASE_SELECT = 'Please select';
    public const SEPARATOR = ',';

    public static function applies(array $field): bool
    {
        return isset($field['choices']) && \is_array($field['choices']);
    }

    public static function multiple(array $field): bool
    {
        return !empty($field['choices']['multiple']);
    }

    /** value => label, in the options' order. */
    public static function options(array $field): array
    {
        $options = [];
        foreach ((array)($field['choices']['options'] ?? []) as $option) {
            $options[(string)$option['value']] = (string)$option['label'];
        }
        return $options;
    }

    /** The values a stored value holds: one, or several joined by "," for a multiple choice. */
    public static function valuesOf(array $field, $stored): array
    {
        if ($stored === null || $stored === '') {
            return [];
        }
        if (\is_bool($stored)) {
            $stored = $stored ? '1' : '0';
        }
        $text = (string)$stored;
        return self::multiple($field) ? \explode(self::SEPARATOR, $text) : [$text];
    }

    /** A stored value as a list or view shows it: the labels, joined by ", ". */
    public static function label(array $field, $stored): string
    {
        $options = self::options($field);
        $labels = [];
        foreach (self::valuesOf($field, $stored) as $value) {
            $labels[] = isset($options[$value]) ? self::text($options[$value]) : $value;
        }
        return \implode(', ', $labels);
    }

    /**
     * Reads the field's post into the form's result (see Form): the values must be options; a
     * multiple choice is written joined by "," in the options' order. $edit: a missing post of
     * a radio or select leaves the column as it is (check boxes post nothing when none is on).
     */
    public static function read(array $field, Request $request, array &$result, bool $edit): void
    {
        $name = (string)$field['name'];
        $input = Form::inputName($field);
        $tag = $field['editTag'] ?? 'SELECT';
        $list = $tag === 'CHECKBOX' || ($tag === 'SELECT' && self::multiple($field));
        if ($list) {
            $values = $request->postList($input) ?? [];
        } else {
            $raw = $request->post($input);
            if ($raw === null && $edit) {
                return;
            }
            $values = $raw === null || $raw === '' ? [] : [$raw];
        }
        $options = self::options($field);
        $chosen = [];
        foreach ($values as $value) {
            if (!\array_key_exists((string)$value, $options)) {
                $result['input'][$name] = \implode(self::SEPARATOR, $values);
                $result['errors'][$name] = self::text(self::NOT_AN_OPTION);
                return;
            }
            $chosen[(string)$value] = true;
        }
        if (\count($chosen) > 1 && !self::multiple($field)) {
            $result['input'][$name] = \implode(self::SEPARATOR, $values);
            $result['errors'][$name] = self::text(self::NOT_AN_OPTION);
            return;
        }
        $ordered = \array_values(\array_filter(\array_keys($options), static fn($v) => isset($chosen[(string)$v])));
        $text = \implode(self::SEPARATOR, \array_map('strval', $ordered));
        $result['input'][$name] = $text;
        if ($text !== '') {
            $result['write'][$name] = self::multiple($field) ? $text : Form::typed($field, $text);
        } elseif (!$edit && (!empty($field['hasDefault']) || !empty($field['autoIncrement']))) {
            return;
        } elseif (!empty($field['nullable'])) {
            $result['write'][$name] = null;
        } else {
            $result['errors'][$name] = self::text(Form::REQUIRED);
        }
    }

    /**
     * The SELECT, the radio buttons or the check boxes of the field (views/choice_control.php);
     * with 'dropdown' (radio buttons and check boxes: 'minWidth', 'maxHeight' in pixels) they
     * open from a button that names the chosen labels.
     */
    public static function control(array $field, $value, ?string $error): SafeHtml
    {
        return self::render([
            'id' => Form::inputName($field),
            'tag' => $field['editTag'] ?? 'SELECT',
            'multiple' => self::multiple($field),
            'options' => \array_map([self::class, 'text'], self::options($field)),
            'chosen' => \array_flip(self::valuesOf($field, $value)),
            'error' => $error,
            'columns' => (int)($field['choices']['columns'] ?? 0),
            'custom' => Form::customAttributes($field),
            'dropdown' => $field['choices']['dropdown'] ?? null,
        ]);
    }

    /**
     * Options drawn as views/choice_control.php draws them, for fixed values and for a table
     * lookup's radio buttons and check boxes. $control: 'id', 'tag', 'options' (value => label,
     * in the page's language), 'chosen' (value => true), 'error', and where set 'name' (else the
     * id), 'multiple', 'columns', 'stacked', 'custom', 'dropdown' (a description's 'minWidth',
     * 'maxHeight'; a SELECT has none), 'data'.
     */
    public static function render(array $control): SafeHtml
    {
        $control += ['multiple' => false, 'columns' => 0, 'stacked' => false, 'custom' => [], 'dropdown' => null,
            'data' => []];
        $dropdown = $control['tag'] !== 'SELECT' && \is_array($control['dropdown']) ? $control['dropdown'] : null;
        return (new View())->partial('choice_control', [
            'id' => $control['id'],
            'name' => $control['name'] ?? $control['id'],
            'tag' => $control['tag'],
            'multiple' => (bool)$control['multiple'],
            'options' => $control['options'],
            'chosen' => $control['chosen'],
            'pleaseSelect' => self::text(self::PLEASE_SELECT),
            'error' => $control['error'],
            'columns' => $dropdown !== null ? 0 : \min(6, \max(0, (int)$control['columns'])),
            'stacked' => (bool)$control['stacked'],
            'custom' => $control['custom'],
            'dropdown' => $dropdown === null ? null : [
                'label' => self::chosenLabel($control['options'], $control['chosen']),
                'minWidth' => \max(0, (int)($dropdown['minWidth'] ?? 0)),
                'maxHeight' => \max(0, (int)($dropdown['maxHeight'] ?? 0)),
            ],
            'data' => $control['data'],
        ]);
    }

    /** What a dropdown's button shows: the chosen labels joined by ", ", or "Please select". */
    private static function chosenLabel(array $options, array $chosen): string
    {
        $labels = [];
        foreach ($options as $value => $label) {
            if (isset($chosen[(string)$value])) {
                $labels[] = $label;
            }
        }
        return $labels ? \implode(', ', $labels) : self::text(self::PLEASE_SELECT);
    }

    /** A label or fixed text in the page's language, as it stands where none has it. */
    private static function text(string $english): string
    {
        try {
            return Language::current()->translate($english);
        } catch (\Throwable $e) {
            return $english;
        }
    }
}
