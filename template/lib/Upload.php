<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * Fields whose edit control is a file input (the field's description key 'upload': 'folder',
 * the upload folder relative to the application, ending in "/"; 'allowed', the lower-case
 * extensions allowed, empty for the safe default list). The file is stored in the folder under
 * a name the server makes (a random part before the file's safe name), and the column holds
 * that name. The folder is never handed out by the web server: the object's file page ('page',
 * with the key parameters 'key') sends a stored file to a user who may see its record.
 * 'image': the pages show the file as a picture. 'maxSize': the field's largest file in bytes;
 * 'resize': ['width', 'height'], the box an uploaded picture is fitted into; 'accept' and
 * 'capture', the file input's own attributes. 'multiple': the field takes several files, their
 * stored names joined by SEPARATOR in the column ('maxCount', the most files a post may carry);
 * 'typeField', 'sizeField', 'widthField', 'heightField': fields that take what the server finds
 * of the stored file (see facts). 'picture': the IMAGE view's 'width', 'height', 'alt',
 * 'attributes', and 'fit', which shows a copy fitted into that width and height (see pictureBox).
 */
final class Upload
{
    public const NOT_ALLOWED = 'This type of file is not allowed.';
    public const FAILED = 'The file could not be uploaded.';
    public const STORED = 'A file is stored.';
    public const DOWNLOAD = 'Download';
    /** The phrase of a post with more files than the field takes ({1}: how many it takes). */
    public const TOO_MANY_FILES = 'TooManyFiles';
    /** The most files one post of a multiple upload may carry at all. */
    private const LIST_LIMIT = 100;
    /** What separates the stored names of a multiple upload in its column (never part of a stored name). */
    public const SEPARATOR = ',';
    /**
     * Extensions a server may run, and the server's own files: never stored, whatever the
     * field's list says, nor anywhere inside a name ("x.php.jpg").
     */
    public const RUNNABLE = ['php', 'php2', 'php3', 'php4', 'php5', 'php6', 'php7', 'php8', 'pht', 'phtml',
        'phtm', 'phps', 'phar', 'pgif', 'inc', 'shtml', 'cgi', 'htaccess', 'htpasswd', 'user.ini'];
    /**
     * What a field without its own list takes: pictures a browser shows without running
     * anything (no SVG), PDF, office documents, text and archives; never pages (HTML) or
     * scripts.
     */
    public const SAFE_TYPES = ['jpg', 'jpeg', 'png', 'gif', 'webp', 'bmp', 'tif', 'tiff', 'pdf',
        'doc', 'docx', 'xls', 'xlsx', 'ppt', 'pptx', 'odt', 'ods', 'odp', 'rtf', 'txt', 'csv',
        'zip', '7z', 'rar', 'tar', 'gz', 'tgz', 'bz2', 'xz'];
    /** The random part of a stored name: 16 hexadecimal digits and "_" before the file's name. */
    private const RANDOM_PART = '/^[0-9a-f]{16}_/';
    /** The longest file name part of a stored name (a file system takes 255 bytes in a name). */
    private const NAME_LIMIT = 120;

    /** The copies of a binary field's bytes a write holds at once (see fitsInMemory). */
    private const MEMORY_COPIES = 3;
    /** What the rest of the request (the page, the session) needs beside them. */
    private const MEMORY_RESERVE = 4194304;
    /** The file page's parameter that asks for the picture fitted into the field's own box. */
    public const FITTED = 'fit';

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
     * Whether a file of that (client) name may be stored: a plain name (no path part, no
     * control character), its extension on the field's list or, with no list, on SAFE_TYPES,
     * and none of its name's parts one that a server runs ("x.php.jpg", "x.php%00.jpg").
     */
    public static function allowed(string $clientName, array $allowed): bool
    {
        $name = \strtolower(\trim($clientName));
        if ($name === '' || \strpbrk($name, "/\\") !== false || \preg_match('/[\x00-\x1f\x7f]/', $name)) {
            return false;
        }
        $name = \rtrim($name, '. ');
        if ($name === '' || $name[0] === '.') {
            return false;
        }
        $parts = \explode('.', $name);
        if (\count($parts) < 2) {
            return false;
        }
        foreach (\array_slice($parts, 1) as $part) {
            if (\in_array($part, self::RUNNABLE, true) || \preg_match('/^ph(p|t|ar)/', $part)) {
                return false;
            }
        }
        return \in_array(\end($parts), $allowed ?: self::SAFE_TYPES, true);
    }

