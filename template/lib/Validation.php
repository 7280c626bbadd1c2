<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The server side of a field's validation: the required flag, the built-in types, a range, a
 * pattern, the user's own function and the duplicate check.
 *
 * A field's description holds 'validation' => ['type' => built-in name or '', 'min', 'max',
 * 'pattern', 'clientPattern', 'function', 'argument', 'argumentFile' (the events file whose closure
 * for the field gives the pattern or argument), 'message', 'required', 'duplicate', 'client'
 * (client-side checks, on unless false)] and the object holds 'serverValidation' (on unless false). A check gives null when the value passes, else the
 * message shown next to the field: the field's own message or a phrase of the runtime.
 */
final class Validation
{
    public const REQUIRED = 'This field is required.';
    public const INVALID = 'Please enter a valid value.';
    public const DUPLICATE = 'This value already exists.';

    /** The phrase of each built-in type, shown when the field has no message of its own. */
    public const MESSAGES = [
        'INTEGER' => 'Please enter a whole number.',
        'FLOAT' => 'Please enter a number.',
        'RANGE' => 'Please enter a number in the allowed range.',
        'DATE' => 'Please enter a date.',
        'TIME' => 'Please enter a time.',
        'CREDITCARD' => 'Please enter a valid credit card number.',
        'GUID' => 'Please enter a valid GUID.',
        'USPHONE' => 'Please enter a valid phone number.',
        'USZIP' => 'Please enter a valid zip code.',
        'EMAIL' => 'Please enter a valid e-mail address.',
        'USSSN' => 'Please enter a valid social security number.',
        'REGEX' => self::INVALID,
    ];

    private const PATTERNS = [
        'INTEGER' => '/^[+-]?\d+$/',
        'FLOAT' => '/^[+-]?(\d+([.,]\d*)?|[.,]\d+)([eE][+-]?\d+)?$/',
        'TIME' => '/^([01]?\d|2[0-3]):[0-5]\d(:[0-5]\d)?$/',
        'GUID' => '/^\{?[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\}?$/i',
        'USPHONE' => '/^(\(\d{3}\) ?|\d{3}[ .-]?)\d{3}[ .-]?\d{4}$/',
        'USZIP' => '/^\d{5}(-\d{4})?$/',
        'USSSN' => '/^\d{3}-?\d{2}-?\d{4}$/',
    ];

    /** Whether the field has rules to check. */
    public static function applies(array $field): bool
    {
        return isset($field['validation']) && \is_array($field['validation']);
    }

    /**
     * The message for a posted text, null when it passes. An empty value is checked only
     * against the required flag.
     */
    public static function check(array $field, ?string $value): ?string
    {
        $rules = $field['validation'] ?? [];
        $message = static fn(string $phrase) => ($rules['message'] ?? '') !== '' ? (string)$rules['message'] : $phrase;
        if ($value === null || \trim($value) === '') {
            return !empty($rules['required']) ? $message(self::REQUIRED) : null;
        }
        $type = (string)($rules['type'] ?? '');
        if ($type !== '' && !self::passesType($type, $value, $rules, (string)($field['name'] ?? ''))) {
            return $message(self::MESSAGES[$type] ?? self::INVALID);
        }
        $function = (string)($rules['function'] ?? '');
        if ($function !== '' && \function_exists($function)
            && !$function($value, self::argument($field))) {
            return $message(self::INVALID);
        }
        return null;
    }

    /** The loaded argument files of the object descriptions, by path. */
    private static array $argumentFiles = [];

    /**
     * The server-side argument of the field's pattern or function: a literal of the description
     * ('pattern', 'argument'), or what the project's expression for the field returns now (the
     * closure of the events file that 'argumentFile' names, events/S_validation.php).
     */
    public static function argument(array $field, ?string $root = null)
    {
        $rules = (array)($field['validation'] ?? []);
        $literal = ($rules['type'] ?? '') === 'REGEX' ? 'pattern' : 'argument';
        if (!isset($rules['argumentFile'])) {
            return $rules[$literal] ?? null;
        }
        $file = (string)$rules['argumentFile'];
        if (!\preg_match('~^events/[A-Za-z0-9_]+_validation\.php$~', $file)) {
            throw new \LogicException('Invalid validation argument file: ' . $file);
        }
        $path = ($root ?? Upload::root()) . '/' . $file;
        self::$argumentFiles[$path] ??= (array)(require $path);
        $closure = self::$argumentFiles[$path][(string)($field['name'] ?? '')] ?? null;
        return \is_callable($closure) ? $closure() : null;
    }

    private static function passesType(string $type, string $value, array $rules, string $name): bool
    {
        $text = \trim($value);
        if (isset(self::PATTERNS[$type])) {
            return \preg_match(self::PATTERNS[$type], $text) === 1;
        }
        switch ($type) {
            case 'RANGE':
                return self::inRange($text, (string)($rules['min'] ?? ''), (string)($rules['max'] ?? ''));
            case 'DATE':
                return self::isDate($text);
            case 'CREDITCARD':
                return self::isCardNumber($text);
            case 'EMAIL':
                return \filter_var($text, FILTER_VALIDATE_EMAIL) !== false;
            case 'REGEX':
                return self::matches((string)self::argument(['validation' => $rules, 'name' => $name]), $value, $name);
        }
        return true;
    }

    private static function number(string $text): ?float
    {
        $normal = \str_replace(',', '.', $text);
        return \is_numeric($normal) ? (float)$normal : null;
    }

    private static function inRange(string $text, string $min, string $max): bool
    {
        $value = self::number($text);
        if ($value === null) {
            return false;
        }
        $low = self::number($min);
        $high = self::number($max);
        return ($low === null || $value >= $low) && ($high === null || $value <= $high);
    }

