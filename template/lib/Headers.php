<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/** The security headers every page sends before anything else. */
final class Headers
{
    public const CONTENT_SECURITY_POLICY = "default-src 'self'; script-src 'self'; style-src 'self'; " .
        "img-src 'self' data:; font-src 'self' data:; frame-ancestors 'self'; base-uri 'self'; form-action 'self'";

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