    /** The name a received file is stored under: a random part, then its safe name. */
    public static function storedName(string $clientName): string
    {
        $name = self::safeName($clientName) ?: 'file';
        if (\strlen($name) > self::NAME_LIMIT) {
            $dot = \strrpos($name, '.');
            $extension = $dot === false ? '' : \substr($name, $dot, 16);
            $name = \substr($name, 0, self::NAME_LIMIT - \strlen($extension)) . $extension;
        }
        return \bin2hex(\random_bytes(8)) . '_' . $name;
    }

    /** The name a stored file is shown and sent under: without its random part. */
    public static function shownName(string $stored): string
    {
        $name = \basename(\str_replace('\\', '/', $stored));
        return (string)\preg_replace(self::RANDOM_PART, '', $name);
    }

    /**
     * The path of a field's stored file named by a column's value: only a plain name of a file
     * inside the field's upload folder; null for anything else.
     */
    public static function storedPath(array $field, $value, string $root): ?string
    {
        if (!\is_string($value) || $value === '' || $value !== \basename(\str_replace('\\', '/', $value))
            || $value === '.' || $value === '..') {
            return null;
        }
        $folder = \realpath(self::folder($field, $root));
        $path = $folder === false ? false : \realpath($folder . '/' . $value);
        return $path !== false && \dirname($path) === $folder && \is_file($path) ? $path : null;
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
     * field). The fields the upload names ('typeField', 'sizeField', 'widthField', 'heightField')
     * take what the server finds of the stored file (see applyFileNames).
     */
    public static function read(array $field, Request $request, array &$result, bool $edit, string $root): void
    {
        if (self::isMultiple($field)) {
            self::readMany($field, $request, $result, $edit, $root);
            return;
        }
        $name = (string)$field['name'];
        $file = $request->file(Form::inputName($field));
        if ($file === null || (int)$file['error'] === \UPLOAD_ERR_NO_FILE) {
            self::nothingChosen($field, $result, $edit);
            return;
        }
        $problem = self::problemOf($field, $file);
        if ($problem !== null) {
            $result['errors'][$name] = $problem;
            return;
        }
        if (self::isBinary($field)) {
            self::readBytes($field, $file, (string)$file['name'], $result);
            return;
        }
        $stored = self::store($field, $file, $root);
        if ($stored === null) {
            $result['errors'][$name] = self::FAILED;
            return;
        }
        $result['input'][$name] = $stored;
        $result['write'][$name] = $stored;
        self::noteFacts($field, [self::folder($field, $root) . '/' . $stored], $result);
    }

    /** Whether the field stores several files, their names joined by SEPARATOR in its column. */
    public static function isMultiple(array $field): bool
    {
        return !empty($field['upload']['multiple']) && !self::isBinary($field);
    }

    private static function nothingChosen(array $field, array &$result, bool $edit): void
    {
        if (!$edit && Form::isRequired($field)) {
            $result['errors'][(string)$field['name']] = Form::REQUIRED;
        }
    }

