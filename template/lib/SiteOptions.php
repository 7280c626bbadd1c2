<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The project's site options on a running page: the captions of the active language (each text
 * of the descriptions beside its "captions" map, the project's own value where the language has
 * none), the site title and footer, and the no-cache headers.
 */
final class SiteOptions
{
    /** The language's text, else the project's own value. */
    public static function caption(array $captions, string $language, string $own): string
    {
        $text = $captions[$language] ?? null;
        return \is_string($text) && $text !== '' ? $text : $own;
    }

    /** Puts the active language's texts in place of the project's own, once per request. */
    public static function localize(App $app, string $language): void
    {
        $app->app['siteTitle'] = self::caption((array)($app->app['siteTitles'] ?? []), $language,
            (string)($app->app['siteTitle'] ?? ''));
        $app->app['footerText'] = self::caption((array)($app->app['footerTexts'] ?? []), $language,
            (string)($app->app['footerText'] ?? ''));
        if ($app->object === []) {
            return;
        }
        $app->object['caption'] = self::caption((array)($app->object['captions'] ?? []), $language,
            (string)($app->object['caption'] ?? $app->object['name'] ?? ''));
        foreach ((array)($app->object['fields'] ?? []) as $i => $field) {
            $app->object['fields'][$i]['caption'] = self::caption((array)($field['captions'] ?? []),
                $language, (string)($field['caption'] ?? $field['name'] ?? ''));
        }
    }

    /** "No cache": the browser and proxies keep no copy of the page. */
    public static function sendCacheHeaders(array $app): void
    {
        if (!empty($app['noCache']) && !\headers_sent()) {
            \header('Cache-Control: no-store, no-cache, must-revalidate, max-age=0');
            \header('Pragma: no-cache');
            \header('Expires: 0');
        }
    }
}
