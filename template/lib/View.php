<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * Renders a view of lib/views/. A view sees its variables and $this, and prints only through
 * $this->e() (escaped) or the SafeHtml of the helpers.
 */
final class View
{
    private string $folder;

    public function __construct(?string $folder = null)
    {
        $this->folder = $folder ?? __DIR__ . '/views';
    }

    public function render(string $name, array $variables = []): string
    {
        \ob_start();
        try {
            $this->display($name, $variables);
            return (string)\ob_get_clean();
        } catch (\Throwable $e) {
            \ob_end_clean();
            throw $e;
        }
    }

    /**
     * Prints a view straight into the page's output: the page around the content (the layout)
     * is not held as a text of its own once more. A failure part way leaves its part in the
     * output buffer of the request, which the error page throws away.
     */
    public function display(string $name, array $variables = []): void
    {
        if (!\preg_match('/^[a-z_]+$/', $name)) {
            throw new \LogicException('Invalid view name: ' . $name);
        }
        // The view's own variables must not meet the renderer's: only $this and what it is given.
        $render = function (string $__file, array $__variables): void {
            \extract($__variables, EXTR_SKIP);
            unset($__variables);
            require $__file;
        };
        $render($this->folder . '/' . $name . '.php', $variables);
    }

    /** A rendered view as markup to print inside another. */
    public function partial(string $name, array $variables = []): SafeHtml
    {
        return new SafeHtml($this->render($name, $variables));
    }

    public function e($value): string
    {
        return \is_string($value) ? \htmlspecialchars($value, Html::ESCAPING, 'UTF-8') : Html::e($value);
    }

    public function attributes(array $attributes): string
    {
        return Html::attributes($attributes);
    }

    public function url(string $page, array $query = []): string
    {
        return Html::url($page, $query);
    }

    /** The active language's phrase of $id (plain text: print it through e()). */
    public function p(string $id, string ...$arguments): string
    {
        return $arguments ? Language::current()->phrase($id, ...$arguments) : Language::current()->phrase($id);
    }

    /** A fixed sentence of the runtime in the active language; any other text as it is. */
    public function t(string $text): string
    {
        return Language::current()->translate($text);
    }

    public function language(): Language
    {
        return Language::current();
    }
}