    /**
     * The files of a multiple upload: all of them checked first, then all stored, or none (a
     * file that cannot be moved takes the ones stored before it away again). More files than
     * 'maxCount' are refused.
     */
    private static function readMany(array $field, Request $request, array &$result, bool $edit, string $root): void
    {
        $name = (string)$field['name'];
        $files = \array_values(\array_filter($request->fileList(Form::inputName($field), self::LIST_LIMIT) ?? [],
            static fn(array $file) => (int)$file['error'] !== \UPLOAD_ERR_NO_FILE));
        if (!$files) {
            self::nothingChosen($field, $result, $edit);
            return;
        }
        $max = (int)($field['upload']['maxCount'] ?? 0);
        if ($max > 0 && \count($files) > $max) {
            $result['errors'][$name] = self::tooManyFiles($max);
            return;
        }
        foreach ($files as $file) {
            $problem = self::problemOf($field, $file);
            if ($problem !== null) {
                $result['errors'][$name] = $problem;
                return;
            }
        }
        $folder = self::folder($field, $root);
        $stored = [];
        foreach ($files as $file) {
            $one = self::store($field, $file, $root);
            if ($one === null) {
                foreach ($stored as $done) {
                    @\unlink($folder . '/' . $done);
                }
                $result['errors'][$name] = self::FAILED;
                return;
            }
            $stored[] = $one;
        }
        $text = \implode(self::SEPARATOR, $stored);
        $result['input'][$name] = $text;
        $result['write'][$name] = $text;
        self::noteFacts($field, \array_map(static fn(string $one) => $folder . '/' . $one, $stored), $result);
    }

    /** The message of a post with more files than the field takes, in the page's language. */
    public static function tooManyFiles(int $max): string
    {
        try {
            return Language::current()->phrase(self::TOO_MANY_FILES, (string)$max);
        } catch (\Throwable $e) {
            return Phrases::ENGLISH[self::TOO_MANY_FILES];
        }
    }

    /** Why a received file is not taken (too large, not received, not allowed); null when it is. */
    private static function problemOf(array $field, array $file): ?string
    {
        if (StoredFiles::tooLarge($file) || self::overFieldLimit($field, $file)) {
            return StoredFiles::TOO_LARGE;
        }
        if ((int)$file['error'] !== \UPLOAD_ERR_OK || !\is_string($file['tmp_name'] ?? null)) {
            return self::FAILED;
        }
        $clientName = (string)$file['name'];
        // PHP keeps only the last part of the name a client sent in 'name'; 'full_path' holds what
        // was sent, and a name with a path ("../x.png") is a forged one.
        $sent = \is_string($file['full_path'] ?? null) ? $file['full_path'] : $clientName;
        $allowed = (array)($field['upload']['allowed'] ?? []);
        if (!self::allowed($sent, $allowed) || !self::allowed($clientName, $allowed)) {
            return self::NOT_ALLOWED;
        }
        return null;
    }

    /** Moves a checked file into the field's folder (a picture fitted into its box); its stored name, null when it failed. */
    private static function store(array $field, array $file, string $root): ?string
    {
        $folder = self::folder($field, $root);
        $stored = self::freeName($folder, self::storedName((string)$file['name']));
        $mover = self::$mover ?? 'move_uploaded_file';
        if (!\is_dir($folder) || !$mover($file['tmp_name'], $folder . '/' . $stored)) {
            return null;
        }
        self::fitImage($field, $folder . '/' . $stored);
        return $stored;
    }

    /**
     * What the server finds of stored files, for the fields the upload names: the types by their
     * content (joined by SEPARATOR), the size in bytes (of all together), and a single picture's
     * width and height in pixels (NULL for a file that is no picture). Never what the browser said.
     */
    public static function facts(array $field, array $paths): array
    {
        $upload = (array)($field['upload'] ?? []);
        $facts = [];
        if (($upload['typeField'] ?? '') !== '') {
            $facts[(string)$upload['typeField']] = \implode(self::SEPARATOR, \array_map([self::class, 'typeOf'], $paths));
        }
        if (($upload['sizeField'] ?? '') !== '') {
            // A file fitted after the upload was written anew: PHP's cache of the last file
            // looked at could still hold the size it had before.
            \clearstatcache();
            $facts[(string)$upload['sizeField']] = \array_sum(\array_map(static fn($p) => (int)@\filesize($p), $paths));
        }
        $picture = \count($paths) === 1 ? @\getimagesize($paths[0]) : false;
        foreach (['widthField' => 0, 'heightField' => 1] as $key => $index) {
            if (($upload[$key] ?? '') !== '') {
                $facts[(string)$upload[$key]] = $picture === false ? null : (int)$picture[$index];
            }
        }
        return $facts;
    }

