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
    /**
     * What the options change before the request is read: the charset (and the input converted
     * from it) and the upload limit.
     */
    public static function begin(App $app): void
    {
        Charset::begin($app->app);
        StoredFiles::configure($app->app);
    }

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
        if (!empty($app->app['menuCaptions']) && \is_array($app->app['menu'] ?? null)) {
            $app->app['menu'] = self::localizeMenu($app->app['menu'], (array)$app->app['menuCaptions'],
                $language);
        }
        if ($app->object === []) {
            return;
        }
        foreach ((array)($app->object['pageCaptions'] ?? []) as $page => $captions) {
            $labels = (array)($app->object['multiPage']['labels'] ?? []);
            if (\is_int($page) && \array_key_exists($page - 1, $labels)) {
                $app->object['multiPage']['labels'][$page - 1] = self::caption((array)$captions, $language,
                    (string)$labels[$page - 1]);
            }
        }
        foreach ((array)($app->object['fields'] ?? []) as $i => $field) {
            foreach ((array)($field['choices']['options'] ?? []) as $n => $option) {
                if (isset($option['captions'])) {
                    $app->object['fields'][$i]['choices']['options'][$n]['label'] = self::caption(
                        (array)$option['captions'], $language, (string)($option['label'] ?? ''));
                }
            }
        }
        $app->object['caption'] = self::caption((array)($app->object['captions'] ?? []), $language,
            (string)($app->object['caption'] ?? $app->object['name'] ?? ''));
        foreach ((array)($app->object['fields'] ?? []) as $i => $field) {
            $app->object['fields'][$i]['caption'] = self::caption((array)($field['captions'] ?? []),
                $language, (string)($field['caption'] ?? $field['name'] ?? ''));
        }
    }

    /** The menu's items (and their children) with the language's text of each item id. */
    public static function localizeMenu(array $items, array $captions, string $language): array
    {
        foreach ($items as $i => $item) {
            if (!\is_array($item)) {
                continue;
            }
            $id = (string)($item['id'] ?? '');
            if (isset($captions[$id])) {
                $items[$i]['text'] = self::caption((array)$captions[$id], $language, (string)($item['text'] ?? ''));
            }
            if (!empty($item['children']) && \is_array($item['children'])) {
                $items[$i]['children'] = self::localizeMenu($item['children'], $captions, $language);
            }
        }
        return $items;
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
