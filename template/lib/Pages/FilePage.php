<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\Headers;
use Varnisto\HttpError;
use Varnisto\PictureFit;
use Varnisto\Security;
use Varnisto\Table;
use Varnisto\Upload;

/**
 * The one road by which a stored file reaches a browser: the bytes of a binary field (a FILE
 * edit tag or an IMAGE view tag on a binary column) or the file an upload field stored in its
 * folder, of one record found by its whole key (k_<param>). The field is named by its param
 * (?field=) and taken only from the object's description. The user needs the list or the view
 * right of the object, and the record must be one the user ID security lets the user see. A
 * picture (GIF, JPEG, PNG, WebP, BMP by the bytes it holds) is sent inline with its type,
 * anything else as an attachment; a sandboxed content policy and no sniffing keep a stored file
 * from ever running as a page of the application. With ?fit=1, a field whose IMAGE view fits its
 * picture into a box (Upload::pictureBox) sends a copy fitted into that box, under the same rules.
 */
final class FilePage extends Page
{
    /** The pictures shown inline, by the type their bytes carry. */
    private const PICTURES = [\IMAGETYPE_GIF => 'image/gif', \IMAGETYPE_JPEG => 'image/jpeg',
        \IMAGETYPE_PNG => 'image/png', \IMAGETYPE_WEBP => 'image/webp', \IMAGETYPE_BMP => 'image/bmp'];

    private ?Table $restricted = null;

    public function handle(): void
    {
        $this->allowMethods(false);
        $field = $this->uploadField((string)$this->request->query('field'));
        $this->requireRightFor($field);
        $nameField = Upload::isBinary($field) ? (string)($field['upload']['nameField'] ?? '') : '';
        $fields = [$field];
        if ($nameField !== '') {
            $fields = Table::union($fields, $this->table()->fields(static fn(array $f) => $f['name'] === $nameField));
        }
        $row = $this->findRecord($fields, $this->requestKey(false));
        $value = Upload::oneFile($field, $row[$field['name']] ?? null, $this->request->query('n'));
        if (!Upload::isBinary($field)) {
            $path = Upload::storedPath($field, $value, $this->app->root);
            if ($path === null) {
                throw new HttpError(404, HttpError::NOT_FOUND);
            }
            $this->sendFile($path, Upload::shownName((string)$value), $field);
            return;
        }
        $bytes = self::bytes($value);
        if ($bytes === null) {
            throw new HttpError(404, HttpError::NOT_FOUND);
        }
        $this->sendBytes($this->fitted($field, $bytes) ?? $bytes, (string)($row[$nameField] ?? ''), $field);
    }

    /**
     * The box a picture is sent fitted into: the field's own (its IMAGE view fits the picture)
     * when the request asks for the fitted copy, else null. The request only chooses between the
     * stored file and that copy, never a size.
     */
    private function fitBox(array $field): ?array
    {
        return $this->request->query(Upload::FITTED) === '1' ? Upload::pictureBox($field) : null;
    }

    /** The copy of a picture fitted into fitBox; null: the stored bytes are sent. */
    private function fitted(array $field, string $bytes): ?string
    {
        $box = $this->fitBox($field);
        return $box === null ? null
            : PictureFit::fitted($bytes, $box[0], $box[1], 'of the field ' . (string)$field['name']);
    }

    private function sendBytes(string $bytes, string $storedName, array $field): void
    {
        $this->sendHeaders(@\getimagesizefromstring($bytes), \strlen($bytes), $storedName, $field);
        if ($this->request->method() !== 'HEAD') {
            echo $bytes;
        }
    }

    /**
     * The object's table limited as its view page's (or, for a user with only the list right,
     * its list page's) by the user ID security, with the object's filter.
     */
    protected function table(): Table
    {
        if ($this->restricted === null) {
            $right = Security::enabled($this->app->app)
                && !Security::allows($this->app, Security::user($this->session()), Security::VIEW)
                ? Security::LIST : Security::VIEW;
            $this->restricted = Security::objectTable($this->app, $this->app->object, $right);
            $this->restricted->setFilter($this->app->tableFilter());
        }
        return $this->restricted;
    }

    /**
     * A file is part of the record's view: it needs the View right. The one exception is a
     * picture that the list page itself shows, which a user with only the List right sees there.
     */
    private function requireRightFor(array $field): void
    {
        if (!Security::enabled($this->app->app)) {
            return;
        }
        $user = Security::user($this->session());
        if (!self::listShows($field) || !Security::allows($this->app, $user, Security::LIST)) {
            Security::requireRight($this->app, $this->request, Security::VIEW);
        }
    }

    private static function listShows(array $field): bool
    {
        return !empty($field['list']) && !empty($field['upload']['image']);
    }

    /** The object's upload field of that param; any other name is not found. */
    private function uploadField(string $param): array
    {
        foreach ((array)($this->app->object['fields'] ?? []) as $field) {
            if (($field['param'] ?? null) === $param && $param !== '' && Upload::applies($field)) {
                return $field;
            }
        }
        throw new HttpError(404, HttpError::NOT_FOUND);
    }

    /** A column's bytes: PostgreSQL hands a bytea out as a stream. */
    private static function bytes($value): ?string
    {
        if (\is_resource($value)) {
            $value = \stream_get_contents($value);
        }
        return \is_string($value) && $value !== '' ? $value : null;
    }

    private function sendFile(string $path, string $storedName, array $field): void
    {
        // Only a picture asked for fitted is read whole.
        $fitted = $this->fitBox($field) !== null && @\getimagesize($path) !== false
            ? $this->fitted($field, (string)\file_get_contents($path)) : null;
        if ($fitted !== null) {
            $this->sendBytes($fitted, $storedName, $field);
            return;
        }
        $size = (int)\filesize($path);
        $this->sendHeaders(@\getimagesize($path), $size, $storedName, $field);
        if ($this->request->method() !== 'HEAD') {
            \readfile($path);
        }
    }

    /** The headers of a stored file: $info is what getimagesize found in its bytes (false: no picture). */
    private function sendHeaders($info, int $size, string $storedName, array $field): void
    {
        $picture = $info !== false ? (self::PICTURES[$info[2]] ?? null) : null;
        $name = Upload::safeName($storedName);
        if ($name === '') {
            $name = Upload::safeName((string)$field['param']) . ($picture !== null
                ? \image_type_to_extension($info[2]) : '.bin');
        }
        Headers::sendStoredFile();
        \header('Content-Type: ' . ($picture ?? 'application/octet-stream'));
        \header('Content-Disposition: ' . ($picture !== null ? 'inline' : 'attachment') . '; filename="' . $name . '"');
        \header('Content-Length: ' . $size);
        \header('Cache-Control: private, no-store');
    }
}
