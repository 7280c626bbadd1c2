<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\Audit;
use Varnisto\Captcha;
use Varnisto\LoginSessions;
use Varnisto\RememberMe;
use Varnisto\Security;
use Varnisto\Language;
use Varnisto\MailError;
use Varnisto\Mailer;
use Varnisto\UserTable;

/**
 * What the login, registration, activation, change password and recovery pages share: their
 * option group of meta/app.php "security", the user table, the CAPTCHA (only with the CAPTCHA
 * extension), the account form view and the mails (which never hold a password).
 */
abstract class AccountPage extends Page
{
    public const MISMATCH = 'The passwords do not match.';
    public const EMPTY_PASSWORD = 'Please enter a password.';
    public const TOO_SHORT = 'The password must be at least 8 characters long.';
    /** The fewest characters a new password has. */
    public const MIN_LENGTH = 8;
    public const MAIL_FAILED = 'The e-mail could not be sent. Please try again later.';

    private ?UserTable $users = null;

    /** The page's option group ("register", "changePassword", "recover", "login"). */
    abstract protected function group(): string;

    protected function option(string $key)
    {
        return $this->app->app['security'][$this->group()][$key] ?? null;
    }

    /** A page whose option group is off answers 404, as if it did not exist. */
    protected function requireEnabled(): void
    {
        if (empty($this->option('enabled'))) {
            throw new \Varnisto\HttpError(404, \Varnisto\HttpError::NOT_FOUND);
        }
    }

    protected function users(): UserTable
    {
        return $this->users ??= UserTable::of($this->app);
    }

    protected function p(string $id): string
    {
        return Language::current()->translate($id);
    }

    protected function usesCaptcha(): bool
    {
        return !empty($this->option('captcha')) && isset($this->app->app['extensions']['CAPTCHA']);
    }

    /** Whether the posted CAPTCHA answer passes (always, where the page asks none). */
    protected function captchaPasses(): bool
    {
        return !$this->usesCaptcha() || Captcha::passes($this->request);
    }

    /**
     * Shows the account form: $inputs are [name, label, type, value, autocomplete, error];
     * $hidden name => value; $alert a message above the form.
     */
    protected function showForm(string $action, string $caption, array $inputs, string $submit, array $hidden = [],
        ?array $alert = null, ?string $intro = null, array $links = [], ?string $captchaError = null,
        ?array $pages = null): void
    {
        $this->render('account_form', [
            'action' => $action,
            'token' => $this->session()->token(),
            'hidden' => $hidden,
            'inputs' => $inputs,
            'submit' => $submit,
            'intro' => $intro,
            'links' => $this->modalMarked($links),
            'pages' => $pages,
            'captcha' => $this->usesCaptcha() ? Captcha::control($this->app, $captchaError)['html'] : null,
        ], $this->p($caption), [], 200, $alert);
    }

    /** The account pages whose links open them in a modal dialog ("security" "modal"). */
    private const MODAL_GROUPS = ['login.php' => 'login', 'register.php' => 'register',
        'changepwd.php' => 'changePassword', 'recover.php' => 'recover'];

    /** Whether the account page $file is shown in a modal dialog from the links to it. */
    public static function opensInModal(array $app, string $file): bool
    {
        $group = self::MODAL_GROUPS[$file] ?? null;
        return $group !== null && !empty($app['security']['modal'][$group]);
    }

    /** Whether the top bar offers a visitor ($user null) the "Modal" login's link. */
    public static function offersModalLogin(array $app, ?array $user): bool
    {
        return $user === null && Security::enabled($app) && self::opensInModal($app, 'login.php');
    }

    /** The links [caption, url] with a third element: whether the link opens a modal dialog. */
    protected function modalMarked(array $links): array
    {
        return \array_map(fn(array $l) => [$l[0], $l[1], self::opensInModal($this->app->app, (string)$l[1])], $links);
    }

    /** Shows a sentence in the layout (a link's answer, a finished step). */
    protected function showMessage(string $caption, string $type, string $text, array $links = []): void
    {
        $this->render('account_form', ['action' => null, 'token' => '', 'hidden' => [], 'inputs' => [],
            'submit' => '', 'intro' => null, 'links' => $this->modalMarked($links), 'captcha' => null],
            $this->p($caption), [], 200,
            ['type' => $type, 'text' => $text]);
    }

    /** Signs the user in (new session id), counts the session and, when asked, remembers the user. */
    protected function signInUser(array $user, bool $remember): void
    {
        Security::signIn($this->session(), $user);
        Audit::loggedIn((string)$user['name']);
        if (!empty($user['hardCoded'])) {
            return;
        }
        $now = \time();
        LoginSessions::opened($this->app, $this->users(), (string)$user['name'], $this->session(), $now);
        if ($remember && RememberMe::enabled($this->app)) {
            RememberMe::issue($this->app, $this->request, $this->users(), (string)$user['name'], $now);
        }
    }

    /** Mails the user; false (and the reason in the server's log) when it cannot be sent. */
    protected function mail(string $to, string $subject, string $body): bool
    {
        return self::mailUser($this->app, $to, $subject, $body);
    }

    /** mail() for callers without a page (the user list's actions). */
    public static function mailUser(\Varnisto\App $app, string $to, string $subject, string $body): bool
    {
        if ($to === '') {
            return false;
        }
        try {
            Mailer::fromSettings((array)($app->app['mail'] ?? []), $app->config)
                ->send($to, Language::current()->translate($subject), $body);
            return true;
        } catch (MailError $e) {
            \error_log('Varnisto application: mail to a user not sent: ' . $e->getMessage());
            return false;
        }
    }

    /** The two typed passwords' problem, or null when they are the same and long enough. */
    protected static function newPasswordProblem(string $password, string $confirm): ?string
    {
        if ($password === '') {
            return self::EMPTY_PASSWORD;
        }
        if (\mb_strlen($password, 'UTF-8') < self::MIN_LENGTH) {
            return self::TOO_SHORT;
        }
        return \hash_equals($password, $confirm) ? null : self::MISMATCH;
    }

    protected function postedPassword(string $name): string
    {
        return (string)$this->request->post($name, 1024);
    }
}
