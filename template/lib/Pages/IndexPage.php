<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/** The start page: the chosen start page, or the menu of the generated objects. */
final class IndexPage extends Page
{
    public function handle(): void
    {
        $this->allowMethods(false);
        $start = (string)($this->app->app['startPage'] ?? '');
        if ($start !== '') {
            $this->redirect($start);
            return;
        }
        // The same items as the layout's menu, for the visitor or the signed-in user.
        $user = $this->signedInUser();
        $menu = \Varnisto\Menu::forUser($this->app->app, $user, null, $this->app)->items();
        $this->render('index', ['menu' => $menu, 'signIn' => $this->offersSignIn($user),
            'signInModal' => AccountPage::offersModalLogin($this->app->app, $user)], (string)$this->app->app['name']);
    }

    /** A visitor of a secured application is offered the login page here. */
    private function offersSignIn(?array $user): bool
    {
        return $user === null && \Varnisto\Security::enabled($this->app->app);
    }

}
