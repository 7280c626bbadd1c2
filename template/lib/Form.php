<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * Reads a posted form by the write rules and writes its controls.
 *
 * Reading gives ['input' => shown values by field name, 'write' => column values by field name,
 * 'errors' => messages by field name]. Only fields the form shows are read; a read-only field
 * never takes a posted value. Input names are "x_" + the field's param.
 */
final class Form
{
    public const REQUIRED = 'This field is required.';
    public const INVALID_NUMBER = 'Please enter a number.';
    public const INVALID_DATE = 'Please enter a date.';

    /** The fields a page of this kind ('add' or 'edit') shows as form controls. */
    public static function shownFields(Table $table, string $kind): array
    {
        // A custom field is computed by the database: never a control, never read from a post.
        return $table->fields(static fn(array $f) => !empty($f[$kind]) && ($f['editTag'] ?? 'TEXT') !== 'NO'
            && !CustomSql::isCustomField($f));
    }

    public static function inputName(array $field): string
    {
        return 'x_' . $field['param'];
    }

    public static function isCheckbox(array $field): bool
    {
        $tag = $field['editTag'] ?? 'TEXT';
        // A lookup's CHECKBOX is its options' check boxes, storing a list.
        if (Choices::applies($field) || Upload::applies($field) || Lookup::of($field) !== null) {
            return false;
        }
        return $tag === 'CHECKBOX' || ($field['kind'] === 'bool' && ($tag === 'TEXT' || $tag === ''));
    }

    /** Whether the form refuses the field empty: no NULL, no default, not generated, not read-only. */
    public static function isRequired(array $field): bool
    {
        return empty($field['nullable']) && empty($field['hasDefault']) && empty($field['autoIncrement']) &&
            empty($field['readOnly']) && !self::isCheckbox($field);
    }

    /**
     * An add post: an empty field is left out when its column has a default, NULL when it is
     * nullable, refused when required; a read-only field gets its DefaultValue or is left out.
     *
     * @param array $defaults callables by field name (the object's DefaultValue expressions)
     */
    public static function readAdd(array $fields, Request $request, array $defaults): array
    {
        $result = ['input' => [], 'write' => [], 'errors' => []];
        foreach ($fields as $field) {
            $name = (string)$field['name'];
            if (!empty($field['readOnly'])) {
                if (!empty($field['hasDefaultValue']) && isset($defaults[$name])) {
                    $value = self::defaultText($defaults[$name]());
                    $result['input'][$name] = $value;
                    $result['write'][$name] = $value === null ? null : self::typed($field, $value);
                }
                continue;
            }
            if (Lookup\Pages::postsList($field)) {
                Lookup\Pages::readList($field, $request, $result, false);
                continue;
            }
            if (self::isCheckbox($field)) {
                self::readCheckbox($field, $request, $result);
                continue;
            }
            if (Choices::applies($field)) {
                Choices::read($field, $request, $result, false);
                continue;
            }
            if (Upload::applies($field)) {
                Upload::read($field, $request, $result, false, Upload::root());
                continue;
            }
            $raw = $request->post(self::inputName($field));
            $result['input'][$name] = $raw;
            if (!self::isEmpty($field, $raw)) {
                if (self::isUnreadableNumber($field, $raw)) {
                    $result['errors'][$name] = self::INVALID_NUMBER;
                    continue;
                }
                if (self::isUnreadableDate($field, $raw)) {
                    $result['errors'][$name] = self::INVALID_DATE;
                    continue;
                }
                $weak = PasswordStrength::problem($field, $raw);
                if ($weak !== null) {
                    $result['errors'][$name] = $weak;
                    continue;
                }
                $result['write'][$name] = self::typed($field, $raw);
            } elseif (!empty($field['hasDefault']) || !empty($field['autoIncrement'])) {
                continue;
            } elseif (!empty($field['nullable'])) {
                $result['write'][$name] = null;
            } else {
                $result['errors'][$name] = self::REQUIRED;
            }
        }
        self::hashPasswords($fields, $result);
        Upload::applyFileNames($result);
        return $result;
    }

    /** The user table's typed password is written in its stored form (UserTable::guardPasswordField). */
    private static function hashPasswords(array $fields, array &$result): void
    {
        foreach ($fields as $field) {
            $name = (string)$field['name'];
            if (!empty($field['hashPassword']) && \is_string($result['write'][$name] ?? null) &&
                $result['write'][$name] !== '') {
                $result['write'][$name] = UserTable::hash($result['write'][$name]);
            }
        }
    }

