<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The project's charset (meta/app.php "charset"): pages are written in UTF-8 and converted on
 * their way out with php-mbstring (a character the charset lacks becomes a numeric character
 * reference); what the browser posts in that charset is converted back to UTF-8 before the
 * request is read. Only HTML is converted: JSON and downloads keep the type they declare.
 * A charset mbstring cannot write is not used: the pages go out in UTF-8 and say so.
 */
final class Charset
{
    public const UTF8 = 'utf-8';
    /** HTML names mbstring knows by another name. */
    private const ALIASES = ['iso-8859-8-i' => 'ISO-8859-8', 'ibm850' => 'CP850'];

    /** The charset the pages are sent in, as the pages name it. */
    private static string $charset = self::UTF8;
    /** An incomplete UTF-8 sequence at the end of the last converted chunk. */
    private static string $pending = '';

    /** mbstring's name for a charset, or null when it cannot convert to it. */
    public static function mbName(string $charset): ?string
    {
        $charset = \strtolower(\trim($charset));
        if ($charset === '' || $charset === self::UTF8) {
            return null;
        }
        $name = self::ALIASES[$charset] ?? $charset;
        try {
            \mb_convert_encoding('a', $name, 'UTF-8');
        } catch (\ValueError $e) {
            return null;
        }
        return $name;
    }

    /** The charset named in the pages' meta tag and Content-Type header. */
    public static function current(): string
    {
        return self::$charset;
    }

    /**
     * Uses the application's charset for this request: the Content-Type header names it and the
     * request's input is converted to UTF-8. Call before the request is read.
     */
    public static function begin(array $app): void
    {
        $charset = \trim((string)($app['charset'] ?? ''));
        self::$charset = self::mbName($charset) === null ? self::UTF8 : $charset;
        self::$pending = '';
        if (self::$charset === self::UTF8) {
            return;
        }
        if (!\headers_sent()) {
            \header('Content-Type: text/html; charset=' . self::$charset);
        }
        $_GET = self::toUtf8($_GET, self::$charset, false);
        // A form the browser submits comes in the page's charset; the pages' scripts post
        // FormData, which is always UTF-8, and ask for JSON.
        if (self::isScriptRequest((string)($_SERVER['HTTP_ACCEPT'] ?? ''))) {
            return;
        }
        $_POST = self::toUtf8($_POST, self::$charset, true);
        foreach ($_FILES as $input => $file) {
            if (isset($file['name'])) {
                $_FILES[$input]['name'] = self::toUtf8($file['name'], self::$charset, true);
            }
        }
    }

    /** Whether a request is one of the pages' scripts (it asks for JSON, not a page). */
    public static function isScriptRequest(string $accept): bool
    {
        return \stripos(\ltrim($accept), 'application/json') === 0;
    }

    /**
     * Texts (and arrays of them, keys too) from the charset to UTF-8. A posted form is in the
     * page's charset; a query string may come from the runtime's own links, which are UTF-8,
     * so there ($always false) only text that is not valid UTF-8 is converted.
     */
    public static function toUtf8($value, string $charset, bool $always)
    {
        if (\is_array($value)) {
            $converted = [];
            foreach ($value as $key => $item) {
                $key = \is_string($key) ? self::toUtf8($key, $charset, $always) : $key;
                $converted[$key] = self::toUtf8($item, $charset, $always);
            }
            return $converted;
        }
        if (!\is_string($value) || ($charset = self::mbName($charset)) === null) {
            return $value;
        }
        if (!$always && \mb_check_encoding($value, 'UTF-8')) {
            return $value;
        }
        return \mb_convert_encoding($value, 'UTF-8', $charset);
    }

    /** UTF-8 text in the charset; what it lacks becomes "&#x…;". */
    public static function fromUtf8(string $text, string $charset): string
    {
        $name = self::mbName($charset);
        if ($name === null) {
            return $text;
        }
        $substitute = \mb_substitute_character();
        \mb_substitute_character('entity');
        try {
            return \mb_convert_encoding($text, $name, 'UTF-8');
        } finally {
            \mb_substitute_character($substitute);
        }
    }

    /**
     * The output handler (ob_start): converts the page when its Content-Type is HTML in the
     * charset. A chunk that ends inside a character keeps that part for the next one.
     */
    public static function output(string $buffer, int $phase): string
    {
        if (self::$charset === self::UTF8 || !self::sendsHtmlInCharset()) {
            $buffer = self::$pending . $buffer;
            self::$pending = '';
            return $buffer;
        }
        $buffer = self::$pending . $buffer;
        self::$pending = '';
        if (($phase & \PHP_OUTPUT_HANDLER_FINAL) === 0) {
            $cut = self::incompleteTail($buffer);
            self::$pending = \substr($buffer, \strlen($buffer) - $cut);
            $buffer = \substr($buffer, 0, \strlen($buffer) - $cut);
        }
        return self::fromUtf8($buffer, self::$charset);
    }

    /** Whether the last Content-Type header is text/html in the charset of the pages. */
    private static function sendsHtmlInCharset(): bool
    {
        $type = '';
        foreach (\headers_list() as $header) {
            if (\stripos($header, 'content-type:') === 0) {
                $type = \strtolower(\trim(\substr($header, 13)));
            }
        }
        return \preg_match('~^text/html\s*;\s*charset=(.+)$~', $type, $m) === 1
            && \trim($m[1]) === \strtolower(self::$charset);
    }

    /** How many bytes at the end start a UTF-8 sequence that is not complete (0 to 3). */
    private static function incompleteTail(string $buffer): int
    {
        $length = \strlen($buffer);
        for ($back = 1; $back <= \min(3, $length); ++$back) {
            $byte = \ord($buffer[$length - $back]);
            if (($byte & 0xC0) === 0x80) {
                continue;
            }
            $needed = $byte >= 0xF0 ? 4 : ($byte >= 0xE0 ? 3 : ($byte >= 0xC0 ? 2 : 1));
            return $needed > $back ? $back : 0;
        }
        return 0;
    }
}
