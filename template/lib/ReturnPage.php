<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * Where a page goes after a successful add or edit. The description's return page is a key
 * ("_LIST", "_VIEW", …) naming a page of the object, or an address the project typed: a
 * relative one or an http(s) one. The address never comes from the request. Anything else, a
 * page the object does not have, or a record page without the record's key, goes to the list.
 */
final class ReturnPage
{
    /** The keys and the page kind each names. */
    public const KEYS = ['_LIST' => 'list', '_GRIDADD' => 'list', '_GRIDEDIT' => 'list', '_VIEW' => 'view',
        '_EDIT' => 'edit', '_DELETE' => 'delete', '_ADD' => 'add'];
    /** The pages that show one record, and so need its key. */
    private const RECORD_PAGES = ['view', 'edit', 'delete'];

    /**
     * @param string $option   the description's return page ('' for the list)
     * @param array  $pages    the object's pages by kind
     * @param array  $key      the record's key as k_<param> => text; [] when it is not known
     * @param string $fallback where to go without a list page
     */
    public static function url(string $option, array $pages, array $key, string $fallback): string
    {
        $list = self::page($pages, 'list') ?? $fallback;
        $option = \trim($option);
        if ($option === '') {
            return $list;
        }
        $kind = self::KEYS[\strtoupper($option)] ?? null;
        if ($kind !== null) {
            $file = self::page($pages, $kind);
            if ($file === null) {
                return $list;
            }
            if (\in_array($kind, self::RECORD_PAGES, true)) {
                if (!$key) {
                    return $list;
                }
                return $file . '?' . \http_build_query($key, '', '&', PHP_QUERY_RFC3986);
            }
            return $file;
        }
        return self::isAddress($option) ? $option : $list;
    }

    /** An http(s) address, or a relative one: no scheme, no "//" host, no blank or backslash. */
    public static function isAddress(string $text): bool
    {
        if (\preg_match('~^https?://[^\s<>"\\\\]+$~i', $text)) {
            return true;
        }
        return $text !== '' && !\preg_match('~^[a-z][a-z0-9+.\-]*:~i', $text) && \strncmp($text, '//', 2) !== 0
            && !\preg_match('~[\s<>"\\\\\x00-\x1f\x7f]~', $text);
    }

    private static function page(array $pages, string $kind): ?string
    {
        $file = $pages[$kind] ?? null;
        return \is_string($file) && $file !== '' ? $file : null;
    }
}