    /** A shown check box is always written: on when the post carries it, else off. */
    private static function readCheckbox(array $field, Request $request, array &$result): void
    {
        $on = self::checked($request->post(self::inputName($field)));
        $result['input'][(string)$field['name']] = $on;
        $result['write'][(string)$field['name']] = self::checkboxValue($field, $on);
    }

    /**
     * An edit post: only the fields the post carries are written (a shown check box the post
     * lacks is off); an empty field is NULL when nullable, else refused; an empty password
     * keeps the stored one.
     */
    public static function readEdit(array $fields, Request $request): array
    {
        $result = ['input' => [], 'write' => [], 'errors' => []];
        foreach ($fields as $field) {
            $name = (string)$field['name'];
            if (!empty($field['readOnly'])) {
                continue;
            }
            if (Lookup\Pages::postsList($field)) {
                Lookup\Pages::readList($field, $request, $result, true);
                continue;
            }
            if (self::isCheckbox($field)) {
                self::readCheckbox($field, $request, $result);
                continue;
            }
            if (Choices::applies($field)) {
                Choices::read($field, $request, $result, true);
                continue;
            }
            if (Upload::applies($field)) {
                Upload::read($field, $request, $result, true, Upload::root());
                continue;
            }
            if (($field['editTag'] ?? '') === 'HIDDEN' && !empty($field['hiddenValue'])) {
                self::readHiddenCustomValue($field, $result, Upload::root());
                continue;
            }
            $raw = $request->post(self::inputName($field));
            if ($raw === null) {
                continue;
            }
            $result['input'][$name] = $raw;
            if (!self::isEmpty($field, $raw)) {
                if (self::isUnreadableNumber($field, $raw)) {
                    $result['errors'][$name] = self::INVALID_NUMBER;
                    continue;
                }
                if (self::isUnreadableDate($field, $raw)) {
                    $result['errors'][$name] = self::INVALID_DATE;
                    continue;
                }
                $weak = PasswordStrength::problem($field, $raw);
                if ($weak !== null) {
                    $result['errors'][$name] = $weak;
                    continue;
                }
                $result['write'][$name] = self::typed($field, $raw);
            } elseif (($field['editTag'] ?? '') === 'PASSWORD') {
                continue;
            } elseif (!empty($field['nullable'])) {
                $result['write'][$name] = null;
            } else {
                $result['errors'][$name] = self::REQUIRED;
            }
        }
        self::hashPasswords($fields, $result);
        Upload::applyFileNames($result);
        return $result;
    }

    /** The loaded custom-value files of HIDDEN fields, by path. */
    private static array $hiddenValues = [];

    /**
     * An update writes a HIDDEN field's custom value, whatever the post holds: the closure of
     * the project's code file that the field's 'hiddenValue' names (events/S_hidden.php).
     */
    public static function readHiddenCustomValue(array $field, array &$result, string $root): void
    {
        $file = (string)$field['hiddenValue'];
        if (!\preg_match('~^events/[A-Za-z0-9_]+_hidden\.php$~', $file)) {
            throw new \LogicException('Invalid custom value file: ' . $file);
        }
        $path = $root . '/' . $file;
        if (!isset(self::$hiddenValues[$path])) {
            self::$hiddenValues[$path] = (array)(require $path);
        }
        $closure = self::$hiddenValues[$path][(string)$field['name']] ?? null;
        if (!\is_callable($closure)) {
            return;
        }
        $value = self::defaultText($closure());
        $name = (string)$field['name'];
        $result['input'][$name] = $value;
        $result['write'][$name] = $value === null ? null : self::typed($field, $value);
    }

    /** A posted text as the value bound for its column. */
    public static function typed(array $field, string $text)
    {
        switch ($field['kind']) {
            case 'bool':
                return self::checked($text);
            case 'int':
                $trimmed = \trim($text);
                return \preg_match('/^[+-]?\d{1,18}$/', $trimmed) ? (int)$trimmed : $trimmed;
            case 'text':
            case 'memo':
                return $text;
            case 'float':
            case 'decimal':
                // Typed in the active language's locale ("3,25" in German).
                return Language::current()->locale()->readNumber($text) ?? \trim($text);
            case 'date':
            case 'datetime':
                return Language::current()->locale()->readDateTime($text) ?? \trim($text);
            case 'time':
                return Language::current()->locale()->readTime($text) ?? \trim($text);
        }
        return \trim($text);
    }

    /** A fraction typed that the active locale cannot read: the form asks again. */
    private static function isUnreadableNumber(array $field, string $raw): bool
    {
        $kind = $field['kind'] ?? '';
        return ($kind === 'float' || $kind === 'decimal') && !self::isCheckbox($field)
            && Language::current()->locale()->readNumber($raw) === null;
    }

