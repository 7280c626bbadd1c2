<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\Audit;
use Varnisto\Captcha;
use Varnisto\LoginSessions;
use Varnisto\LoginThrottle;
use Varnisto\RememberMe;
use Varnisto\Security;

/**
 * login.php and logout.php. GET shows the form; POST with the session's token checks the user
 * name and the password (the hard-coded administrator and/or the user table), renews the
 * session id and goes back to the page that asked for the login. An unknown name, a wrong
 * password and an account not yet activated get the same answer, after the same work; failed
 * logins are throttled per name and per client address (LoginThrottle.php). A user whose
 * password has expired is sent to the change password page before the login counts.
 */
final class LoginPage extends AccountPage
{
    /** The session value naming the user whose expired password is to be changed. */
    public const EXPIRED_USER = 'varnisto_expired_user';
    /** A bcrypt value that no password matches: checked when there is no stored hash to check. */
    private const NO_HASH = '$2y$10$abcdefghijklmnopqrstuu5Yfu6CXfAa0FQcE5i1s3ZzyoxVcj8oW';

    protected function group(): string
    {
        return 'login';
    }

    public function handle(): void
    {
        $this->allowMethods(true);
        $return = Security::safeReturn($this->request->query('return')) ?? '';
        if (!$this->request->isPost()) {
            $this->show($return, '', null);
            return;
        }
        $this->requireToken();
        $name = \trim((string)$this->request->post('username', 255));
        $password = $this->postedPassword('password');
        $return = Security::safeReturn($this->request->post('return', 2048)) ?? '';
        if (!$this->captchaPasses()) {
            $this->show($return, $name, null, Captcha::WRONG);
            return;
        }
        $throttle = LoginThrottle::of($this->app);
        $now = \time();
        if ($throttle->wait($name, $now) > 0) {
            // Refused without a look at the password: the right one too, for any name.
            $this->show($return, $name, LoginThrottle::THROTTLED);
            return;
        }
        [$user, $problem] = $this->authenticate($name, $password);
        if ($user === null) {
            if ($name !== '' && $password !== '') {
                // The delay runs from the failure, not from the request's start: looking the
                // user up and checking the password can take seconds on a busy server.
                $throttle->failed($name, \time());
            }
            $this->show($return, $name, $problem);
            return;
        }
        $throttle->forget($name, $now);
        if (empty($user['hardCoded']) && ($problem = $this->admit((string)$user['name'])) !== null) {
            if ($problem === LoginSessions::EXPIRED) {
                $this->session()->setValue(self::EXPIRED_USER, (string)$user['name']);
                $this->session()->flash('warning', LoginSessions::EXPIRED);
                \header('Location: changepwd.php', true, 303);
                return;
            }
            $this->show($return, $name, $problem);
            return;
        }
        $this->signInUser($user, $this->request->post('remember') === '1');
        $start = (string)($this->app->app['startPage'] ?? '');
        $this->redirect($return !== '' ? $return : ($start !== '' ? $start : 'index.php'));
    }

    public function logout(): void
    {
        $this->allowMethods(true);
        if ($this->request->isPost()) {
            $this->requireToken();
            $name = (string)(Security::user($this->session())['name'] ?? '');
            Audit::loggedOut($name);
            if ($name !== '' && empty(Security::user($this->session())['hardCoded'])) {
                LoginSessions::closed($this->app, $this->users(), $name, $this->session());
                RememberMe::end($this->app, $this->request, $name);
            }
            Security::signOut($this->session());
            $this->redirect('login.php');
            return;
        }
        $this->render('logout', ['token' => $this->session()->token()], $this->p('Logout'));
    }

