<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The check for a record changed by someone else while it was being edited: the edit form
 * carries a hash of the record's values as they were read for the form; a post whose hash no
 * longer matches the record as it is now is refused, with the user's input kept.
 */
final class Concurrency
{
    /** The hidden input of the edit form that carries the hash. */
    public const INPUT = 'v_hash';
    public const CHANGED = 'The record was changed by another user after you opened it. '
        . 'Your input is kept: check it and save again to overwrite the other change.';

    public static function applies(array $object): bool
    {
        return !empty($object['options']['checkConcurrentUpdate']);
    }

    /** The hash of the given fields' values of a row as the database gave them. */
    public static function hash(array $fields, array $row): string
    {
        $values = [];
        foreach ($fields as $field) {
            $name = (string)$field['name'];
            $value = $row[$name] ?? null;
            // The type travels with the value, so that NULL and "" (or 0 and false) differ.
            $values[] = $value === null ? null : [\gettype($value), \is_bool($value)
                ? ($value ? '1' : '0') : (\is_float($value) ? \var_export($value, true) : (string)$value)];
        }
        return \hash('sha256', (string)\json_encode([\array_map(static fn($f) => (string)$f['name'], $fields),
            $values], JSON_UNESCAPED_UNICODE | JSON_PARTIAL_OUTPUT_ON_ERROR));
    }

    /** Whether the posted hash is the hash of the row as it is now. */
    public static function isCurrent(?string $posted, array $fields, array $row): bool
    {
        return $posted !== null && \hash_equals(self::hash($fields, $row), $posted);
    }
}
