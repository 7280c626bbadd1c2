<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * Fields whose edit control is a file input (the field's description key 'upload': 'folder',
 * the upload folder relative to the application, ending in "/"; 'allowed', the lower-case
 * extensions allowed, empty for any but the ones a PHP server runs). The file is stored in the
 * folder under a name the server makes, and the column holds that name. 'image': the view
 * pages show the file as a picture.
 */
final class Upload
{
    public const NOT_ALLOWED = 'This type of file is not allowed.';
    public const FAILED = 'The file could not be uploaded.';
    /** Extensions a PHP server may run, and the server's own files: refused when no list is given. */
    public const RUNNABLE = ['php', 'php2', 'php3', 'php4', 'php5', 'php6', 'php7', 'php8', 'pht', 'phtml',
        'phtm', 'phps', 'phar', 'pgif', 'inc', 'shtml', 'cgi', 'htaccess', 'htpasswd', 'user.ini'];

    /** How a received file is moved into place: move_uploaded_file, or the tests' own. */
    private static $mover = null;

    public static function applies(array $field): bool
    {
        return isset($field['upload']) && \is_array($field['upload']);
    }

    public static function setMover(?callable $mover): void
    {
        self::$mover = $mover;
    }

    /**
     * The name the file is stored under: no path part, only letters, digits, ".", "_" and "-",
     * no leading or trailing dots; '' when nothing is left.
     */
    public static function safeName(string $clientName): string
    {
        $base = \str_replace('\\', '/', $clientName);
        $pos = \strrpos($base, '/');
        $base = $pos === false ? $base : \substr($base, $pos + 1);
        $base = \preg_replace('/[^A-Za-z0-9._-]+/', '_', $base);
        $base = \trim((string)$base, '. ');
        return \preg_replace('/\.{2,}/', '.', $base);
    }

    /**
     * Whether a file of that (client) name may be stored: its extension on the allowed list,
     * or, with no list, none of its name's parts one that a PHP server runs.
     */
    public static function allowed(string $clientName, array $allowed): bool
    {
        $name = \strtolower(\trim(\str_replace('\\', '/', $clientName)));
        $name = \basename($name);
        $name = \rtrim($name, '. ');
        if ($name === '' || $name === '.htaccess' || $name === '.user.ini') {
            return false;
        }
        $parts = \explode('.', $name);
        $extension = \count($parts) > 1 ? \end($parts) : '';
        if ($allowed) {
            return $extension !== '' && \in_array($extension, $allowed, true)
                && !\in_array($extension, ['htaccess', 'htpasswd'], true);
        }
        foreach (\array_slice($parts, 1) as $part) {
            if (\in_array($part, self::RUNNABLE, true) || \preg_match('/^php\d*$/', $part)) {
                return false;
            }
        }
        return true;
    }

    /** A name that is free in the folder: "photo.png", else "photo_1.png", "photo_2.png" … */
    public static function freeName(string $folder, string $name): string
    {
        $dot = \strrpos($name, '.');
        $stem = $dot === false || $dot === 0 ? $name : \substr($name, 0, $dot);
        $extension = $dot === false || $dot === 0 ? '' : \substr($name, $dot);
        $candidate = $name;
        for ($n = 1; \file_exists($folder . '/' . $candidate); ++$n) {
            $candidate = $stem . '_' . $n . $extension;
        }
        return $candidate;
    }

    /** The application's folder: the one that holds lib/. */
    public static function root(): string
    {
        return \dirname(__DIR__);
    }

    /** The upload folder on disk, made when missing. */
    public static function folder(array $field, string $root): string
    {
        $relative = \trim((string)($field['upload']['folder'] ?? 'uploads/'), '/');
        $folder = $root . '/' . $relative;
        if (!\is_dir($folder)) {
            @\mkdir($folder, 0775, true);
        }
        return $folder;
    }

    /**
     * Reads the field's file into the form's result (see Form): stores it and writes its name;
     * no file chosen leaves the column as it is (an add leaves it empty, or refuses a required
     * field).
     */
    public static function read(array $field, Request $request, array &$result, bool $edit, string $root): void
    {
        $name = (string)$field['name'];
        $file = $request->file(Form::inputName($field));
        if ($file === null || (int)$file['error'] === \UPLOAD_ERR_NO_FILE) {
            if (!$edit && Form::isRequired($field)) {
                $result['errors'][$name] = Form::REQUIRED;
            }
            return;
        }
        if (StoredFiles::tooLarge($file)) {
            $result['errors'][$name] = StoredFiles::TOO_LARGE;
            return;
        }
        if ((int)$file['error'] !== \UPLOAD_ERR_OK || !\is_string($file['tmp_name'] ?? null)) {
            $result['errors'][$name] = self::FAILED;
            return;
        }
        $clientName = (string)$file['name'];
        if (!self::allowed($clientName, (array)($field['upload']['allowed'] ?? []))) {
            $result['errors'][$name] = self::NOT_ALLOWED;
            return;
        }
        $folder = self::folder($field, $root);
        $stored = self::freeName($folder, self::safeName($clientName) ?: 'file');
        $mover = self::$mover ?? 'move_uploaded_file';
        if (!\is_dir($folder) || !$mover($file['tmp_name'], $folder . '/' . $stored)) {
            $result['errors'][$name] = self::FAILED;
            return;
        }
        $result['input'][$name] = $stored;
        $result['write'][$name] = $stored;
    }

    /** The file input, with the stored file's name. */
    public static function control(array $field, $value, ?string $error): SafeHtml
    {
        $id = Form::inputName($field);
        $invalid = $error !== null ? ' is-invalid' : '';
        $attributes = ['type' => 'file', 'class' => 'form-control-file' . $invalid, 'id' => $id, 'name' => $id];
        $accept = \array_map(static fn($e) => '.' . $e, (array)($field['upload']['allowed'] ?? []));
        if ($accept) {
            $attributes['accept'] = \implode(',', $accept);
        }
        return Html::join([
            $value !== null && $value !== '' ? Html::tag('div', ['class' => 'small text-muted varnisto-file'],
                (string)$value) : '',
            Html::tag('input', $attributes),
            $error !== null ? Html::tag('div', ['class' => 'invalid-feedback d-block'], self::text($error)) : '',
        ]);
    }

    /** A stored file name as the pages show it: the picture (IMAGE), else a link to the file. */
    public static function display(array $field, $value)
    {
        if ($value === null || $value === '') {
            return '';
        }
        $name = \basename(\str_replace('\\', '/', (string)$value));
        $url = \trim((string)($field['upload']['folder'] ?? 'uploads/'), '/') . '/' . \rawurlencode($name);
        if (!empty($field['upload']['image'])) {
            return Html::tag('img', ['src' => $url, 'alt' => $name, 'class' => 'img-thumbnail varnisto-image']);
        }
        return Html::tag('a', ['href' => $url, 'target' => '_blank', 'rel' => 'noopener'], $name);
    }

    private static function text(string $english): string
    {
        try {
            return Language::current()->translate($english);
        } catch (\Throwable $e) {
            return $english;
        }
    }
}