    /** Why a user of the table whose password matched may not sign in now; null when it may. */
    private function admit(string $name): ?string
    {
        $row = $this->users()->findByName($name);
        $profile = $row === null ? [] : $this->users()->profile($row);
        $now = \time();
        if (LoginSessions::expired($this->app, $profile, $now)) {
            return LoginSessions::EXPIRED;
        }
        if (!LoginSessions::admits($this->app, $profile, $now)) {
            return LoginSessions::TOO_MANY;
        }
        if ((int)($this->app->app['security']['login']['expiryDays'] ?? 0) > 0 && !isset($profile['passwordChanged'])) {
            // The clock of a password set before expiry was switched on starts at its first login.
            $this->users()->changeProfile($name, static fn(array $p) => ['passwordChanged' => $now] + $p);
        }
        return null;
    }

    private function show(string $return, string $name, ?string $problem, ?string $captchaError = null): void
    {
        $security = (array)($this->app->app['security'] ?? []);
        $links = [];
        if (!empty($security['recover']['enabled'])) {
            $links[] = ['Forgot password?', 'recover.php'];
        }
        if (!empty($security['register']['enabled'])) {
            $links[] = ['Register a new account', 'register.php'];
        }
        $alert = $problem ?? $captchaError;
        $this->render('login', [
            'token' => $this->session()->token(),
            'return' => $return,
            'username' => $name,
            'remember' => RememberMe::enabled($this->app),
            'captcha' => $this->usesCaptcha() ? Captcha::control($this->app, $captchaError)['html'] : null,
            'links' => $this->modalMarked($links),
        ], $this->p('Login'), [], 200, $alert === null ? null : ['type' => 'danger', 'text' => $alert]);
    }

    /**
     * The user, or null and the sentence to show. Every attempt does the same work whatever the
     * name: the administrator's PBKDF2 when there is one, and one bcrypt check.
     *
     * @return array{0: ?array, 1: ?string}
     */
    private function authenticate(string $name, string $password): array
    {
        $security = (array)($this->app->app['security'] ?? []);
        $mode = (string)($security['mode'] ?? '');
        $config = (array)($this->app->config['security'] ?? []);
        if ($name === '' || $password === '') {
            return [null, Security::INVALID_LOGIN];
        }
        $adminLogin = (string)($config['adminLogin'] ?? '');
        $hardCoded = ($mode === 'Hard Code' || $mode === 'Both') && $adminLogin !== '';
        $adminMatches = $hardCoded && Security::adminPasswordMatches($password, (string)($config['adminHash'] ?? ''));
        if ($hardCoded && \hash_equals($adminLogin, $name)) {
            \password_verify($password, self::NO_HASH);
            return $adminMatches
                ? [['name' => $name, 'level' => Security::ADMINISTRATOR, 'admin' => true, 'hardCoded' => true], null]
                : [null, Security::INVALID_LOGIN];
        }
        if ($mode !== 'Use Table' && $mode !== 'Both') {
            \password_verify($password, self::NO_HASH);
            return [null, Security::INVALID_LOGIN];
        }
        return $this->tableUser($security, $name, $password);
    }

    private function tableUser(array $security, string $name, string $password): array
    {
        $users = $this->users();
        $row = $users->findByName($name);
        $hashed = !empty($security['hashed']);
        $stored = $row === null ? '' : $users->storedPassword($row);
        if ($row === null || !$hashed || (\password_get_info($stored)['algoName'] ?? 'unknown') === 'unknown') {
            // The same bcrypt check as a stored hash takes, so that no name can be told by the time.
            \password_verify($password, self::NO_HASH);
        }
        if ($row === null) {
            return [null, Security::INVALID_LOGIN];
        }
        [$ok, $rehash] = Security::passwordMatches($password, $stored, $hashed, !empty($security['caseSensitive']));
        if (!$ok || !$users->isActivated($row)) {
            return [null, Security::INVALID_LOGIN];
        }
        if ($rehash) {
            try {
                $users->setPassword($name, $password);
                $row = $users->findByName($name) ?? $row;
            } catch (\PDOException $e) {
                // A column too short for the new hash keeps the old digest, which still verifies.
                self::logDatabaseError($e);
            }
        }
        return [Security::userOfRow($this->app, $row), null];
    }
}
