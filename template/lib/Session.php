<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The session, its form token and the flash message. Nothing is started for a request without
 * a session cookie until something is stored, and reading never keeps the session's lock: the
 * data is read with read_and_close, and a write opens the session only for the time it takes.
 */
final class Session
{
    private const TOKEN = 'varnisto_token';
    private const FLASH = 'varnisto_flash';

    private Request $request;
    private ?array $data = null;

    /** @var \WeakMap<Request, Session>|null */
    private static ?\WeakMap $ofRequest = null;

    public function __construct(Request $request)
    {
        $this->request = $request;
    }

    /**
     * The one session object of a request, which the modules that handle it share: its data is
     * read from the store once a request (each read takes the store's lock), and what one
     * module writes the others see.
     */
    public static function of(Request $request): self
    {
        self::$ofRequest ??= new \WeakMap();
        return self::$ofRequest[$request] ??= new self($request);
    }

    /** The session's form token, created (and stored) on first use. */
    public function token(): string
    {
        $token = $this->read()[self::TOKEN] ?? null;
        if (\is_string($token) && $token !== '') {
            return $token;
        }
        $token = \bin2hex(\random_bytes(32));
        $this->write(static function (array &$session) use (&$token): void {
            // Another request of the session may have stored one meanwhile: keep that one.
            if (isset($session[self::TOKEN]) && \is_string($session[self::TOKEN]) && $session[self::TOKEN] !== '') {
                $token = $session[self::TOKEN];
            } else {
                $session[self::TOKEN] = $token;
            }
        });
        return $token;
    }

    /** Forgets the form token (at login): the next form gets a new one. */
    public function dropToken(): void
    {
        $this->setValue(self::TOKEN, null);
    }

    /**
     * The token when the session already holds one, else null: a page that only reads shows it
     * without creating a session for a client that has none.
     */
    public function existingToken(): ?string
    {
        $token = $this->read()[self::TOKEN] ?? null;
        return \is_string($token) && $token !== '' ? $token : null;
    }

    /** Whether $sent is this session's token (a session without one accepts nothing). */
    public function isValidToken(?string $sent): bool
    {
        $own = $this->read()[self::TOKEN] ?? null;
        return \is_string($own) && $own !== '' && $sent !== null && \hash_equals($own, $sent);
    }

    private const LANGUAGE = 'varnisto_language';

    /** The language the session chose, or null. */
    public function language(): ?string
    {
        $language = $this->read()[self::LANGUAGE] ?? null;
        return \is_string($language) ? $language : null;
    }

    public function setLanguage(string $id): void
    {
        $this->write(static function (array &$session) use ($id): void {
            $session[self::LANGUAGE] = $id;
        });
    }

    /** Keeps a message for the next page this session shows. */
    public function flash(string $type, string $text): void
    {
        $this->write(static function (array &$session) use ($type, $text): void {
            $session[self::FLASH] = ['type' => $type, 'text' => $text];
        });
    }

    /** The waiting flash message (['type' => ..., 'text' => ...]), removed as it is taken. */
    public function takeFlash(): ?array
    {
        $flash = $this->read()[self::FLASH] ?? null;
        if ($flash === null) {
            return null;
        }
        $this->write(static function (array &$session): void {
            unset($session[self::FLASH]);
        });
        return \is_array($flash) && isset($flash['text']) ? $flash : null;
    }

    /** A value another module keeps in the session (Security.php's user); null when none. */
    public function value(string $key)
    {
        return $this->read()[$key] ?? null;
    }

    /** Stores a value for another module; null removes it. */
    public function setValue(string $key, $value): void
    {
        $this->write(static function (array &$session) use ($key, $value): void {
            if ($value === null) {
                unset($session[$key]);
            } else {
                $session[$key] = $value;
            }
        });
    }

    /**
     * Changes the value under $key while the session is locked, so that requests of the session
     * that change it at the same time do so one after the other, each seeing the last change:
     * $change gets the value (null when none) by reference and may replace it (null removes it).
     * Returns what $change returns.
     */
    public function change(string $key, callable $change)
    {
        $result = null;
        $this->write(static function (array &$session) use ($key, $change, &$result): void {
            $value = $session[$key] ?? null;
            $result = $change($value);
            if ($value === null) {
                unset($session[$key]);
            } else {
                $session[$key] = $value;
            }
        });
        return $result;
    }

    /** The session's id; '' while there is no session. */
    public function id(): string
    {
        $this->read();
        return (string)\session_id();
    }

    /** A new session id for the same data (at login and logout); the old id is dropped. */
    public function renew(): void
    {
        if (\session_status() !== PHP_SESSION_ACTIVE) {
            \session_start($this->options());
        }
        if (!\headers_sent()) {
            \session_regenerate_id(true);
        }
        $this->data = $_SESSION;
        \session_write_close();
    }

    private function read(): array
    {
        if ($this->data !== null) {
            return $this->data;
        }
        $this->data = [];
        // A session started earlier in this request (a login resumed by "Remember me") counts too.
        if ($this->request->hasCookie(\session_name()) || \session_id() !== '') {
            if (\session_status() !== PHP_SESSION_ACTIVE) {
                \session_start($this->options() + ['read_and_close' => true]);
            }
            $this->data = \is_array($_SESSION ?? null) ? $_SESSION : [];
        }
        return $this->data;
    }

    private function write(callable $change): void
    {
        if (\session_status() !== PHP_SESSION_ACTIVE) {
            \session_start($this->options());
        }
        $change($_SESSION);
        $this->data = $_SESSION;
        \session_write_close();
    }

    private function options(): array
    {
        return [
            'use_strict_mode' => true,
            'use_only_cookies' => true,
            'use_trans_sid' => false,
            'cookie_httponly' => true,
            'cookie_samesite' => 'Lax',
            'cookie_secure' => $this->request->isHttps(),
        ];
    }
}
