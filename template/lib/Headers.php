<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/** The security headers every page sends before anything else. */
final class Headers
{
    public const CONTENT_SECURITY_POLICY = "default-src 'self'; script-src 'self'; style-src 'self'; " .
        "img-src 'self' data:; font-src 'self' data:; frame-ancestors 'self'; base-uri 'self'; form-action 'self'";

    /**
     * The policy with the given origins ("https://host[:port]") added to script-src and style-src;
     * a text that is no such origin is left out.
     */
    public static function policy(array $scriptOrigins = [], array $styleOrigins = []): string
    {
        $clean = static fn(array $list) => \array_values(\array_filter(\array_map('strval', $list),
            static fn(string $o) => (bool)\preg_match('~^https?://[A-Za-z0-9.\-]+(:[0-9]{1,5})?$~', $o)));
        $scripts = \implode('', \array_map(static fn($o) => ' ' . $o, $clean($scriptOrigins)));
        $styles = \implode('', \array_map(static fn($o) => ' ' . $o, $clean($styleOrigins)));
        return "default-src 'self'; script-src 'self'" . $scripts . "; style-src 'self'" . $styles . "; " .
            "img-src 'self' data:; font-src 'self' data:; frame-ancestors 'self'; base-uri 'self'; form-action 'self'";
    }

    /** Sends the policy again with those origins, while the headers can still change. */
    public static function allowOrigins(array $scriptOrigins, array $styleOrigins): void
    {
        if (($scriptOrigins === [] && $styleOrigins === []) || \headers_sent()) {
            return;
        }
        \header('Content-Security-Policy: ' . self::policy($scriptOrigins, $styleOrigins));
    }

    /**
     * A stored file's own policy: whatever it holds, a browser runs no script of it, loads
     * nothing for it and gives it an origin of its own.
     */
    public const STORED_FILE_POLICY = "sandbox; default-src 'none'";

    /** The headers of a stored file (the file page), over the page's own. */
    public static function sendStoredFile(): void
    {
        \header('Content-Security-Policy: ' . self::STORED_FILE_POLICY);
        \header('X-Content-Type-Options: nosniff');
    }

    /** The headers by name. */
    public static function all(): array
    {
        return [
            'Content-Security-Policy' => self::CONTENT_SECURITY_POLICY,
            'X-Frame-Options' => 'SAMEORIGIN',
            'X-Content-Type-Options' => 'nosniff',
            'Referrer-Policy' => 'same-origin',
        ];
    }

    public static function send(bool $https): void
    {
        if (\headers_sent()) {
            return;
        }
        foreach (self::all() as $name => $value) {
            \header($name . ': ' . $value);
        }
        \header('Content-Type: text/html; charset=utf-8');
    }
}
