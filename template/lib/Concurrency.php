<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The check for a record changed by someone else while it was being edited: the edit form
 * carries a hash of the record's values as they were read for the form; a post whose hash no
 * longer matches the record as it is now is refused, with the user's input kept and the other
 * user's values shown. Since another writer may change the row between that read and the
 * write, the UPDATE itself finds the row only while it still holds the values whose hash the
 * form carried (conditions()), and a write that finds none is refused the same way.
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

    /**
     * The values of the read row that the UPDATE must still find (Table::update's $asRead): the
     * fields the hash was made of, where the object checks conflicts; else none.
     */
    public static function asRead(array $object, array $fields, array $row): array
    {
        if (!self::applies($object)) {
            return [];
        }
        return \array_intersect_key($row, \array_flip(\array_map(static fn($f) => (string)$f['name'], $fields)));
    }

    /** The share of a fraction's size by which a compared fraction may differ (see conditions()). */
    private const FRACTION_BAND = 1e-6;

    /**
     * The WHERE parts by which an UPDATE finds the row only while its fields still hold the
     * values read ($asRead: field name => value as the database gave it): [SQL parts, values].
     * NULL is compared by IS NULL. A fraction is a narrow band around it: a FLOAT column's
     * value comes back as the nearest short decimal, which no longer equals the stored single
     * precision number. A stored file's bytes and SQL Server's long texts, which its "="
     * refuses, are left to the hash.
     */
    public static function conditions(Table $table, array $asRead): array
    {
        $dialect = $table->db()->dialect()->name();
        $parts = [];
        $values = [];
        foreach ($asRead as $name => $value) {
            $field = $table->field((string)$name);
            if ($field === null || CustomSql::isCustomField($field) || Upload::isBinary($field)
                || ($field['kind'] ?? '') === 'binary' || ($dialect === 'sqlsrv' && ($field['kind'] ?? '') === 'memo')) {
                continue;
            }
            $column = $table->column($field);
            if ($value === null) {
                $parts[] = $column . ' IS NULL';
            } elseif ((\is_float($value) || ($field['kind'] ?? '') === 'float') && \is_numeric($value)
                && (float)$value != 0.0) {
                $band = \abs((float)$value) * self::FRACTION_BAND;
                $parts[] = $column . ' BETWEEN ? AND ?';
                \array_push($values, \sprintf('%.17g', (float)$value - $band), \sprintf('%.17g', (float)$value + $band));
            } else {
                $parts[] = $column . ' = ?';
                $values[] = $value;
            }
        }
        return [$parts, $values];
    }

    /**
     * The values stored now by the other user where they differ from what the form shows
     * ($shown, both as Form::formValue gives them: text, a check box's bool, null), by field
     * name: the note under each such control. A password, a stored file and a hidden field show none.
     */
    public static function otherValues(array $fields, array $shown, array $stored): array
    {
        $notes = [];
        foreach ($fields as $field) {
            $name = (string)$field['name'];
            if (!\array_key_exists($name, $shown) || ($field['editTag'] ?? '') === 'PASSWORD'
                || ($field['editTag'] ?? '') === 'HIDDEN' || Upload::applies($field)) {
                continue;
            }
            $now = $stored[$name] ?? null;
            if (self::shownText($shown[$name]) === self::shownText($now)) {
                continue;
            }
            $notes[$name] = $now;
        }
        return $notes;
    }

    private static function shownText($value): string
    {
        return \is_bool($value) ? ($value ? '1' : '0') : (string)$value;
    }

    /** Whether the posted hash is the hash of the row as it is now. */
    public static function isCurrent(?string $posted, array $fields, array $row): bool
    {
        return $posted !== null && \hash_equals(self::hash($fields, $row), $posted);
    }
}