    /** A date or time typed that the active locale cannot read: the form asks again. */
    private static function isUnreadableDate(array $field, string $raw): bool
    {
        $locale = Language::current()->locale();
        switch ($field['kind'] ?? '') {
            case 'date':
            case 'datetime':
                return $locale->readDateTime($raw) === null;
            case 'time':
                return $locale->readTime($raw) === null;
        }
        return false;
    }

    /** A stored value as the text a control shows (booleans stay booleans). */
    public static function formValue(array $field, $value, Dialect $dialect)
    {
        if ($value === null) {
            return null;
        }
        if (Upload::isBinary($field)) {
            return true; // the bytes never go into the form: only that a file is stored
        }
        if (self::isCheckbox($field)) {
            return $dialect->readBool($value);
        }
        switch ($field['kind']) {
            case 'date':
                return Language::current()->locale()->formatDate(Display::date((string)$value));
            case 'datetime':
                return Language::current()->locale()->formatDateTime(Display::dateTime((string)$value));
            case 'time':
                return Language::current()->locale()->formatTime(Display::time((string)$value));
            case 'float':
            case 'decimal':
                return Language::current()->locale()->formatNumber($value);
        }
        return \is_float($value) ? Display::number($value) : (string)$value;
    }

    /** The control of one field with its error; a read-only field shows its value as text. */
    public static function control(array $field, $value, ?string $error): SafeHtml
    {
        $id = self::inputName($field);
        $invalid = $error !== null ? ' is-invalid' : '';
        $feedback = $error !== null
            ? Html::tag('div', ['class' => 'invalid-feedback'], Language::current()->translate($error)) : '';
        $tag = $field['editTag'] ?? 'TEXT';
        if (empty($field['readOnly']) && CustomTag::appliesToEdit($field)) {
            return CustomTag::edit($field, $value, $error);
        }
        if (empty($field['readOnly']) && Choices::applies($field)) {
            return Choices::control($field, $value, $error);
        }
        if (empty($field['readOnly']) && Upload::applies($field)) {
            return Upload::control($field, $value, $error);
        }
        if (!empty($field['readOnly'])) {
            if (self::isCheckbox($field)) {
                return Html::tag('input', ['type' => 'checkbox', 'id' => $id, 'disabled' => true,
                    'checked' => (bool)$value, 'class' => 'varnisto-bool']);
            }
            return Html::tag('input', ['type' => 'text', 'readonly' => true, 'class' => 'form-control-plaintext',
                'id' => $id, 'value' => $value === true ? '1' : $value]);
        }
        if (self::isCheckbox($field)) {
            return Html::tag('div', ['class' => 'custom-control custom-checkbox'], Html::join([
                Html::tag('input', Html::withCustom(['type' => 'checkbox', 'class' => 'custom-control-input' . $invalid,
                    'id' => $id, 'name' => $id, 'value' => '1', 'checked' => (bool)$value], self::customAttributes($field))),
                Html::tag('label', ['class' => 'custom-control-label', 'for' => $id],
                    Html::tag('span', ['class' => 'sr-only'], $field['caption'] ?? '')),
                $feedback,
            ]));
        }
        if ($tag === 'HIDDEN') {
            return Html::tag('input', Html::withCustom(['type' => 'hidden', 'id' => $id, 'name' => $id,
                'value' => $value], self::customAttributes($field)));
        }
        $control = (array)($field['control'] ?? []);
        $message = (string)($control['message'] ?? '') !== ''
            ? Html::tag('small', ['class' => 'form-text text-muted varnisto-custom-message'], (string)$control['message'])
            : '';
        if ($tag === 'TEXTAREA' || ($field['kind'] === 'memo' && $tag === 'TEXT')) {
            return Html::join([Html::tag('textarea', Html::withCustom(['class' => 'form-control' . $invalid,
                'id' => $id, 'name' => $id, 'rows' => (string)((int)($control['rows'] ?? 0) ?: 4),
                'cols' => (int)($control['cols'] ?? 0) > 0 ? (string)(int)$control['cols'] : null,
                'title' => self::controlTitle($control)], self::customAttributes($field)), (string)$value),
                $feedback, $message]);
        }
        $attributes = ['type' => 'text', 'class' => 'form-control' . $invalid, 'id' => $id, 'name' => $id,
            'value' => $value, 'title' => self::controlTitle($control)];
        if (!empty($field['picker']) && \is_array($field['picker'])) {
            // The Date/Time Picker extension: js/varnisto.js opens flatpickr with these settings.
            $attributes['data-varnisto-picker'] = Html::json($field['picker']);
            $attributes['autocomplete'] = 'off';
        }
        if (empty($field['picker']) && !empty($field['datePicker'])) {
            $attributes = self::dateInput($field, $value) + $attributes;
        }
        $tools = '';
        if ($tag === 'PASSWORD') {
            // A stored password is never sent back to the browser.
            $attributes = ['type' => 'password', 'value' => '', 'autocomplete' => 'new-password'] + $attributes
                + PasswordStrength::attributes($field);
            $tools = PasswordStrength::tools($field, $id);
        }
        $attributes += Validation::attributes($field);
        $size = (int)($field['size'] ?? 0);
        $maxLength = $field['kind'] === 'text' && $size > 0 && $size < 65536 ? $size : 0;
        $ownMaxLength = (int)($control['maxLength'] ?? 0);
        if ($ownMaxLength > 0 && ($maxLength === 0 || $ownMaxLength < $maxLength)) {
            $maxLength = $ownMaxLength;
        }
        if ($maxLength > 0) {
            $attributes['maxlength'] = (string)$maxLength;
        }
        if ((int)($control['size'] ?? 0) > 0) {
            $attributes['size'] = (string)(int)$control['size'];
        }
        return Html::join([Html::tag('input', Html::withCustom($attributes, self::customAttributes($field))),
            $feedback, $tools, $message]);
    }

