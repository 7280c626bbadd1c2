<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The Administrator's actions on the rows of the user table's list page (meta/app.php
 * "security" "userList"): reset the user's open sessions, reset its failed logins, mark its
 * password expired (all in the profile), and mail the activation link again to a user not yet
 * activated. Each is a post with the session's token; nobody else may send one.
 */
final class UserListActions
{
    /** Each action's key in "userList" with the phrase id of its button caption. */
    public const ACTIONS = [
        'resetSessions' => 'ResetConcurrentUser',
        'resetRetry' => 'ResetLoginRetry',
        'expirePassword' => 'SetPasswordExpired',
        'resendActivation' => 'ResendRegisterEmail',
    ];
    /** The phrase ids of the messages: each action's success, and its failures. */
    public const DONE = [
        'resetSessions' => 'ConcurrentUserReset',
        'resetRetry' => 'LoginRetryReset',
        'expirePassword' => 'PasswordSetExpired',
        'resendActivation' => 'RegisterEmailResent',
    ];
    public const NO_USER = 'UserNotFound';
    public const ACTIVATED = 'AlreadyActivated';
    public const NOT_SENT = 'MailFailed';

    /**
     * The actions the list page offers, with their captions in the active language: on the user
     * table's list, to the Administrator only.
     */
    public static function offered(App $app, ?array $user): array
    {
        if (!self::isUserTable($app) || $user === null || empty($user['admin'])) {
            return [];
        }
        $on = (array)($app->app['security']['userList'] ?? []);
        $offered = \array_filter(self::ACTIONS, static fn(string $key) => !empty($on[$key]), ARRAY_FILTER_USE_KEY);
        return \array_map([self::class, 'phrase'], $offered);
    }

    /** The user table's columns a row needs for its actions: the login name, and the activation. */
    public static function columns(App $app): array
    {
        $t = (array)($app->app['security']['userTable'] ?? []);
        $resend = !empty($app->app['security']['userList']['resendActivation']);
        return \array_values(\array_filter([(string)($t['login'] ?? ''), $resend ? (string)($t['activated'] ?? '') : '']));
    }

    /** The actions of one row: a user already activated gets no activation mail. */
    public static function forRow(App $app, array $offered, array $row): array
    {
        if (isset($offered['resendActivation']) && UserTable::of($app)->isActivated($row)) {
            unset($offered['resendActivation']);
        }
        return $offered;
    }

    /** Whether the request is one of these actions (a post naming one). */
    public static function asked(App $app, Request $request): bool
    {
        return $request->isPost() && self::isUserTable($app) && $request->post('useraction', 40) !== null;
    }

    /**
     * Performs the posted action; throws 403 for a visitor, a user who is not the Administrator,
     * a forged token or an action that is off. Returns [alert type, message in the active
     * language].
     */
    public static function perform(App $app, Request $request, Session $session): array
    {
        $action = (string)$request->post('useraction', 40);
        if (!isset(self::offered($app, Security::user($session))[$action])
            || !$session->isValidToken($request->post('token', 256))) {
            throw new HttpError(403, HttpError::FORBIDDEN);
        }
        $users = UserTable::of($app);
        $name = (string)$request->post('u', 255);
        $row = $users->findByName($name);
        if ($row === null) {
            return ['danger', self::phrase(self::NO_USER)];
        }
        if ($action === 'resendActivation') {
            return self::resend($app, $request, $users, $row);
        }
        $users->changeProfile($name, static function (array $profile) use ($action): array {
            if ($action === 'resetSessions') {
                unset($profile['sessions']);
            } elseif ($action === 'resetRetry') {
                unset($profile['failedLogins']);
            } else {
                $profile['passwordExpired'] = true;
            }
            return $profile;
        });
        if ($action === 'resetRetry') {
            LoginThrottle::of($app)->forget($name, \time());
        }
        return ['success', self::phrase(self::DONE[$action])];
    }

    private static function resend(App $app, Request $request, UserTable $users, array $row): array
    {
        if ($users->isActivated($row)) {
            return ['warning', self::phrase(self::ACTIVATED)];
        }
        $sent = Pages\RegisterPage::mailActivation($app, $request, $users, $row);
        return $sent ? ['success', self::phrase(self::DONE['resendActivation'])]
            : ['danger', self::phrase(self::NOT_SENT)];
    }

    private static function phrase(string $id): string
    {
        return Language::current()->phrase($id);
    }

    private static function isUserTable(App $app): bool
    {
        $table = (string)($app->app['security']['userTable']['table'] ?? '');
        return $table !== '' && Security::enabled($app->app) &&
            (string)($app->object['security']['name'] ?? $app->object['name'] ?? '') === $table;
    }
}
