<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\AccountLinks;
use Varnisto\Captcha;
use Varnisto\LoginSessions;

/**
 * recover.php: a forgotten password. The user gives its e-mail address and gets a link (one
 * answer whether the address is known or not); the link opens a form for a new password. The
 * link is made for the stored password, so it dies once a new one is set. No password is mailed.
 */
final class RecoverPage extends AccountPage
{
    public const SENT = 'If the address belongs to a user, an e-mail with a link to set a new password has been sent to it.';
    public const DONE = 'Your new password is set. You can log in now.';

    protected function group(): string
    {
        return 'recover';
    }

    public function handle(): void
    {
        $this->allowMethods(true);
        $this->requireEnabled();
        $posted = $this->request->isPost();
        if ($posted) {
            $this->requireToken();
        }
        $link = AccountLinks::read($this->request, $posted);
        if (AccountLinks::name($link) === null) {
            $posted ? $this->sendLink() : $this->askAddress(null);
            return;
        }
        $row = $this->validRow($link);
        if ($row === null) {
            $this->showMessage('Password recovery', 'danger', ActivatePage::INVALID, [['Login', 'login.php']]);
            return;
        }
        $password = $this->postedPassword('password');
        $problem = $posted ? self::newPasswordProblem($password, $this->postedPassword('confirm')) : null;
        if ($posted && $problem === null && !$this->captchaPasses()) {
            $problem = Captcha::WRONG;
        }
        if (!$posted || $problem !== null) {
            $this->askPassword($link, $problem);
            return;
        }
        $name = $this->users()->name($row);
        $this->users()->setPassword($name, $password);
        $now = \time();
        $this->users()->changeProfile($name, static fn(array $p) => LoginSessions::withNewPassword($p, $now));
        $this->redirect('login.php', self::DONE);
    }

    private function sendLink(): void
    {
        if (!$this->captchaPasses()) {
            $this->askAddress(Captcha::WRONG);
            return;
        }
        $address = \trim((string)$this->request->post('email', 255));
        $row = $this->users()->findByEmail($address);
        if ($row !== null && $this->users()->isActivated($row)) {
            $name = $this->users()->name($row);
            $link = AccountLinks::of($this->app)->make(AccountLinks::RECOVER, $name, $this->users()->storedPassword($row),
                \time());
            $this->mail($this->users()->email($row), 'Password recovery',
                $this->p('Please open this link to set a new password:') . "\n\n" .
                AccountLinks::pageUrl($this->request, 'recover.php', $link) . "\n");
        }
        $this->showMessage('Password recovery', 'info', self::SENT, [['Login', 'login.php']]);
    }

    private function askAddress(?string $captchaError): void
    {
        $this->showForm('recover.php', 'Password recovery',
            [['email', 'E-mail address', 'email', '', 'email', null]], 'Send',
            [], $captchaError === null ? null : ['type' => 'danger', 'text' => $captchaError],
            'Enter the e-mail address of your account to get a link to set a new password.',
            [['Login', 'login.php']], $captchaError);
    }

    private function askPassword(array $link, ?string $problem): void
    {
        $this->showForm('recover.php', 'Password recovery', [
            ['password', 'New password', 'password', '', 'new-password',
                $problem === self::EMPTY_PASSWORD || $problem === self::TOO_SHORT ? $problem : null],
            ['confirm', 'Confirm password', 'password', '', 'new-password', $problem === self::MISMATCH ? $problem : null],
        ], 'Save', $link, $problem === null ? null : ['type' => 'danger', 'text' => $problem], null, [],
            $problem === Captcha::WRONG ? $problem : null);
    }

    private function validRow(array $link): ?array
    {
        $row = $this->users()->findByName((string)AccountLinks::name($link));
        return $row !== null && AccountLinks::of($this->app)->verify(AccountLinks::RECOVER, $link,
            $this->users()->storedPassword($row), \time()) ? $row : null;
    }
}