    /** The loaded custom-attribute files, by path. */
    private static array $attributeFiles = [];

    /**
     * The control's own custom attributes (Html::parseAttributes): the text of the field's
     * 'control' 'attributes', or what the project's expression for the field returns now (the
     * closure of the events file that 'attributesFile' names, events/S_attributes.php).
     */
    public static function customAttributes(array $field, ?string $root = null): array
    {
        $control = (array)($field['control'] ?? []);
        $text = $control['attributes'] ?? null;
        if (isset($control['attributesFile'])) {
            $file = (string)$control['attributesFile'];
            if (!\preg_match('~^events/[A-Za-z0-9_]+_attributes\.php$~', $file)) {
                throw new \LogicException('Invalid custom attributes file: ' . $file);
            }
            $path = ($root ?? Upload::root()) . '/' . $file;
            self::$attributeFiles[$path] ??= (array)(require $path);
            $closure = self::$attributeFiles[$path][(string)$field['name']] ?? null;
            $text = \is_callable($closure) ? $closure() : null;
        }
        return \is_string($text) && $text !== '' ? Html::parseAttributes($text) : [];
    }

    /** The control's title (its hover text); null leaves the attribute out. */
    private static function controlTitle(array $control): ?string
    {
        $title = (string)($control['title'] ?? '');
        return $title !== '' ? $title : null;
    }

    /** The input types of the browser's own date and time controls, by field kind. */
    private const DATE_INPUTS = ['date' => 'date', 'datetime' => 'datetime-local', 'time' => 'time'];

    /**
     * The type and value of a browser date or time input: the value in the ISO form the input
     * takes ("1996-07-04", "1996-07-04T14:05", "14:05"); a text no locale reads stays as typed.
     */
    private static function dateInput(array $field, $value): array
    {
        $type = self::DATE_INPUTS[$field['kind'] ?? ''] ?? null;
        if ($type === null) {
            return [];
        }
        $text = $value === null ? '' : (string)$value;
        $locale = Language::current()->locale();
        $iso = $type === 'time' ? $locale->readTime($text) : $locale->readDateTime($text);
        if ($text !== '' && $iso !== null) {
            if ($type === 'date') {
                $text = \substr($iso, 0, 10);
            } elseif ($type === 'time') {
                $text = \substr($iso, 0, 5);
            } else {
                $text = \substr($iso, 0, 10) . 'T' . (\strlen($iso) > 10 ? \substr($iso, 11, 5) : '00:00');
            }
        }
        return ['type' => $type, 'value' => $text];
    }

    private static function isEmpty(array $field, ?string $raw): bool
    {
        if ($raw === null) {
            return true;
        }
        return ($field['kind'] === 'text' || $field['kind'] === 'memo') ? $raw === '' : \trim($raw) === '';
    }

    private static function checked(?string $raw): bool
    {
        if ($raw === null) {
            return false;
        }
        $text = \strtolower(\trim($raw));
        return !($text === '' || $text === '0' || $text === 'false' || $text === 'off');
    }

    private static function checkboxValue(array $field, bool $on)
    {
        return $field['kind'] === 'bool' ? $on : ($on ? 1 : 0);
    }

    /** A DefaultValue result as the text a form would have posted. */
    private static function defaultText($value): ?string
    {
        if ($value === null) {
            return null;
        }
        if (\is_bool($value)) {
            return $value ? '1' : '0';
        }
        return \is_scalar($value) ? (string)$value : null;
    }
}
