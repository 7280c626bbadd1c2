<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * A field drawn from its custom tag: the field's "editTemplate" or "viewTemplate" names the
 * tag's HTML under custom/ and carries the tag's settings. The HTML is the project's own; what
 * it places is escaped: {{value}} the value, {{name}} the input's name, {{settings.X}} setting X,
 * {{label}} an option's label. The generator refuses any other placeholder; one met here (an
 * edited file) throws.
 */
final class CustomTag
{
    private const PLACEHOLDER = '/\{\{\s*([^{}]*?)\s*\}\}/';

    public static function appliesToEdit(array $field): bool
    {
        return isset($field['editTemplate']['file']);
    }

    public static function appliesToView(array $field): bool
    {
        return isset($field['viewTemplate']['file']);
    }

    /** The form control: the tag's HTML with the value and the input's name, then the error. */
    public static function edit(array $field, $value, ?string $error): SafeHtml
    {
        $html = self::render(self::template($field['editTemplate']['file']),
            ['value' => $value, 'name' => Form::inputName($field)],
            (array)($field['editTemplate']['settings'] ?? []));
        if ($error === null) {
            return $html;
        }
        return Html::join([$html, Html::tag('div', ['class' => 'invalid-feedback d-block'],
            Language::current()->translate($error))]);
    }

    /** The value on list and view pages. */
    public static function view(array $field, $value): SafeHtml
    {
        return self::render(self::template($field['viewTemplate']['file']),
            ['value' => $value, 'name' => Form::inputName($field)],
            (array)($field['viewTemplate']['settings'] ?? []));
    }

    /**
     * Fills the placeholders of a template. $values holds 'value', 'name' and 'label'; a setting
     * without value (null) is empty; booleans are "true" or "false".
     */
    public static function render(string $template, array $values, array $settings): SafeHtml
    {
        $html = \preg_replace_callback(self::PLACEHOLDER, static function (array $m) use ($values, $settings) {
            $name = $m[1];
            if ($name === 'value' || $name === 'name' || $name === 'label') {
                return Html::e(self::text($values[$name] ?? null));
            }
            if (\preg_match('/^settings\.([A-Za-z_][A-Za-z0-9_]*)$/', $name, $s)) {
                return Html::e(self::text($settings[$s[1]] ?? null));
            }
            throw new \LogicException('Unknown placeholder {{' . $name . '}} in a custom tag.');
        }, $template);
        return new SafeHtml((string)$html);
    }

    /** The names of the placeholders the template holds that no field or setting fills. */
    public static function unknownPlaceholders(string $template): array
    {
        \preg_match_all(self::PLACEHOLDER, $template, $matches);
        return \array_values(\array_unique(\array_filter($matches[1], static fn(string $n) =>
            !\in_array($n, ['value', 'name', 'label'], true) &&
            !\preg_match('/^settings\.[A-Za-z_][A-Za-z0-9_]*$/', $n))));
    }

    private static function text($value): string
    {
        if ($value === null) {
            return '';
        }
        if (\is_bool($value)) {
            return $value ? 'true' : 'false';
        }
        return \is_scalar($value) ? (string)$value : '';
    }

    /** The tag's file, named by the description; only a file of custom/ is read. */
    private static function template(string $file): string
    {
        if (!\preg_match('~^custom/[A-Za-z0-9_]+\.html$~', $file)) {
            throw new \LogicException('Invalid custom tag file: ' . $file);
        }
        $text = @\file_get_contents(\dirname(__DIR__) . '/' . $file);
        if ($text === false) {
            throw new \RuntimeException('The custom tag file ' . $file . ' cannot be read.');
        }
        return $text;
    }
}