    /** A file's media type by its content. */
    private static function typeOf(string $path): string
    {
        $type = \function_exists('mime_content_type') ? @\mime_content_type($path) : false;
        if (!\is_string($type) || $type === '') {
            $picture = @\getimagesize($path);
            $type = $picture === false ? 'application/octet-stream' : (string)$picture['mime'];
        }
        return $type;
    }

    private static function noteFacts(array $field, array $paths, array &$result): void
    {
        foreach (self::facts($field, $paths) as $target => $value) {
            $result['fileNames'][$target] = $value;
        }
    }

    /** Whether the field stores the file's bytes in its binary column (shown through the file page). */
    public static function isBinary(array $field): bool
    {
        return !empty($field['upload']['binary']);
    }

    /**
     * A binary field takes the received file's bytes (a picture fitted into the field's box
     * first); the field named 'nameField' takes the file's safe name (see applyFileNames).
     */
    private static function readBytes(array $field, array $file, string $clientName, array &$result): void
    {
        $name = (string)$field['name'];
        $path = (string)$file['tmp_name'];
        if (!self::fitsInMemory((int)($file['size'] ?? 0))) {
            $result['errors'][$name] = StoredFiles::TOO_LARGE;
            return;
        }
        // Outside the tests only a file PHP received for this request is read.
        $bytes = (self::$mover !== null || \is_uploaded_file($path)) ? @\file_get_contents($path) : false;
        if ($bytes === false) {
            $result['errors'][$name] = self::FAILED;
            return;
        }
        if (self::fitImage($field, $path)) {
            $bytes = (string)\file_get_contents($path);
        }
        $result['input'][$name] = true;
        $result['write'][$name] = new Bytes($bytes);
        $nameField = (string)($field['upload']['nameField'] ?? '');
        if ($nameField !== '') {
            $result['fileNames'][$nameField] = self::safeName($clientName) ?: 'file';
        }
        self::noteFacts($field, [$path], $result);
    }

    /**
     * Whether the bytes of a file of this size can go to the database within PHP's memory_limit.
     * The driver copies the bound bytes once more into what it sends, so room for about three
     * copies is needed; a file over that is refused before it is read, instead of the request
     * ending in PHP's fatal error.
     */
    public static function fitsInMemory(int $size, ?string $memoryLimit = null): bool
    {
        $limit = Request::bytesOf($memoryLimit ?? (string)\ini_get('memory_limit'));
        if ($limit <= 0) {
            return true;
        }
        return \memory_get_usage() + self::MEMORY_COPIES * $size + self::MEMORY_RESERVE <= $limit;
    }

    /**
     * The names of the files a post stored, and what the server found of them (see facts), take
     * their fields' place in the result, over whatever the form posted for those fields (an
     * empty text box would write NULL or be refused): the name field holds the name of the file
     * its bytes came from.
     */
    public static function applyFileNames(array &$result): void
    {
        foreach ((array)($result['fileNames'] ?? []) as $field => $fileName) {
            $result['input'][$field] = $fileName;
            $result['write'][$field] = $fileName;
            unset($result['errors'][$field]);
        }
        unset($result['fileNames']);
    }

    /** Whether a received file is larger than the field's own 'maxSize' (bytes; 0 or none: no limit). */
    public static function overFieldLimit(array $field, array $file): bool
    {
        $limit = (int)($field['upload']['maxSize'] ?? 0);
        return $limit > 0 && (int)($file['size'] ?? 0) > $limit;
    }

