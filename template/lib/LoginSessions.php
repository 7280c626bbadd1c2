<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * What the user's profile keeps about its logins: the open sessions (a hash of each session id
 * with the time it was last used) for "Disallow concurrent login" and "Maximum concurrent user
 * session count", and the date of the password for "Enable password expiry". A session unused
 * for the login status timeout no longer counts, and a session whose entry is gone (timed out,
 * or reset from the user list) is signed out.
 */
final class LoginSessions
{
    public const TOO_MANY = 'The user is already logged in elsewhere. Please log out there or try again later.';
    public const EXPIRED = 'Your password has expired. Please change your password.';
    private const SEEN = 'varnisto_seen';
    /** The profile is written at most this often (seconds) to mark a session as still used. */
    private const TOUCH_EVERY = 60;
    private const DEFAULT_TIMEOUT = 20;

    /** The most open sessions a user may have; 0 for no limit. */
    public static function limit(App $app): int
    {
        $login = (array)($app->app['security']['login'] ?? []);
        if ((string)($app->app['security']['userTable']['profile'] ?? '') === '') {
            return 0;
        }
        return !empty($login['noConcurrent']) ? 1 : \max(0, (int)($login['sessionCount'] ?? 0));
    }

    /** Whether one more session may open for a user of that profile. */
    public static function admits(App $app, array $profile, int $now): bool
    {
        $limit = self::limit($app);
        return $limit === 0 || \count(self::active($app, $profile, $now)) < $limit;
    }

    /** Counts the session as open for the user. */
    public static function opened(App $app, UserTable $users, string $name, Session $session, int $now): void
    {
        if (self::limit($app) === 0) {
            return;
        }
        $id = self::sessionHash($session);
        $users->changeProfile($name, static function (array $profile) use ($app, $id, $now): array {
            $sessions = self::active($app, $profile, $now);
            $sessions[$id] = $now;
            $profile['sessions'] = $sessions;
            return $profile;
        });
        $session->setValue(self::SEEN, $now);
    }

    /** At logout: the session no longer counts. */
    public static function closed(App $app, UserTable $users, string $name, Session $session): void
    {
        if (self::limit($app) === 0) {
            return;
        }
        $id = self::sessionHash($session);
        $users->changeProfile($name, static function (array $profile) use ($id): array {
            unset($profile['sessions'][$id]);
            return $profile;
        });
    }

    /**
     * On every request of a signed-in user of the table: marks the session as used (at most once a
     * minute), or signs it out when its entry is gone.
     */
    public static function touch(App $app, Session $session): void
    {
        $user = Security::user($session);
        if ($user === null || !empty($user['hardCoded']) || self::limit($app) === 0) {
            return;
        }
        $now = \time();
        $seen = (int)($session->value(self::SEEN) ?? 0);
        if ($now - $seen < self::TOUCH_EVERY) {
            return;
        }
        $users = UserTable::of($app);
        $id = self::sessionHash($session);
        $row = $users->findByName((string)$user['name']);
        if ($row === null || !isset(self::active($app, $users->profile($row), $now)[$id])) {
            Security::signOut($session);
            return;
        }
        $users->changeProfile((string)$user['name'], static function (array $profile) use ($id, $now): array {
            $profile['sessions'][$id] = $now;
            return $profile;
        });
        $session->setValue(self::SEEN, $now);
    }

    /** Whether "Enable password expiry" asks this user for a new password before signing in. */
    public static function expired(App $app, array $profile, int $now): bool
    {
        $days = (int)($app->app['security']['login']['expiryDays'] ?? 0);
        if ($days < 1 || (string)($app->app['security']['userTable']['profile'] ?? '') === '') {
            return false;
        }
        if (!empty($profile['passwordExpired'])) {
            return true;
        }
        $changed = $profile['passwordChanged'] ?? null;
        return \is_int($changed) && $changed + $days * 86400 < $now;
    }

    /** The profile after a new password: its date is today, the expired mark and tokens gone. */
    public static function withNewPassword(array $profile, int $now): array
    {
        unset($profile['passwordExpired']);
        $profile['passwordChanged'] = $now;
        return RememberMe::withoutTokens($profile);
    }

    /** The sessions of the profile used within the login status timeout. */
    private static function active(App $app, array $profile, int $now): array
    {
        $minutes = (int)($app->app['security']['login']['sessionTimeout'] ?? 0);
        $window = ($minutes > 0 ? $minutes : self::DEFAULT_TIMEOUT) * 60;
        return \array_filter((array)($profile['sessions'] ?? []), static fn($t) => \is_int($t) && $t > $now - $window);
    }

    private static function sessionHash(Session $session): string
    {
        return \substr(\hash('sha256', $session->id()), 0, 32);
    }
}
