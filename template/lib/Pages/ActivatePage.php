<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\AccountLinks;
use Varnisto\Security;
use Varnisto\UserTable;

/**
 * activate.php: the mailed activation link. Opening it shows a button; its post (with the
 * session's token and the link again) activates the account. A link that is forged, expired or
 * already used activates nothing and gets one answer.
 */
final class ActivatePage extends AccountPage
{
    public const INVALID = 'The link is not valid or has expired.';
    public const DONE = 'Your account is activated. You can log in now.';

    protected function group(): string
    {
        return 'register';
    }

    /** The state an activation link is made for: the account is not yet activated. */
    public static function state(UserTable $users, array $row): string
    {
        return $users->isActivated($row) ? 'activated' : 'waiting';
    }

    public function handle(): void
    {
        $this->allowMethods(true);
        $this->requireEnabled();
        if (empty($this->option('activate'))) {
            throw new \Varnisto\HttpError(404, \Varnisto\HttpError::NOT_FOUND);
        }
        $posted = $this->request->isPost();
        if ($posted) {
            $this->requireToken();
        }
        $link = AccountLinks::read($this->request, $posted);
        $row = $this->validRow($link);
        if ($row === null) {
            $this->showMessage('Activation', 'danger', self::INVALID, [['Login', 'login.php']]);
            return;
        }
        if (!$posted) {
            $this->showForm('activate.php', 'Activation', [], 'Activate', $link, null,
                'Please confirm the activation of your account.');
            return;
        }
        $name = $this->users()->name($row);
        $this->users()->activate($name);
        if (!empty($this->option('loginAfter'))) {
            $this->signInUser(Security::userOfRow($this->app, $row), false);
            $start = (string)($this->app->app['startPage'] ?? '');
            $this->redirect($start !== '' ? $start : 'index.php', self::DONE);
            return;
        }
        $this->redirect('login.php', self::DONE);
    }

    /** The user row of a good link, or null. */
    private function validRow(array $link): ?array
    {
        $name = AccountLinks::name($link);
        $row = $name === null ? null : $this->users()->findByName($name);
        if ($row === null || $this->users()->isActivated($row)) {
            return null;
        }
        return AccountLinks::of($this->app)->verify(AccountLinks::ACTIVATE, $link, self::state($this->users(), $row),
            \time()) ? $row : null;
    }
}
