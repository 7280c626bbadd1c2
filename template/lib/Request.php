<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The typed request reader: every value of the request is read here. A parameter is a string
 * or missing (null); an array where one value belongs, or a value longer than its limit, is a
 * bad request (HttpError 400), never silently taken.
 */
final class Request
{
    /** The longest query-string value (search text, keys, page numbers). */
    public const QUERY_LIMIT = 1000;
    /** The longest posted value (one form field). */
    public const POST_LIMIT = 1048576;

    private array $query;
    private array $post;
    private array $server;
    private array $cookies;

    public function __construct(array $query, array $post, array $server, array $cookies = [])
    {
        $this->query = $query;
        $this->post = $post;
        $this->server = $server;
        $this->cookies = $cookies;
    }

    public static function fromGlobals(): self
    {
        $request = new self($_GET, $_POST, $_SERVER, $_COOKIE);
        $request->files = $_FILES;
        return $request;
    }

    public function method(): string
    {
        return \strtoupper((string)($this->server['REQUEST_METHOD'] ?? 'GET'));
    }

    public function isPost(): bool
    {
        return $this->method() === 'POST';
    }

    public function isHttps(): bool
    {
        $https = \strtolower((string)($this->server['HTTPS'] ?? ''));
        return ($https !== '' && $https !== 'off') || (string)($this->server['SERVER_PORT'] ?? '') === '443';
    }

    /** A query-string parameter, or null when it is missing. */
    public function query(string $name, int $limit = self::QUERY_LIMIT): ?string
    {
        return self::pick($this->query, $name, $limit);
    }

    /** A posted parameter, or null when it is missing. */
    public function post(string $name, int $limit = self::POST_LIMIT): ?string
    {
        return self::pick($this->post, $name, $limit);
    }

    /** Uploaded files by input name, as PHP gives them ($_FILES). */
    private array $files = [];

    public function withFiles(array $files): self
    {
        $copy = clone $this;
        $copy->files = $files;
        return $copy;
    }

    /** The one file posted under the name (name, tmp_name, error, size), or null. */
    public function file(string $name): ?array
    {
        $file = $this->files[$name] ?? null;
        if (!\is_array($file) || !\array_key_exists('error', $file)) {
            return null;
        }
        if (\is_array($file['error']) || \is_array($file['name'] ?? null)) {
            throw new HttpError(400, HttpError::BAD_REQUEST);
        }
        return $file;
    }

    /**
     * The files posted under "name[]" (each name, tmp_name, error, size, full_path, type), in the
     * posted order; null when none was; one file where a list belongs, or over $max, is refused.
     */
    public function fileList(string $name, int $max): ?array
    {
        $files = $this->files[$name] ?? null;
        if (!\is_array($files) || !\array_key_exists('error', $files)) {
            return null;
        }
        if (!\is_array($files['error']) || \count($files['error']) > $max) {
            throw new HttpError(400, HttpError::BAD_REQUEST);
        }
        $list = [];
        foreach (\array_keys($files['error']) as $i) {
            $file = [];
            foreach ($files as $part => $values) {
                $file[$part] = \is_array($values) ? ($values[$i] ?? null) : null;
            }
            if (\is_array($file['error']) || \is_array($file['name'])) {
                throw new HttpError(400, HttpError::BAD_REQUEST);
            }
            $list[] = $file;
        }
        return $list;
    }

    /**
     * A posted table of rows ("name[i][input]"): one request per row, in the posted order, whose
     * post is that row's inputs (read as any post is); null when missing. More than $max rows,
     * or a row that is not a list of inputs, is refused.
     */
    public function postRows(string $name, int $max): ?array
    {
        if (!\array_key_exists($name, $this->post) || $this->post[$name] === null) {
            return null;
        }
        $rows = $this->post[$name];
        if (!\is_array($rows) || \count($rows) > $max) {
            throw new HttpError(400, HttpError::BAD_REQUEST);
        }
        $requests = [];
        foreach ($rows as $row) {
            if (!\is_array($row)) {
                throw new HttpError(400, HttpError::BAD_REQUEST);
            }
            $requests[] = new self($this->query, $row, $this->server, $this->cookies);
        }
        return $requests;
    }

    /** A posted list ("name[]"): its texts, or null when it is missing; anything else is refused. */
    public function postList(string $name, int $limit = self::POST_LIMIT): ?array
    {
        if (!\array_key_exists($name, $this->post) || $this->post[$name] === null) {
            return null;
        }
        $list = $this->post[$name];
        if (!\is_array($list) || \count($list) > 1000) {
            throw new HttpError(400, HttpError::BAD_REQUEST);
        }
        $texts = [];
        foreach ($list as $value) {
            if (!\is_string($value) || \strlen($value) > $limit) {
                throw new HttpError(400, HttpError::BAD_REQUEST);
            }
            $texts[] = $value;
        }
        return $texts;
    }

    /**
     * Whether PHP dropped the post because its body was over post_max_size: it then gives no
     * posted value and no file (the form's token included), only the body's length.
     */
    public function postTooLarge(): bool
    {
        if (!$this->isPost() || $this->post !== [] || $this->files !== []) {
            return false;
        }
        $length = (string)($this->server['CONTENT_LENGTH'] ?? '');
        $limit = self::bytesOf((string)\ini_get('post_max_size'));
        return \ctype_digit($length) && $limit > 0 && (float)$length > $limit;
    }

    /** An ini size ("8M", "1G", "512K", "1048576") in bytes; 0 for none or no limit. */
    public static function bytesOf(string $size): float
    {
        $size = \trim($size);
        if (!\preg_match('/^(\d+)\s*([KMG]?)$/i', $size, $m)) {
            return 0.0;
        }
        $factor = ['' => 1, 'K' => 1024, 'M' => 1048576, 'G' => 1073741824][\strtoupper($m[2])];
        return (float)$m[1] * $factor;
    }

    public function hasPost(string $name): bool
    {
        return \array_key_exists($name, $this->post);
    }

    /** A whole number from the query string within [min, max]; $default when missing or not one. */
    public function queryInt(string $name, int $default, int $min, int $max): int
    {
        $text = $this->query($name);
        if ($text === null || !\preg_match('/^\s*[+-]?\d+\s*$/', $text)) {
            return $default;
        }
        $digits = \ltrim(\trim($text), '+');
        if (\strlen(\ltrim($digits, '-0')) > 18) {
            return $digits[0] === '-' ? $min : $max;
        }
        return \max($min, \min($max, (int)$digits));
    }

    public function hasCookie(string $name): bool
    {
        return isset($this->cookies[$name]) && \is_string($this->cookies[$name]) && $this->cookies[$name] !== '';
    }

    private static function pick(array $source, string $name, int $limit): ?string
    {
        if (!\array_key_exists($name, $source) || $source[$name] === null) {
            return null;
        }
        $value = $source[$name];
        if (!\is_string($value)) {
            throw new HttpError(400, HttpError::BAD_REQUEST);
        }
        if (\strlen($value) > $limit) {
            throw new HttpError(400, HttpError::BAD_REQUEST);
        }
        return $value;
    }
}
