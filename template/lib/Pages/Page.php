<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\App;
use Varnisto\Html;
use Varnisto\HttpError;
use Varnisto\Request;
use Varnisto\SafeHtml;
use Varnisto\Session;
use Varnisto\StoredFiles;
use Varnisto\Table;
use Varnisto\View;

/** What every page kind shares: the request, the session, the object's table and the layout. */
abstract class Page
{
    protected App $app;
    protected Request $request;
    protected View $view;
    private ?Session $session = null;
    private ?Table $table = null;

    public function __construct(App $app, Request $request)
    {
        $this->app = $app;
        $this->request = $request;
        $this->view = new View();
    }

    public static function create(App $app, Request $request): self
    {
        switch ($app->kind) {
            case 'list':
                return new ListPage($app, $request);
            case 'view':
                return new ViewPage($app, $request);
            case 'add':
                return new AddPage($app, $request);
            case 'edit':
                return new EditPage($app, $request);
            case 'delete':
                return new DeletePage($app, $request);
            case 'index':
                return new IndexPage($app, $request);
            case 'search':
                return new SearchPage($app, $request);
            case 'update':
                return new UpdatePage($app, $request);
            case 'import':
                return new ImportPage($app, $request);
            case 'custom':
                return new CustomPage($app, $request);
            case 'summary':
                return new SummaryReportPage($app, $request);
            case 'crosstab':
                return new CrosstabPage($app, $request);
            case 'dashboard':
                return new DashboardPage($app, $request);
            case 'file':
                return new FilePage($app, $request);
            case 'chart':
                return new ChartPage($app, $request);
        }
        throw new \LogicException('Unknown page kind: ' . $app->kind);
    }

    abstract public function handle(): void;

    protected function session(): Session
    {
        return $this->session ??= Session::of($this->request);
    }

    protected function table(): Table
    {
        if ($this->table === null) {
            $this->table = new Table($this->app->db(), $this->app->object);
            // The object's filter holds for every statement of the page.
            $this->table->setFilter($this->app->tableFilter());
            \Varnisto\Security::restrictTable($this->app, $this->request, $this->table);
        }
        return $this->table;
    }

    /** The file of one of the object's pages, or null when it was not generated. */
    protected function pageFile(string $kind): ?string
    {
        $file = $this->app->object['pages'][$kind] ?? null;
        return \is_string($file) && $file !== '' ? $file : null;
    }

    /** Where a finished post goes: the object's list, else the start page. */
    protected function backUrl(): string
    {
        return $this->pageFile('list') ?? 'index.php';
    }

    /** GET and HEAD, plus POST where the page takes one; any other method is refused. */
    protected function allowMethods(bool $post): void
    {
        $method = $this->request->method();
        if ($method === 'GET' || $method === 'HEAD' || ($post && $method === 'POST')) {
            return;
        }
        \header('Allow: GET, HEAD' . ($post ? ', POST' : ''));
        throw new HttpError(405, HttpError::METHOD);
    }

    /**
     * A post must carry this session's token; else 403 and nothing changes. A post that PHP
     * dropped for its size lost its token too: that one is told so (413).
     */
    protected function requireToken(): void
    {
        if ($this->request->postTooLarge()) {
            throw new HttpError(413, StoredFiles::TOO_LARGE);
        }
        if (!$this->session()->isValidToken($this->request->post('token', 256))) {
            throw new HttpError(403, HttpError::FORBIDDEN);
        }
    }

    /**
     * The record's key from k_<param> (posted first, else in the query string), as field name =>
     * text. A missing part is a bad request.
     */
    protected function requestKey(bool $posted): array
    {
        $keyFields = $this->table()->keyFields();
        if (!$keyFields) {
            throw new HttpError(404, HttpError::NOT_FOUND);
        }
        $key = [];
        foreach ($keyFields as $field) {
            $name = 'k_' . $field['param'];
            $text = $posted ? $this->request->post($name, Request::QUERY_LIMIT) : null;
            $text ??= $this->request->query($name);
            if ($text === null) {
                throw new HttpError(400, HttpError::NO_KEY);
            }
            $key[$field['name']] = $text;
        }
        return $key;
    }

