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
        // Only a request that can receive a file needs the limit; one that loaded the module
        // before (another request of a test) takes this application's.
        if ((int)($app->app['maxUploadSize'] ?? 0) > 0 || \class_exists(StoredFiles::class, false)) {
            StoredFiles::configure($app->app);
        }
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
        if (\is_array($app->app['menu'] ?? null)) {
            $app->app['menu'] = self::localizeMenu($app->app['menu'], (array)($app->app['menuCaptions'] ?? []),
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
        // Only a text that changes is written: the description as loaded is shared, not copied.
        $caption = self::caption((array)($app->object['captions'] ?? []), $language,
            (string)($app->object['caption'] ?? $app->object['name'] ?? ''));
        if (($app->object['caption'] ?? null) !== $caption) {
            $app->object['caption'] = $caption;
        }
        foreach ((array)($app->object['fields'] ?? []) as $i => $field) {
            $caption = self::caption((array)($field['captions'] ?? []), $language,
                (string)($field['caption'] ?? $field['name'] ?? ''));
            if (($field['caption'] ?? null) !== $caption) {
                $app->object['fields'][$i]['caption'] = $caption;
            }
            if (self::hasFieldTexts($field)) {
                $app->object['fields'][$i] = self::localizeFieldTexts($app->object['fields'][$i], $language);
            }
        }
    }

    /**
     * Where each of a field's other per-language texts goes in its description. Only the
     * control's settings are made when missing: an empty validation or picture entry would
     * change what the field is.
     */
    private const FIELD_TEXTS = [
        'titleCaptions' => ['control', 'title'],
        'messageCaptions' => ['control', 'message'],
        'errorCaptions' => ['validation', 'message'],
        'altCaptions' => ['upload', 'picture', 'alt'],
    ];

    /**
     * Whether localizeFieldTexts() changes the field: it has a text of another language, or a
     * control setting that is no list of settings.
     */
    private static function hasFieldTexts(array $field): bool
    {
        foreach (self::FIELD_TEXTS as $key => $path) {
            if (isset($field[$key]) && $field[$key] !== []) {
                return true;
            }
        }
        return \array_key_exists('control', $field) && (!\is_array($field['control']) || $field['control'] === []);
    }

    /** The field with the active language's title, messages and alt text in place. */
    private static function localizeFieldTexts(array $field, string $language): array
    {
        $field['control'] = (array)($field['control'] ?? []);
        foreach (self::FIELD_TEXTS as $key => $path) {
            $captions = (array)($field[$key] ?? []);
            if ($captions === []) {
                continue;
            }
            $name = \array_pop($path);
            $slot = &$field;
            foreach ($path as $step) {
                if (!isset($slot[$step]) || !\is_array($slot[$step])) {
                    unset($slot);
                    continue 2;
                }
                $slot = &$slot[$step];
            }
            $slot[$name] = self::caption($captions, $language, (string)($slot[$name] ?? ''));
            unset($slot);
        }
        if ($field['control'] === []) {
            unset($field['control']);
        }
        return $field;
    }

    /**
     * The menu's items (and their children) with the language's text of each item id, else the
     * language's text of the item's object caption ("captions" of an item that shows it).
     */
    public static function localizeMenu(array $items, array $captions, string $language): array
    {
        // Only a text that changes is written: the description's tree is not copied for nothing.
        foreach ($items as $i => $item) {
            if (!\is_array($item)) {
                continue;
            }
            $id = (string)($item['id'] ?? '');
            $own = self::caption((array)($item['captions'] ?? []), $language, (string)($item['text'] ?? ''));
            $text = self::caption((array)($captions[$id] ?? []), $language, $own);
            if (!\array_key_exists('text', $item) || $text !== $item['text']) {
                $items[$i]['text'] = $text;
            }
            if (!empty($item['children']) && \is_array($item['children'])) {
                $children = self::localizeMenu($item['children'], $captions, $language);
                if ($children !== $item['children']) {
                    $items[$i]['children'] = $children;
                }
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
