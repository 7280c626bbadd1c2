<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * "Remember me" ("AUTO" in the login options): at login a random token goes into an HttpOnly
 * cookie and its SHA-256 hash, with an expiry, into the user's profile. A later request without
 * a signed-in user but with the cookie signs the user in again (new session id) and replaces the
 * token, so a cookie works once; logout and a new password drop the user's tokens, and a token
 * is good only while the row holds the password it was given with (a mark of it, never the value).
 */
final class RememberMe
{
    public const COOKIE = 'varnisto_remember';
    private const LIFETIME = 30 * 86400;
    private const KEEP = 5;

    public static function enabled(App $app): bool
    {
        return !empty($app->app['security']['login']['remember']) &&
            (string)($app->app['security']['userTable']['profile'] ?? '') !== '';
    }

    /** Gives the user a new token: its cookie to the client, its hash into the profile. */
    public static function issue(App $app, Request $request, UserTable $users, string $name, int $now): void
    {
        $token = \bin2hex(\random_bytes(32));
        $row = $users->findByName($name);
        $stamp = Security::passwordStamp($row === null ? '' : $users->storedPassword($row));
        $users->changeProfile($name, static function (array $profile) use ($token, $now, $stamp): array {
            $tokens = \array_filter((array)($profile['remember'] ?? []),
                static fn($t) => (self::expiry($t) ?? 0) > $now);
            $tokens[\hash('sha256', $token)] = [$now + self::LIFETIME, $stamp];
            $profile['remember'] = \array_slice($tokens, -self::KEEP, null, true);
            return $profile;
        });
        self::setCookie($request, \rtrim(\strtr(\base64_encode($name), '+/', '-_'), '=') . '.' . $token, $now + self::LIFETIME);
    }

    /**
     * Signs the cookie's user in when nobody is signed in and the cookie's token is good; the
     * user's name when it did, else null.
     */
    public static function resume(App $app, Request $request, Session $session): ?string
    {
        if (!self::enabled($app) || Security::user($session) !== null || !$request->hasCookie(self::COOKIE)) {
            return null;
        }
        [$name, $token] = self::parse($_COOKIE[self::COOKIE] ?? '');
        $users = UserTable::of($app);
        $row = $name === null ? null : $users->findByName($name);
        $now = \time();
        $hash = $token === null ? '' : \hash('sha256', $token);
        $entry = $row === null ? null : ($users->profile($row)['remember'][$hash] ?? null);
        $expires = self::expiry($entry);
        if ($row === null || $expires === null || $expires < $now || !$users->isActivated($row) ||
            (\is_array($entry) && !Security::stampMatches((string)($entry[1] ?? ''), $users->storedPassword($row))) ||
            LoginSessions::expired($app, $users->profile($row), $now) ||
            !LoginSessions::admits($app, $users->profile($row), $now)) {
            self::setCookie($request, '', 1);
            return null;
        }
        self::forget($users, $name, $hash);
        Security::signIn($session, Security::userOfRow($app, $row));
        LoginSessions::opened($app, $users, $name, $session, $now);
        self::issue($app, $request, $users, $name, $now);
        return $name;
    }

    /** At logout: drops this client's token and cookie. */
    public static function end(App $app, Request $request, string $name): void
    {
        if (!self::enabled($app) || !$request->hasCookie(self::COOKIE)) {
            return;
        }
        [, $token] = self::parse($_COOKIE[self::COOKIE] ?? '');
        if ($token !== null && $name !== '') {
            self::forget(UserTable::of($app), $name, \hash('sha256', $token));
        }
        self::setCookie($request, '', 1);
    }

    /** A kept token's expiry: [expiry, password mark], or the expiry alone as older logins kept it. */
    private static function expiry($entry): ?int
    {
        $expires = \is_array($entry) ? ($entry[0] ?? null) : $entry;
        return \is_int($expires) ? $expires : null;
    }

    /** The profile without any remembered token (after a new password). */
    public static function withoutTokens(array $profile): array
    {
        unset($profile['remember']);
        return $profile;
    }

    private static function forget(UserTable $users, string $name, string $hash): void
    {
        $users->changeProfile($name, static function (array $profile) use ($hash): array {
            unset($profile['remember'][$hash]);
            return $profile;
        });
    }

    /** @return array{0: ?string, 1: ?string} the cookie's user name and token */
    private static function parse($cookie): array
    {
        if (!\is_string($cookie) || \strlen($cookie) > 1024 ||
            !\preg_match('/^([A-Za-z0-9_-]+)\.([0-9a-f]{64})$/', $cookie, $m)) {
            return [null, null];
        }
        $name = \base64_decode(\strtr($m[1], '-_', '+/'), true);
        return [$name === false || $name === '' ? null : $name, $m[2]];
    }

    private static function setCookie(Request $request, string $value, int $expires): void
    {
        if (\headers_sent()) {
            return;
        }
        \setcookie(self::COOKIE, $value, ['expires' => $expires, 'path' => self::cookiePath(), 'httponly' => true,
            'samesite' => 'Lax', 'secure' => $request->isHttps()]);
    }

    private static function cookiePath(): string
    {
        $folder = \rtrim(\str_replace('\\', '/', \dirname((string)($_SERVER['SCRIPT_NAME'] ?? '/index.php'))), '/');
        return $folder . '/';
    }
}
