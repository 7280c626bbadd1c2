<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The project's upload options (meta/app.php): "maxUploadSize", the largest file in bytes that
 * an upload field takes (0: the server's own limit only), and "deleteUploadedFile", which
 * removes a file that an edit replaced or a delete left behind, after the write committed.
 * A file is only ever removed from inside its field's upload folder.
 */
final class StoredFiles
{
    public const TOO_LARGE = 'The file is too large.';

    private static int $maxSize = 0;

    public static function configure(array $app): void
    {
        self::$maxSize = \max(0, (int)($app['maxUploadSize'] ?? 0));
    }

    /** Whether a received file ($_FILES entry) is over the project's or the server's limit. */
    public static function tooLarge(array $file): bool
    {
        $error = (int)($file['error'] ?? \UPLOAD_ERR_OK);
        if ($error === \UPLOAD_ERR_INI_SIZE || $error === \UPLOAD_ERR_FORM_SIZE) {
            return true;
        }
        return $error === \UPLOAD_ERR_OK && self::$maxSize > 0 && (int)($file['size'] ?? 0) > self::$maxSize;
    }

    /** The stored file names of the object's upload fields in a row, by field name. */
    public static function namesIn(array $object, array $row): array
    {
        $names = [];
        foreach ((array)($object['fields'] ?? []) as $field) {
            $value = $row[$field['name'] ?? ''] ?? null;
            if (Upload::applies($field) && \is_string($value) && $value !== '') {
                $names[$field['name']] = $value;
            }
        }
        return $names;
    }

    /** Whether the application removes files of its upload fields; whether the object has any. */
    public static function removes(App $app): bool
    {
        if (empty($app->app['deleteUploadedFile'])) {
            return false;
        }
        foreach ((array)($app->object['fields'] ?? []) as $field) {
            if (Upload::applies($field)) {
                return true;
            }
        }
        return false;
    }

    /** After an edit: the files whose names the write replaced. */
    public static function replaced(App $app, array $old, array $written): void
    {
        if (!self::removes($app)) {
            return;
        }
        foreach (self::namesIn($app->object, $old) as $name => $file) {
            if (\array_key_exists($name, $written) && (string)$written[$name] !== $file) {
                self::removeAll($app, $name, $file);
            }
        }
    }

    /** After a delete: the files of the deleted row. */
    public static function deleted(App $app, array $old): void
    {
        if (!self::removes($app)) {
            return;
        }
        foreach (self::namesIn($app->object, $old) as $name => $file) {
            self::removeAll($app, $name, $file);
        }
    }

    /** Removes the stored files a column's value names: one, or each of a multiple upload's. */
    private static function removeAll(App $app, string $fieldName, string $value): void
    {
        foreach ((array)($app->object['fields'] ?? []) as $field) {
            if (($field['name'] ?? null) === $fieldName && Upload::isMultiple($field)) {
                foreach (Upload::storedNames($field, $value) as $file) {
                    self::remove($app, $fieldName, $file);
                }
                return;
            }
        }
        self::remove($app, $fieldName, $value);
    }

    /**
     * Removes one stored file of a field: only a plain name in the field's upload folder, never
     * a path that leads out of it. Returns whether a file was removed.
     */
    public static function remove(App $app, string $fieldName, string $file): bool
    {
        $field = null;
        foreach ((array)($app->object['fields'] ?? []) as $candidate) {
            if (($candidate['name'] ?? null) === $fieldName && Upload::applies($candidate)) {
                $field = $candidate;
            }
        }
        if ($field === null || $file !== \basename(\str_replace('\\', '/', $file)) || $file === '.'
            || $file === '..') {
            return false;
        }
        $folder = \realpath(Upload::folder($field, $app->root));
        $path = $folder === false ? false : \realpath($folder . '/' . $file);
        if ($path === false || \dirname($path) !== $folder || !\is_file($path)) {
            return false;
        }
        if (!@\unlink($path)) {
            \error_log('Varnisto: the uploaded file ' . $file . ' could not be removed.');
            return false;
        }
        return true;
    }
}
