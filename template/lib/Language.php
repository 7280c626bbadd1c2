<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The active language of a request and its phrases. The application's languages and its
 * default are keys of meta/app.php ("languages": [id, name] pairs, "defaultLanguage",
 * "multiLanguage"); each language's phrases are meta/lang/<id>.php and its locale
 * meta/locale/<id>.php. The active language is the session's choice among the application's
 * languages when multi-language is on, else the default. A phrase comes from the active
 * language, else from the default one, else from the runtime's English texts, else it is its id.
 */
final class Language
{
    private static ?self $current = null;

    private string $id;
    private array $phrases;
    private array $fallback;
    private Locale $locale;
    /** The phrases looked up so far, by id: a page asks for the same few many times. */
    private array $found = [];

    public function __construct(string $id, array $phrases, array $fallback = [], ?Locale $locale = null)
    {
        $this->id = $id;
        $this->phrases = $phrases;
        $this->fallback = $fallback;
        $this->locale = $locale ?? Locale::neutral();
    }

    /** The language of the running request; English texts and the neutral locale until one is chosen. */
    public static function current(): self
    {
        return self::$current ??= new self('en', []);
    }

    public static function setCurrent(?self $language): void
    {
        self::$current = $language;
    }

    /** The ids of the application's languages, in the order the application lists them. */
    public static function ids(array $app): array
    {
        $ids = [];
        foreach ((array)($app['languages'] ?? []) as $language) {
            $id = \is_array($language) ? (string)($language['id'] ?? '') : '';
            if (self::isId($id)) {
                $ids[] = $id;
            }
        }
        return $ids;
    }

    /** Which language a request uses, from the application and the session's choice. */
    public static function activeId(array $app, ?string $chosen): string
    {
        $ids = self::ids($app);
        $default = (string)($app['defaultLanguage'] ?? '');
        if (!\in_array($default, $ids, true)) {
            $default = $ids[0] ?? '';
        }
        if (!empty($app['multiLanguage']) && $chosen !== null && \in_array($chosen, $ids, true)) {
            return $chosen;
        }
        return $default;
    }

    /** Loads the active language of the application in $root (its meta/ folder). */
    public static function load(string $root, array $app, ?string $chosen): self
    {
        $id = self::activeId($app, $chosen);
        if ($id === '') {
            return new self((string)($app['language'] ?? 'en'), []);
        }
        $default = (string)($app['defaultLanguage'] ?? '');
        $fallback = ($default !== $id && \in_array($default, self::ids($app), true))
            ? self::readOptional($root . '/meta/lang/' . $default . '.php') : [];
        return new self($id, self::readOptional($root . '/meta/lang/' . $id . '.php'), $fallback,
            new Locale(self::readOptional($root . '/meta/locale/' . $id . '.php')));
    }

    /**
     * The top bar's language choice: a POST of "varnisto_language" with the session's token.
     * The session keeps a language of the application and the page is asked for again (303);
     * a post without the token changes nothing (403). False when the request is no such post.
     */
    public static function handleChoice(App $app, Request $request): bool
    {
        if (!$request->isPost() || !$request->hasPost('varnisto_language')) {
            return false;
        }
        $session = Session::of($request);
        if (!$session->isValidToken($request->post('token', 256))) {
            throw new HttpError(403, HttpError::FORBIDDEN);
        }
        $id = (string)$request->post('varnisto_language', 64);
        if (empty($app->app['multiLanguage']) || !\in_array($id, self::ids($app->app), true)) {
            throw new HttpError(400, HttpError::BAD_REQUEST);
        }
        $session->setLanguage($id);
        // Back to the page itself: its file name and query only, never an address from outside.
        $page = \basename((string)\parse_url((string)($_SERVER['SCRIPT_NAME'] ?? ''), PHP_URL_PATH));
        if (!\preg_match('/^[A-Za-z0-9_.-]+\.php$/', $page)) {
            $page = 'index.php';
        }
        $query = (string)\parse_url((string)($_SERVER['REQUEST_URI'] ?? ''), PHP_URL_QUERY);
        \header('Location: ' . $page . ($query !== '' ? '?' . $query : ''), true, 303);
        return true;
    }

    public static function isId(string $id): bool
    {
        return (bool)\preg_match('/^[A-Za-z0-9_-]{1,35}$/', $id);
    }

    public function id(): string
    {
        return $this->id;
    }

    public function locale(): Locale
    {
        return $this->locale;
    }

    /** The phrase of $id with "{1}", "{2}" … replaced by $arguments, as plain text. */
    public function phrase(string $id, string ...$arguments): string
    {
        $text = $this->found[$id] ??= $this->lookUp($id);
        if (!$arguments) {
            return $text;
        }
        $replace = [];
        foreach ($arguments as $i => $argument) {
            $replace['{' . ($i + 1) . '}'] = $argument;
        }
        return $replace ? \strtr($text, $replace) : $text;
    }

    /** The text of a phrase id: the language's, else its fallback's, else the English one, else the id. */
    private function lookUp(string $id): string
    {
        // A language file may hold an empty phrase: the next source speaks instead.
        $text = $this->phrases[$id] ?? null;
        if (\is_string($text) && $text !== '') {
            return $text;
        }
        $text = $this->fallback[$id] ?? null;
        if (\is_string($text) && $text !== '') {
            return $text;
        }
        $text = Phrases::ENGLISH[$id] ?? null;
        return \is_string($text) && $text !== '' ? $text : $id;
    }

    /**
     * A fixed English sentence of the runtime (a flash, an alert, an error) in this language;
     * a text that is none of them is given back as it is.
     */
    public function translate(string $english): string
    {
        static $ids = null;
        $ids ??= \array_flip(Phrases::ENGLISH);
        return isset($ids[$english]) ? $this->phrase($ids[$english]) : $english;
    }

    private static function readOptional(string $file): array
    {
        if (!\is_file($file)) {
            return [];
        }
        $value = require $file;
        return \is_array($value) ? $value : [];
    }
}
