<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The links mailed for activation and password recovery: the user's name, an expiry time, a
 * random nonce and an HMAC-SHA256 over them, the link's purpose and the account's present state
 * (for activation whether it is activated, for recovery the stored password). The key is
 * config.php's "linkKey". A link cannot be forged or changed, ends at its expiry, and works
 * once: using it changes the state it was made for, and every other link of that state dies too.
 * No link carries a password.
 */
final class AccountLinks
{
    public const ACTIVATE = 'activate';
    public const RECOVER = 'recover';
    /** Lifetimes in seconds: an activation a day, a recovery an hour. */
    private const LIFETIME = [self::ACTIVATE => 86400, self::RECOVER => 3600];

    private string $key;

    public function __construct(string $key)
    {
        if (\strlen($key) < 32) {
            // Without the generated key no link can be trusted, so none is made or accepted.
            throw new \LogicException('config.php holds no link key.');
        }
        $this->key = $key;
    }

    public static function of(App $app): self
    {
        return new self((string)($app->config['security']['linkKey'] ?? ''));
    }

    /** The link's query parameters for this user in this state. */
    public function make(string $purpose, string $name, string $state, int $now): array
    {
        $expires = (string)($now + self::LIFETIME[$purpose]);
        $nonce = \bin2hex(\random_bytes(16));
        return ['u' => $name, 'e' => $expires, 'n' => $nonce,
            's' => $this->signature($purpose, $name, $expires, $nonce, $state)];
    }

    /** The user name the link names (not yet verified); null when it names none. */
    public static function name(array $link): ?string
    {
        $name = $link['u'] ?? null;
        return \is_string($name) && $name !== '' ? $name : null;
    }

    /** Whether the parameters are a valid, unexpired link of that purpose for that state. */
    public function verify(string $purpose, array $link, string $state, int $now): bool
    {
        foreach (['u', 'e', 'n', 's'] as $part) {
            if (!\is_string($link[$part] ?? null) || $link[$part] === '') {
                return false;
            }
        }
        if (!\ctype_digit($link['e']) || (int)$link['e'] < $now || (int)$link['e'] > $now + self::LIFETIME[$purpose]) {
            return false;
        }
        return \hash_equals($this->signature($purpose, $link['u'], $link['e'], $link['n'], $state), $link['s']);
    }

    /** The link's parameters as the request sent them (query or post). */
    public static function read(Request $request, bool $posted): array
    {
        $link = [];
        foreach (['u', 'e', 'n', 's'] as $part) {
            $link[$part] = $posted ? $request->post($part, 512) : $request->query($part, 512);
        }
        return $link;
    }

    /** The absolute address of a page of this application, from the server's own name. */
    public static function pageUrl(Request $request, string $page, array $query): string
    {
        // The server's configured name and port, not the client's Host header: a mailed link
        // must not point to a host the requester chose.
        $host = (string)($_SERVER['SERVER_NAME'] ?? 'localhost');
        $port = (int)($_SERVER['SERVER_PORT'] ?? 0);
        $https = $request->isHttps();
        $default = $https ? 443 : 80;
        $folder = \rtrim(\str_replace('\\', '/', \dirname((string)($_SERVER['SCRIPT_NAME'] ?? '/index.php'))), '/');
        return ($https ? 'https' : 'http') . '://' . $host . ($port > 0 && $port !== $default ? ':' . $port : '') .
            $folder . '/' . $page . '?' . \http_build_query($query, '', '&', PHP_QUERY_RFC3986);
    }

    private function signature(string $purpose, string $name, string $expires, string $nonce, string $state): string
    {
        return \hash_hmac('sha256', \implode("\0", [$purpose, $name, $expires, $nonce, \hash('sha256', $state)]),
            $this->key);
    }
}
