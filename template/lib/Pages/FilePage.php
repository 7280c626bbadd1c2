<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\HttpError;
use Varnisto\Security;
use Varnisto\Upload;

/**
 * The stored bytes of a binary field (a FILE edit tag or an IMAGE view tag on a binary column)
 * of one record, found by its whole key (k_<param>). The field is named by its param
 * (?field=) and taken only from the object's description. A picture is sent inline with its
 * type, anything else as an attachment; the security headers forbid sniffing. The user needs
 * the list or the view right of the object.
 */
final class FilePage extends Page
{
    /** The pictures shown inline, by the type their bytes carry. */
    private const PICTURES = [\IMAGETYPE_GIF => 'image/gif', \IMAGETYPE_JPEG => 'image/jpeg',
        \IMAGETYPE_PNG => 'image/png', \IMAGETYPE_WEBP => 'image/webp', \IMAGETYPE_BMP => 'image/bmp'];

    public function handle(): void
    {
        $this->allowMethods(false);
        $this->requireListOrViewRight();
        $field = $this->binaryField((string)$this->request->query('field'));
        $table = $this->table();
        $nameField = (string)($field['upload']['nameField'] ?? '');
        $fields = [$field];
        if ($nameField !== '') {
            $fields = \Varnisto\Table::union($fields, $table->fields(static fn(array $f) => $f['name'] === $nameField));
        }
        $row = $this->findRecord($fields, $this->requestKey(false));
        $bytes = self::bytes($row[$field['name']] ?? null);
        if ($bytes === null) {
            throw new HttpError(404, HttpError::NOT_FOUND);
        }
        $this->send($bytes, $field, (string)($row[$nameField] ?? ''));
    }

    private function requireListOrViewRight(): void
    {
        if (!Security::enabled($this->app->app)) {
            return;
        }
        $user = Security::user($this->session());
        if (!Security::allows($this->app, $user, Security::LIST)) {
            Security::requireRight($this->app, $this->request, Security::VIEW);
        }
    }

    /** The object's binary file field of that param; any other name is not found. */
    private function binaryField(string $param): array
    {
        foreach ((array)($this->app->object['fields'] ?? []) as $field) {
            if (($field['param'] ?? null) === $param && $param !== '' && Upload::applies($field)
                && Upload::isBinary($field)) {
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

    private function send(string $bytes, array $field, string $storedName): void
    {
        $info = @\getimagesizefromstring($bytes);
        $picture = $info !== false ? (self::PICTURES[$info[2]] ?? null) : null;
        $name = Upload::safeName($storedName);
        if ($name === '') {
            $name = Upload::safeName((string)$field['param']) . ($picture !== null
                ? \image_type_to_extension($info[2]) : '.bin');
        }
        \header('Content-Type: ' . ($picture ?? 'application/octet-stream'));
        \header('Content-Disposition: ' . ($picture !== null ? 'inline' : 'attachment') . '; filename="' . $name . '"');
        \header('Content-Length: ' . \strlen($bytes));
        \header('Cache-Control: private, no-store');
        if ($this->request->method() !== 'HEAD') {
            echo $bytes;
        }
    }
}