    /**
     * Fits a stored GIF, JPEG or PNG picture into the field's 'resize' box (width, height; 0
     * leaves that side free) as PictureFit does; a smaller picture and any other file stay as
     * they are. Returns whether the file was rewritten.
     */
    public static function fitImage(array $field, string $path): bool
    {
        $box = $field['upload']['resize'] ?? null;
        if (!\is_array($box)) {
            return false;
        }
        // Only a picture is read whole.
        $bytes = @\getimagesize($path) !== false ? @\file_get_contents($path) : false;
        $fitted = $bytes === false ? null : PictureFit::fitted($bytes, (int)($box['width'] ?? 0),
            (int)($box['height'] ?? 0), 'uploaded as ' . \basename($path));
        return $fitted !== null && \file_put_contents($path, $fitted) === \strlen($fitted);
    }

    /**
     * The file input, with the stored file's name (views/file_control.php). The browser's own
     * checks (js/varnisto.js) are those the server makes: the number of files, the field's size
     * limit and the allowed extensions, with the server's messages.
     */
    public static function control(array $field, $value, ?string $error): SafeHtml
    {
        $allowed = (array)($field['upload']['allowed'] ?? []);
        $accept = \array_map(static fn($e) => '.' . $e, $allowed);
        $own = (string)($field['upload']['accept'] ?? '');
        $stored = '';
        if ($value !== null && $value !== '') {
            $stored = self::isBinary($field) ? self::text(self::STORED)
                : \implode(', ', \array_map([self::class, 'shownName'], self::storedNames($field, (string)$value)));
        }
        $id = Form::inputName($field);
        $maxCount = self::isMultiple($field) ? (int)($field['upload']['maxCount'] ?? 0) : 0;
        $maxSize = (int)($field['upload']['maxSize'] ?? 0);
        $checks = [
            'data-varnisto-max-files' => $maxCount > 0 ? (string)$maxCount : null,
            'data-varnisto-max-files-message' => $maxCount > 0 ? self::tooManyFiles($maxCount) : null,
            'data-varnisto-max-size' => $maxSize > 0 ? (string)$maxSize : null,
            'data-varnisto-max-size-message' => $maxSize > 0 ? self::text(StoredFiles::TOO_LARGE) : null,
            'data-varnisto-allowed' => \implode(',', $allowed ?: self::SAFE_TYPES),
            'data-varnisto-allowed-message' => self::text(self::NOT_ALLOWED),
        ];
        return (new View())->partial('file_control', [
            'id' => $id,
            'name' => self::isMultiple($field) ? $id . '[]' : $id,
            'multiple' => self::isMultiple($field),
            'stored' => $stored,
            'accept' => $own !== '' ? $own : \implode(',', $accept),
            'capture' => (string)($field['upload']['capture'] ?? ''),
            'error' => $error === null ? null : self::text($error),
            'custom' => Html::withCustom($checks, Form::customAttributes($field)),
        ]);
    }

    /** The stored names a column's value holds: one, or those of a multiple upload. */
    public static function storedNames(array $field, string $value): array
    {
        if ($value === '') {
            return [];
        }
        return self::isMultiple($field) ? \explode(self::SEPARATOR, $value) : [$value];
    }

    /**
     * The one stored name of a column's value that the file page sends: the value itself, or
     * the $index-th (from 0) of a multiple upload's names; null for an index that is none.
     */
    public static function oneFile(array $field, $value, ?string $index)
    {
        if (!self::isMultiple($field) || !\is_string($value)) {
            return $value;
        }
        $names = self::storedNames($field, $value);
        $i = $index === null || $index === '' ? 0 : (\ctype_digit($index) ? (int)$index : -1);
        return $names[$i] ?? null;
    }

