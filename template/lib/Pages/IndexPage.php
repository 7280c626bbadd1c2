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
        $menu = (array)$this->app->app['menu'];
        // The same visitor rule as the layout's menu: nobody is logged in on a page of its own.
        if (\Varnisto\Menu::hidesFromVisitors($this->app->app)) {
            $menu = \Varnisto\Menu::anonymousOnly($menu);
        }
        $this->render('index', ['menu' => $menu], (string)$this->app->app['name']);
    }

}