    /** The key of a row read from the database as k_<param> => text, for links and forms. */
    protected function keyParameters(array $row): array
    {
        return $this->keyParametersOfRows([$row])[0];
    }

    /** keyParameters() of each row, with the key's fields looked up once. */
    protected function keyParametersOfRows(array $rows): array
    {
        $names = [];
        foreach ($this->table()->keyFields() as $field) {
            $names['k_' . $field['param']] = $field['name'];
        }
        $keys = [];
        foreach ($rows as $i => $row) {
            $parameters = [];
            foreach ($names as $parameter => $name) {
                $value = $row[$name] ?? null;
                $parameters[$parameter] = \is_bool($value) ? ($value ? '1' : '0') : (string)$value;
            }
            $keys[$i] = $parameters;
        }
        return $keys;
    }

    /** The record of the key with the given fields, or the 404 page. */
    protected function findRecord(array $fields, array $key): array
    {
        try {
            $row = $this->table()->find(Table::union($fields, $this->table()->keyFields()), $key);
        } catch (\PDOException $e) {
            self::logDatabaseError($e);
            throw new HttpError(500, HttpError::READ);
        }
        if ($row === null) {
            throw new HttpError(404, HttpError::RECORD_NOT_FOUND);
        }
        return $row;
    }

    /** 303 to $url, with a flash message for the page it shows. */
    protected function redirect(string $url, ?string $flash = null): void
    {
        if ($flash !== null) {
            $this->session()->flash('success', $flash);
        }
        \header('Location: ' . $url, true, 303);
    }

    /**
     * Prints a view inside the layout (or bare, for noHeaderFooter pages).
     *
     * @param array $breadcrumb [caption, url|null] pairs after "Home"
     */
    protected function render(string $viewName, array $variables, string $caption, array $breadcrumb = [],
        int $status = 200, ?array $alert = null): void
    {
        \http_response_code($status);
        // The view is printed in its place in the layout, not held as a text of its own first.
        $content = fn() => $this->view->display($viewName, $variables + ['caption' => $caption]);
        $this->view->display('layout', [
            'app' => $this->app->app,
            'bare' => $this->app->noHeaderFooter(),
            'caption' => $caption,
            'breadcrumb' => $breadcrumb,
            'activeUrl' => $this->pageFile('list'),
            'flash' => $this->takeFlash(),
            'alert' => $alert,
            'content' => $content,
            'languageToken' => $this->languageToken(),
            'user' => $this->signedInUser(),
        ]);
    }

    /** The signed-in user the layout's menus are drawn for; null for a visitor or without security. */
    protected function signedInUser(): ?array
    {
        return \Varnisto\Security::enabled($this->app->app) ? \Varnisto\Security::user($this->session()) : null;
    }

    /** The form token of the top bar's language choice; empty where there is no choice. */
    protected function languageToken(): string
    {
        $app = $this->app->app ?? [];
        if (empty($app['multiLanguage']) || \count(\Varnisto\Language::ids($app)) < 2) {
            return '';
        }
        return $this->session()->token();
    }

    /** The waiting flash message; only a session that exists can hold one. */
    protected function takeFlash(): ?array
    {
        return $this->session()->takeFlash();
    }

    protected function objectCaption(): string
    {
        return (string)($this->app->object['caption'] ?? $this->app->object['name'] ?? '');
    }

    /** The header of a record page: the object and what the page does ("Customers: Edit"). */
    protected function kindCaption(string $action): string
    {
        return $this->objectCaption() . ': ' . \Varnisto\Language::current()->translate($action);
    }

    /** The object's caption in the breadcrumb, linked to its list. */
    protected function objectCrumb(): array
    {
        return [$this->objectCaption(), $this->pageFile('list')];
    }

    /** The database's own text goes to the server's log only: it can name the server or a user. */
    public static function logDatabaseError(\Throwable $e): void
    {
        \error_log('Varnisto application: ' . \get_class($e) . ': ' . $e->getMessage());
    }
}
