<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\AccountLinks;
use Varnisto\Captcha;
use Varnisto\ConfirmStep;
use Varnisto\Mailer;
use Varnisto\MailError;
use Varnisto\Paging;
use Varnisto\RegistrationDraft;
use Varnisto\ReturnPage;
use Varnisto\Security;
use Varnisto\UserTable;

/**
 * register.php: a new user of the user table. The form asks the login name, the password twice,
 * the e-mail address (with the e-mail field) and the fields of "register" "fields"; the level,
 * user ID, parent and activated columns are never taken from the post (a new user gets level 0
 * and, with "activate", is not activated until the mailed link is used). The password is never
 * mailed. With "confirm" a checked post is not written: the confirm step shows it read-only and
 * the values wait in the session (RegistrationDraft), never in the page; Confirm checks them
 * again and registers, Back shows the form with them (the passwords typed again). With
 * "multiPage" the inputs are laid out on the user table's pages; "returnPage" says where a
 * registration that neither signs in nor waits for activation goes.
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
    public const CHECK = 'Please check your entries, then confirm the registration.';
    public const EXPIRED = 'The registration has expired. Please enter your details again.';
    /** What the confirm step shows for a password. */
    private const MASK = '********';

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
        $draft = $this->request->post('draft', 64);
        if ($draft !== null) {
            $this->confirmed($draft);
            return;
        }
        $posted = $this->posted();
        $errors = $this->problems($posted) + $this->passwordProblems($posted);
        if (!$this->captchaPasses()) {
            $this->show($posted, $errors, Captcha::WRONG);
            return;
        }
        if ($errors) {
            $this->show($posted, $errors);
            return;
        }
        $values = \array_diff_key($posted, ['password' => true, 'confirm' => true]);
        $stored = $this->users()->passwordValue($posted['password']);
        if (!empty($this->option('confirm'))) {
            $this->showConfirm($values, RegistrationDraft::keep($this->session(), $values, $stored, \time()));
            return;
        }
        $this->register($values, $stored);
    }

    /**
     * The confirm step's post: Back shows the form with the kept values, Confirm checks them again
     * (the CAPTCHA was answered before the draft was kept) and registers.
     */
    private function confirmed(string $id): void
    {
        $draft = RegistrationDraft::take($this->session(), $id, \time());
        if ($draft === null) {
            $this->show($this->blank(), [], self::EXPIRED);
            return;
        }
        [$values, $stored] = $draft;
        $values += $this->blank();
        if (ConfirmStep::back($this->request)) {
            $this->show($values, []);
            return;
        }
        $errors = $this->problems($values);
        if ($errors) {
            $this->show($values, $errors);
            return;
        }
        $this->register($values, $stored);
    }

    /** Adds the user of the checked $values with the password's stored form. */
    private function register(array $values, string $storedPassword): void
    {
        try {
            $this->users()->insert($this->row($values, $storedPassword));
        } catch (\PDOException $e) {
            self::logDatabaseError($e);
            $this->show($values, [], self::NOT_SAVED);
            return;
        }
        $this->afterRegistration($values['username'], $values['email']);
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
            $this->signInUser(Security::userOfRow($this->app, $this->users()->findByName($name) ?? []), false);
            $start = (string)($this->app->app['startPage'] ?? '');
            $this->redirect($start !== '' ? $start : 'index.php', self::DONE);
            return;
        }
        $this->redirect($this->returnUrl($name), self::DONE);
    }

    /**
     * Where a finished registration goes: "returnPage" "to" (a return-page key of the user
     * table's pages, or an address the project typed) by ReturnPage's rules, the record pages
     * with the new user's key; login.php without one.
     */
    private function returnUrl(string $name): string
    {
        $returnPage = (array)($this->option('returnPage') ?? []);
        $to = \trim((string)($returnPage['to'] ?? ''));
        if ($to === '') {
            return 'login.php';
        }
        $row = $this->users()->findByName($name) ?? [];
        $key = [];
        foreach ((array)($returnPage['key'] ?? []) as $parameter => $field) {
            if (!isset($row[$field])) {
                $key = [];
                break;
            }
            $key[(string)$parameter] = \is_bool($row[$field]) ? ($row[$field] ? '1' : '0') : (string)$row[$field];
        }
        return ReturnPage::url($to, (array)($returnPage['pages'] ?? []), $key, 'login.php');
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

    /** The problems of the values but the passwords, by input name: the name and address still free. */
    private function problems(array $values): array
    {
        $errors = [];
        if ($values['username'] === '') {
            $errors['username'] = self::NO_NAME;
        } elseif ($this->users()->findByName($values['username']) !== null) {
            $errors['username'] = self::NAME_TAKEN;
        }
        if ($this->users()->column('email') !== '') {
            try {
                Mailer::checkAddress($values['email']);
                if ($this->users()->findByEmail($values['email']) !== null) {
                    $errors['email'] = self::EMAIL_TAKEN;
                }
            } catch (MailError $e) {
                $errors['email'] = self::BAD_EMAIL;
            }
        }
        return $errors;
    }

    private function passwordProblems(array $posted): array
    {
        $problem = self::newPasswordProblem($posted['password'], $posted['confirm']);
        return $problem === null ? [] : [$problem === self::MISMATCH ? 'confirm' : 'password' => $problem];
    }

    /** The new user's columns: only those the description names, the rest left to the database. */
    private function row(array $posted, string $storedPassword): array
    {
        $users = $this->users();
        $row = [$users->column('login') => $posted['username'], $users->column('password') => $storedPassword];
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

    /** The form's inputs: [name, label, type, value, autocomplete, error]. */
    private function inputs(array $values, array $errors): array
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
        return $inputs;
    }

    private function show(array $values, array $errors, ?string $problem = null): void
    {
        $inputs = $this->inputs($values, $errors);
        $alert = $errors || $problem !== null ? ['type' => 'danger', 'text' => $problem ?? self::CORRECT] : null;
        $links = [['Login', 'login.php']];
        $captchaError = $problem === Captcha::WRONG ? $problem : null;
        $this->showForm('register.php', 'Registration', $inputs, 'Register', [], $alert, null, $links, $captchaError,
            $this->formPages());
    }

    /**
     * The pages of a multi-page registration form (Paging::formPages' look and labels) with
     * "of", each input's page; null on one page.
     */
    private function formPages(): ?array
    {
        $multiPage = (array)($this->option('multiPage') ?? []);
        $pages = Paging::formPages(['multiPage' => $multiPage + ['register' => true]], 'register');
        return $pages === null ? null : $pages + ['of' => (array)($multiPage['pageOf'] ?? [])];
    }

    /** The checked values read-only, with Confirm and Back; the form carries only the draft's id. */
    private function showConfirm(array $values, string $draftId): void
    {
        $rows = [];
        foreach ($this->inputs($values, []) as [$name, $label, $type, $value]) {
            if ($name !== 'confirm') {
                $rows[] = [$this->p($label), $type === 'password' ? self::MASK : (string)$value];
            }
        }
        $this->render('confirm', ['rows' => $rows, 'hidden' => ['draft' => $draftId], 'lists' => [],
            'action' => 'register.php', 'token' => $this->session()->token()], $this->p('Registration'), [], 200,
            ['type' => 'info', 'text' => self::CHECK]);
    }
}
