<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\Captcha;
use Varnisto\LoginSessions;
use Varnisto\Security;

/**
 * changepwd.php: a user of the user table sets a new password, giving the present one. A user
 * whose password has expired comes here from the login page (the session names it, not signed
 * in) and is signed in once the new password is set. A mail tells of the change, without it.
 */
final class ChangePasswordPage extends AccountPage
{
    public const WRONG = 'The present password is not correct.';
    public const DONE = 'Your password has been changed.';

    protected function group(): string
    {
        return 'changePassword';
    }

    public function handle(): void
    {
        $this->allowMethods(true);
        $expired = $this->expiredUser();
        $user = Security::user($this->session());
        if ($expired === null) {
            $this->requireEnabled();
            if ($user === null) {
                \header('Location: login.php?return=changepwd.php', true, 303);
                return;
            }
            if (!empty($user['hardCoded'])) {
                // The hard-coded administrator's password is the project's, not the table's.
                throw new \Varnisto\HttpError(404, \Varnisto\HttpError::NOT_FOUND);
            }
        }
        $name = $expired ?? (string)$user['name'];
        if (!$this->request->isPost()) {
            $this->show(null);
            return;
        }
        $this->requireToken();
        $row = $this->users()->findByName($name);
        $password = $this->postedPassword('password');
        $problem = $row === null || !$this->users()->passwordMatches($row, $this->postedPassword('old'))
            ? self::WRONG : self::newPasswordProblem($password, $this->postedPassword('confirm'));
        if ($problem === null && !$this->captchaPasses()) {
            $problem = Captcha::WRONG;
        }
        if ($problem !== null) {
            $this->show($problem);
            return;
        }
        $this->users()->setPassword($name, $password);
        $now = \time();
        $this->users()->changeProfile($name, static fn(array $p) => LoginSessions::withNewPassword($p, $now));
        // The user's other sessions end with the old password; this one goes on with the new.
        $row = $this->users()->findByName($name) ?? $row;
        if ($expired === null) {
            Security::keepSignedIn($this->session(), Security::userOfRow($this->app, $row));
        }
        if (!empty($this->option('sendMail'))) {
            $this->mail($this->users()->email($row), 'Password changed', $this->p(self::DONE) . "\n");
        }
        if ($expired !== null) {
            $this->session()->setValue(LoginPage::EXPIRED_USER, null);
            $this->signInUser(Security::userOfRow($this->app, $row), false);
        }
        $start = (string)($this->app->app['startPage'] ?? '');
        $this->redirect($start !== '' ? $start : 'index.php', self::DONE);
    }

    /** The user the login page sent here with an expired password; null otherwise. */
    private function expiredUser(): ?string
    {
        $name = $this->session()->value(LoginPage::EXPIRED_USER);
        return \is_string($name) && $name !== '' ? $name : null;
    }

    private function show(?string $problem): void
    {
        $this->showForm('changepwd.php', 'Change password', [
            ['old', 'Old password', 'password', '', 'current-password', $problem === self::WRONG ? $problem : null],
            ['password', 'New password', 'password', '', 'new-password',
                $problem === self::EMPTY_PASSWORD || $problem === self::TOO_SHORT ? $problem : null],
            ['confirm', 'Confirm password', 'password', '', 'new-password', $problem === self::MISMATCH ? $problem : null],
        ], 'Save', [], $problem === null ? null : ['type' => 'danger', 'text' => $problem], null, [],
            $problem === Captcha::WRONG ? $problem : null);
    }
}
