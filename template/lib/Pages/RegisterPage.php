<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\AccountLinks;
use Varnisto\Captcha;
use Varnisto\Mailer;
use Varnisto\MailError;
use Varnisto\UserTable;

/**
 * register.php: a new user of the user table. The form asks the login name, the password twice,
 * the e-mail address (with the e-mail field) and the fields of "register" "fields"; the level,
 * user ID, parent and activated columns are never taken from the post (a new user gets level 0
 * and, with "activate", is not activated until the mailed link is used). The password is never
 * mailed.
 */
final class RegisterPage extends AccountPage
{
    public const NAME_TAKEN = 'The user name is already in use.';
    public const EMAIL_TAKEN = 'The e-mail address is already in use.';
    public const NOT_SAVED = 'The registration could not be saved. Please check your input.';
    public const CORRECT = 'Please correct the marked fields.';
    public const NO_NAME = 'Please enter a user name.';
    public const BAD_EMAIL = 'Please enter a valid e-mail address.';
    public const DONE = 'Your registration is complete. You can log in now.';
    public const ACTIVATE = 'Your registration is complete. An e-mail with a link to activate your account has been sent to you.';

    protected function group(): string
    {
        return 'register';
    }

    public function handle(): void
    {
        $this->allowMethods(true);
        $this->requireEnabled();
        if (!$this->request->isPost()) {
            $this->show($this->blank(), []);
            return;
        }
        $this->requireToken();
        $posted = $this->posted();
        $errors = $this->problems($posted);
        if (!$this->captchaPasses()) {
            $this->show($posted, $errors, Captcha::WRONG);
            return;
        }
        if ($errors) {
            $this->show($posted, $errors);
            return;
        }
        $name = $posted['username'];
        try {
            $this->users()->insert($this->row($posted));
        } catch (\PDOException $e) {
            self::logDatabaseError($e);
            $this->show($posted, [], self::NOT_SAVED);
            return;
        }
        $this->afterRegistration($name, $posted['email']);
    }

    /** The mails and the next page once the user is added. */
    private function afterRegistration(string $name, string $email): void
    {
        if (!empty($this->option('activate'))) {
            $row = $this->users()->findByName($name) ?? [];
            $sent = $row !== [] && self::mailActivation($this->app, $this->request, $this->users(), $row, $email);
            $this->showMessage('Registration', $sent ? 'success' : 'danger', $sent ? self::ACTIVATE : self::MAIL_FAILED,
                [['Login', 'login.php']]);
            return;
        }
        if (!empty($this->option('sendMail'))) {
            $this->mail($email, 'Registration', $this->p('Your account has been registered. Your user name:') . ' ' .
                $name . "\n");
        }
        if (!empty($this->option('loginAfter'))) {
            $this->signInUser(LoginPage::sessionUser($this->app, $this->users()->findByName($name) ?? []), false);
            $start = (string)($this->app->app['startPage'] ?? '');
            $this->redirect($start !== '' ? $start : 'index.php', self::DONE);
            return;
        }
        $this->redirect('login.php', self::DONE);
    }

    /**
     * Mails the user of $row a fresh activation link (to $email, else the row's address); false
     * when it cannot be sent.
     */
    public static function mailActivation(\Varnisto\App $app, \Varnisto\Request $request, UserTable $users, array $row,
        ?string $email = null): bool
    {
        $name = $users->name($row);
        $link = AccountLinks::of($app)->make(AccountLinks::ACTIVATE, $name, ActivatePage::state($users, $row), \time());
        $url = AccountLinks::pageUrl($request, 'activate.php', $link);
        return self::mailUser($app, $email ?? $users->email($row), 'Account activation',
            \Varnisto\Language::current()->translate('Please open this link to activate your account:') . "\n\n" .
            $url . "\n");
    }

    private function blank(): array
    {
        $values = ['username' => '', 'password' => '', 'confirm' => '', 'email' => ''];
        foreach ($this->extraFields() as $field) {
            $values['f_' . $field['name']] = '';
        }
        return $values;
    }