    private static function isDate(string $text): bool
    {
        foreach (['!Y-m-d', '!Y/m/d', '!Y-m-d H:i', '!Y-m-d H:i:s', '!Y-m-d\TH:i', '!Y-m-d\TH:i:s'] as $format) {
            $date = \DateTime::createFromFormat($format, $text);
            $errors = \DateTime::getLastErrors();
            if ($date !== false && ($errors === false || ($errors['warning_count'] === 0 && $errors['error_count'] === 0))) {
                return true;
            }
        }
        return Language::current()->locale()->readDateTime($text) !== null;
    }

    /** 13 to 19 digits (blanks and dashes between them allowed) passing the Luhn check. */
    private static function isCardNumber(string $text): bool
    {
        if (!\preg_match('/^\d[\d -]*\d$/', $text)) {
            return false;
        }
        $digits = \preg_replace('/\D/', '', $text);
        $count = \strlen($digits);
        if ($count < 13 || $count > 19) {
            return false;
        }
        $sum = 0;
        for ($i = 0; $i < $count; ++$i) {
            $digit = (int)$digits[$count - 1 - $i];
            if ($i % 2 === 1) {
                $digit *= 2;
                if ($digit > 9) {
                    $digit -= 9;
                }
            }
            $sum += $digit;
        }
        return $sum % 10 === 0;
    }

    /** A pattern PHP cannot compile refuses the value and goes to the server's log, never to the page. */
    private static function matches(string $pattern, string $value, string $name): bool
    {
        \set_error_handler(static fn() => true);
        try {
            $result = \preg_match($pattern, $value);
        } finally {
            \restore_error_handler();
        }
        if ($result === false) {
            \error_log('Varnisto: the validation pattern of the field "' . $name . '" does not compile: '
                . \preg_last_error_msg());
            return false;
        }
        return $result === 1;
    }

    /**
     * Whether another record holds the value: a bound query that leaves out the edited record
     * (its key by field name; empty on an add page). It reads through the page's table, so the
     * object's filter and the user's user ID predicate hold: it never tells of rows the user
     * cannot see.
     */
    public static function isDuplicate(Table $table, array $field, $value, array $key): bool
    {
        $where = [$table->column($field) . ' = ?'];
        $values = [$value];
        if ($key) {
            $same = [];
            foreach ($table->keyFields() as $keyField) {
                $same[] = $table->column($keyField) . ' = ?';
                $values[] = $key[$keyField['name']] ?? null;
            }
            $where[] = 'NOT (' . \implode(' AND ', $same) . ')';
        }
        $sql = 'SELECT COUNT(*) FROM ' . $table->quotedName() . $table->filtered('WHERE ' . \implode(' AND ', $where));
        return (int)$table->db()->query($sql, $table->filteredValues($values))->fetchColumn() > 0;
    }

    /**
     * Checks a read form: each shown field with rules, on its posted text; a refused field gets
     * its message and is not written. Duplicates are checked only for values that passed.
     *
     * @param array $form the result of Form::readAdd or Form::readEdit, changed in place
     */
    public static function refine(array $object, Table $table, array $fields, array &$form, array $key): void
    {
        if (isset($object['serverValidation']) && $object['serverValidation'] === false) {
            return;
        }
        foreach ($fields as $field) {
            $name = (string)$field['name'];
            if (!self::applies($field) || isset($form['errors'][$name]) || !empty($field['readOnly'])) {
                continue;
            }
            $input = $form['input'][$name] ?? null;
            if (\is_array($input) || \is_bool($input)) {
                continue;
            }
            if (!\array_key_exists($name, $form['input']) && $key) {
                continue; // an edit post that leaves the field out keeps it
            }
            $message = self::check($field, $input === null ? null : (string)$input);
            if ($message === null && !empty($field['validation']['duplicate'])
                && \array_key_exists($name, $form['write']) && $form['write'][$name] !== null
                && self::isDuplicate($table, $field, $form['write'][$name], $key)) {
                $message = ($field['validation']['message'] ?? '') !== '' ? (string)$field['validation']['message']
                    : self::DUPLICATE;
            }
            if ($message !== null) {
                $form['errors'][$name] = $message;
                unset($form['write'][$name]);
            }
        }
    }

    /** The HTML attributes of the client-side checks (js/varnisto.js reads the data attributes). */
    public static function attributes(array $field): array
    {
        if (!self::applies($field) || ($field['validation']['client'] ?? true) === false) {
            return [];
        }
        $rules = $field['validation'];
        $attributes = [];
        if (!empty($rules['required'])) {
            $attributes['required'] = true;
        }
        $type = (string)($rules['type'] ?? '');
        if ($type !== '') {
            $attributes['data-varnisto-validate'] = $type;
        }
        if ($type === 'RANGE') {
            $attributes['data-varnisto-min'] = (string)($rules['min'] ?? '');
            $attributes['data-varnisto-max'] = (string)($rules['max'] ?? '');
        }
        if (($rules['clientPattern'] ?? '') !== '') {
            $attributes['pattern'] = (string)$rules['clientPattern'];
        }
        $own = (string)($rules['message'] ?? '');
        $language = Language::current();
        $attributes['data-varnisto-message'] = $language->translate($own !== '' ? $own
            : (self::MESSAGES[$type] ?? self::INVALID));
        if (!empty($rules['required'])) {
            $attributes['data-varnisto-required'] = $language->translate($own !== '' ? $own : self::REQUIRED);
        }
        return $attributes;
    }
}
