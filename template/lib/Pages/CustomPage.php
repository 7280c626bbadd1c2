<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\SafeHtml;

/**
 * A custom file: a page the project writes itself. Its content is the project's code: what its
 * Custom_Loading event prints or returns (Events.php), then what a content callable in events/
 * prints or returns. With the common files it stands in the layout under its caption, below the
 * file's Report_Top template; without, the template and the content are the whole answer.
 */
final class CustomPage extends Page
{
    public function handle(): void
    {
        $this->allowMethods(true);
        $object = $this->app->object;
        $events = \Varnisto\Events::of($this->app);
        $content = $events->customContent() . $this->content((string)($object['content'] ?? ''));
        if (empty($object['includeFiles'])) {
            echo \Varnisto\Events::slot('Page_Top'), $content;
            return;
        }
        $caption = (string)($object['caption'] ?? '');
        $this->view->display('layout', [
            'app' => $this->app->app,
            'bare' => false,
            'caption' => $caption,
            'breadcrumb' => [],
            'activeUrl' => (string)($object['pages']['custom'] ?? ''),
            'flash' => null,
            'alert' => null,
            'content' => new SafeHtml($content),
            'languageToken' => '',
            'user' => $this->signedInUser(),
            // A page below the output root finds the application's files from the root.
            'base' => \str_repeat('../', (int)($object['depth'] ?? 0)),
        ]);
    }

    /** What the project's code prints or returns; '' without code. */
    private function content(string $file): string
    {
        if ($file === '') {
            return '';
        }
        $path = $this->app->root . '/' . $file;
        if (!\is_file($path)) {
            throw new \RuntimeException('The content of the custom file is missing: ' . $file);
        }
        $callable = require $path;
        if (!\is_callable($callable)) {
            throw new \RuntimeException('The content of the custom file is not callable: ' . $file);
        }
        \ob_start();
        try {
            $returned = $callable($this->app, $this->request);
        } catch (\Throwable $e) {
            \ob_end_clean();
            throw $e;
        }
        $printed = (string)\ob_get_clean();
        return $printed . (\is_string($returned) ? $returned : '');
    }
}
