<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\App;
use Varnisto\HttpError;
use Varnisto\Request;
use Varnisto\View;

/**
 * The error page: a fixed sentence in the layout with its status. An unexpected failure is
 * logged and shown as the general sentence; nothing of its text reaches the page.
 */
final class ErrorPage extends Page
{
    private int $status;
    private string $sentence;

    public function __construct(App $app, Request $request, int $status, string $sentence)
    {
        parent::__construct($app, $request);
        $this->status = $status;
        $this->sentence = $sentence;
    }

    public static function fromThrowable(?App $app, \Throwable $error): self
    {
        if ($error instanceof HttpError) {
            [$status, $sentence] = [$error->status(), $error->getMessage()];
        } else {
            \error_log('Varnisto application: ' . $error);
            [$status, $sentence] = [500, HttpError::INTERNAL];
        }
        if ($app === null) {
            $app = new App();
            $app->kind = 'error';
            $app->app = ['name' => '', 'menu' => [], 'styles' => [], 'scripts' => [], 'language' => 'en',
                'direction' => 'ltr'];
            $app->object = [];
            $app->pageOptions = [];
        }
        return new self($app, Request::fromGlobals(), $status, $sentence);
    }

    public function handle(): void
    {
        try {
            $error = \Varnisto\Language::current()->phrase('Error');
            $this->render('error', ['sentence' => $this->sentence], $error, [[$error, null]], $this->status);
        } catch (\Throwable $e) {
            // The layout itself failed: the sentence alone, still escaped.
            \error_log('Varnisto application: ' . $e);
            \http_response_code($this->status);
            echo (new View())->render('bare_error', ['sentence' => $this->sentence]);
        }
    }

    protected function takeFlash(): ?array
    {
        // The error page neither starts nor changes a session.
        return null;
    }
}