    private function posted(): array
    {
        $values = ['username' => \trim((string)$this->request->post('username', 255)),
            'password' => $this->postedPassword('password'), 'confirm' => $this->postedPassword('confirm'),
            'email' => \trim((string)$this->request->post('email', 255))];
        foreach ($this->extraFields() as $field) {
            $values['f_' . $field['name']] = \trim((string)$this->request->post('f_' . $field['name'], 4000));
        }
        return $values;
    }

    /** The form's problems by input name. */
    private function problems(array $posted): array
    {
        $errors = [];
        if ($posted['username'] === '') {
            $errors['username'] = self::NO_NAME;
        } elseif ($this->users()->findByName($posted['username']) !== null) {
            $errors['username'] = self::NAME_TAKEN;
        }
        $password = self::newPasswordProblem($posted['password'], $posted['confirm']);
        if ($password !== null) {
            $errors[$password === self::MISMATCH ? 'confirm' : 'password'] = $password;
        }
        if ($this->users()->column('email') !== '') {
            try {
                Mailer::checkAddress($posted['email']);
                if ($this->users()->findByEmail($posted['email']) !== null) {
                    $errors['email'] = self::EMAIL_TAKEN;
                }
            } catch (MailError $e) {
                $errors['email'] = self::BAD_EMAIL;
            }
        }
        return $errors;
    }

    /** The new user's columns: only those the description names, the rest left to the database. */
    private function row(array $posted): array
    {
        $users = $this->users();
        $row = [$users->column('login') => $posted['username'],
            $users->column('password') => $users->passwordValue($posted['password'])];
        if ($users->column('email') !== '') {
            $row[$users->column('email')] = $posted['email'];
        }
        foreach ($this->extraFields() as $field) {
            if ($posted['f_' . $field['name']] !== '') {
                $row[$field['name']] = $posted['f_' . $field['name']];
            }
        }
        if ($users->column('level') !== '') {
            $row[$users->column('level')] = 0;
        }
        if ($users->column('activated') !== '' && !empty($this->option('activate'))) {
            $row[$users->column('activated')] = UserTable::activatedValue(false);
        }
        if ($users->hasProfile()) {
            $row[$users->column('profile')] = \json_encode(['passwordChanged' => \time()]);
        }
        return $row;
    }

    /** The other fields of the form: "register" "fields", less every column set here or by the Administrator. */
    private function extraFields(): array
    {
        $own = [];
        foreach (['login', 'password', 'email', 'level', 'userId', 'parentUserId', 'activated', 'profile'] as $key) {
            $own[] = $this->users()->column($key);
        }
        return \array_values(\array_filter((array)($this->option('fields') ?? []),
            static fn($f) => \is_array($f) && (string)($f['name'] ?? '') !== '' && !\in_array($f['name'], $own, true)));
    }

    private function show(array $values, array $errors, ?string $problem = null): void
    {
        $inputs = [['username', 'User name', 'text', $values['username'], 'username', $errors['username'] ?? null],
            ['password', 'Password', 'password', '', 'new-password', $errors['password'] ?? null],
            ['confirm', 'Confirm password', 'password', '', 'new-password', $errors['confirm'] ?? null]];
        if ($this->users()->column('email') !== '') {
            $inputs[] = ['email', 'E-mail address', 'email', $values['email'], 'email', $errors['email'] ?? null];
        }
        foreach ($this->extraFields() as $field) {
            $inputs[] = ['f_' . $field['name'], (string)($field['caption'] ?? $field['name']), 'text',
                $values['f_' . $field['name']], 'off', null];
        }
        $this->showForm('register.php', 'Registration', $inputs, 'Register', [],
            $errors || $problem !== null ? ['type' => 'danger', 'text' => $problem ?? self::CORRECT] : null,
            null, [['Login', 'login.php']], $problem === Captcha::WRONG ? $problem : null);
    }
}
