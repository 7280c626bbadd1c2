<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The project's global scripts and style sheets ("globalScripts", "globalStylesheets" of the
 * application description), in stored order. An entry is a path inside the application's folder
 * (no scheme, no "..", not from the root) or an http or https address; the generator leaves out
 * anything else, and the pages check again, so a description edited by hand cannot load a
 * "javascript:" text or a file outside the folder.
 */
final class GlobalAssets
{
    /** The entry as the page links it, or null when it is not allowed. */
    public static function entry(string $entry): ?string
    {
        $value = \trim($entry);
        if ($value === '' || \preg_match('/[\s"\'<>\\\\`\x00-\x1f\x7f]/', $value)) {
            return null;
        }
        if (\preg_match('~^https?://~i', $value)) {
            return self::originOf($value) === null ? null : $value;
        }
        if (\preg_match('/^[A-Za-z][A-Za-z0-9+.\-]*:/', $value) || $value[0] === '/') {
            return null;
        }
        $path = \preg_split('/[?#]/', $value)[0];
        foreach (\explode('/', $path) as $part) {
            if ($part === '' || $part === '.' || $part === '..') {
                return null;
            }
        }
        return $value;
    }

    /** "https://host[:port]" of an http or https address without user or password; else null. */
    public static function originOf(string $address): ?string
    {
        $parts = \parse_url($address);
        if (!\is_array($parts) || !isset($parts['scheme'], $parts['host']) || isset($parts['user']) ||
            isset($parts['pass']) || !\preg_match('/^https?$/i', $parts['scheme']) ||
            !\preg_match('/^[A-Za-z0-9.\-]+$/', $parts['host'])) {
            return null;
        }
        return \strtolower($parts['scheme']) . '://' . \strtolower($parts['host']) .
            (isset($parts['port']) ? ':' . (int)$parts['port'] : '');
    }

    public static function scripts(array $app): array
    {
        return self::entries((array)($app['globalScripts'] ?? []));
    }

    public static function stylesheets(array $app): array
    {
        return self::entries((array)($app['globalStylesheets'] ?? []));
    }

    /** The origins the entries of one list ('scripts' or 'stylesheets') come from. */
    public static function origins(array $app, string $list): array
    {
        $entries = $list === 'scripts' ? self::scripts($app) : self::stylesheets($app);
        $origins = [];
        foreach ($entries as $entry) {
            $origin = \preg_match('~^https?://~i', $entry) ? self::originOf($entry) : null;
            if ($origin !== null && !\in_array($origin, $origins, true)) {
                $origins[] = $origin;
            }
        }
        return $origins;
    }

    private static function entries(array $list): array
    {
        $kept = [];
        foreach ($list as $entry) {
            $checked = \is_string($entry) ? self::entry($entry) : null;
            if ($checked !== null && !\in_array($checked, $kept, true)) {
                $kept[] = $checked;
            }
        }
        return $kept;
    }
}