    /**
     * A stored file as the pages show it: the picture (IMAGE), else a link to the file, both
     * through the object's file page with the row's key; without the page only the name.
     */
    public static function display(array $field, $value, array $row = [])
    {
        if ($value === null || $value === '') {
            return '';
        }
        if (self::isBinary($field)) {
            return self::binaryDisplay($field, $row);
        }
        if (self::isMultiple($field)) {
            $shown = [];
            foreach (self::storedNames($field, (string)$value) as $i => $one) {
                $shown[] = self::oneDisplay($field, $one, $row, $i);
            }
            return Html::join($shown, ' ');
        }
        return self::oneDisplay($field, (string)$value, $row, null);
    }

    /** One stored file: the picture (IMAGE), else a link, through the file page; without it only the name. */
    private static function oneDisplay(array $field, string $value, array $row, ?int $index)
    {
        $name = self::shownName($value);
        $url = self::fileUrl($field, $row, $index, !empty($field['upload']['image']));
        if ($url === null) {
            return $name;
        }
        if (!empty($field['upload']['image'])) {
            return self::picture($field, $url, $name);
        }
        return Html::tag('a', ['href' => $url, 'target' => '_blank', 'rel' => 'noopener'], $name);
    }

    /**
     * The link to the field's file on the object's file page for the row, null without the page
     * or the whole key. $picture: the address the IMAGE view shows, which asks for the copy
     * fitted into the picture's box where the field has one (see pictureBox).
     */
    public static function fileUrl(array $field, array $row, ?int $index = null, bool $picture = false): ?string
    {
        $page = (string)($field['upload']['page'] ?? '');
        $keys = (array)($field['upload']['key'] ?? []);
        if ($page === '' || !$keys) {
            return null;
        }
        $query = ['field' => (string)$field['param']];
        foreach ($keys as $name => $parameter) {
            $value = $row[$name] ?? null;
            if ($value === null) {
                return null;
            }
            $query[(string)$parameter] = \is_bool($value) ? ($value ? '1' : '0') : (string)$value;
        }
        if ($index !== null) {
            $query['n'] = (string)$index;
        }
        if ($picture && self::pictureBox($field) !== null) {
            $query[self::FITTED] = '1';
        }
        return Html::url($page, $query);
    }

    /**
     * The box [width, height] (0: that side is free) an IMAGE view tag with "Resize image" shows
     * its picture in, from the field's description alone; null when it shows the stored file.
     */
    public static function pictureBox(array $field): ?array
    {
        $picture = (array)($field['upload']['picture'] ?? []);
        $box = [\max(0, (int)($picture['width'] ?? 0)), \max(0, (int)($picture['height'] ?? 0))];
        return !empty($field['upload']['image']) && !empty($picture['fit']) && \max($box) > 0 ? $box : null;
    }

    private static function binaryDisplay(array $field, array $row)
    {
        $url = self::fileUrl($field, $row, null, !empty($field['upload']['image']));
        if ($url === null) {
            return self::text(self::STORED);
        }
        $name = (string)($row[(string)($field['upload']['nameField'] ?? '')] ?? '');
        if (!empty($field['upload']['image'])) {
            return self::picture($field, $url, $name !== '' ? $name : (string)($field['caption'] ?? ''));
        }
        return Html::tag('a', ['href' => $url], $name !== '' ? $name : self::text(self::DOWNLOAD));
    }

    /**
     * The IMAGE view of a file: its 'picture' entry gives the shown width and height (as
     * attributes: the pages' content policy keeps style attributes out) and the alternative text,
     * else the file's name. A picture shown fitted into that box (pictureBox) comes in its own
     * size and proportions, so it takes neither.
     */
    public static function picture(array $field, string $url, string $name): SafeHtml
    {
        $picture = (array)($field['upload']['picture'] ?? []);
        $attributes = ['src' => $url, 'alt' => (string)($picture['alt'] ?? $name),
            'class' => 'img-thumbnail varnisto-image'];
        foreach (self::pictureBox($field) !== null ? [] : ['width', 'height'] as $side) {
            if ((int)($picture[$side] ?? 0) > 0) {
                $attributes[$side] = (string)(int)$picture[$side];
            }
        }
        return Html::tag('img', $attributes);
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
