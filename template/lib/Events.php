<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The project's own code at the places the pages give it: server events (functions the generator
 * wrote into events/app.php and events/<object>.php, each object in a namespace of its own),
 * client scripts (script files the layout links) and templates (HTML the layout prints where
 * the slot is). Only the callables the descriptions name are called; a missing one is skipped.
 *
 * Description keys read here (meta/app.php and meta/<object>.php):
 *   events        ['file' => 'events/….php', 'namespace' => '…', 'functions' => [name, …]]
 *   clientScripts app: [url, …]; object: [page kind => url]
 *   fieldScript   object: url of its fields' client events (add and edit pages)
 *   templates     [slot name => HTML]
 */
final class Events
{
    /**
     * The call points by side and the catalogue's event names: where each one runs.
     */
    public const CALL_POINTS = [
        'Server' => [
            'Global Code' => 'loaded first, before any event',
            'Page_Loading' => 'before every page',
            'Page_Unloaded' => 'after every page',
            'Recordset_Selecting' => 'list: may add a filter',
            'Row_Inserting' => 'add: before the insert, in its transaction; false cancels',
            'Row_Inserted' => 'add: after the insert, in its transaction',
            'Row_Updating' => 'edit: before the update, in its transaction; false cancels',
            'Row_Updated' => 'edit: after the update, in its transaction',
            'Row_Deleting' => 'delete: before the delete, in its transaction; false cancels',
            'Row_Deleted' => 'delete: after the delete, in its transaction',
            'Report_Selecting' => 'summary and crosstab: may add a filter',
            'Dashboard_Loading' => 'dashboard: before its items are drawn',
            'Custom_Loading' => 'custom file: prints or returns the page\'s content',
        ],
        'Client' => [
            'Global Code' => 'every page, when it is ready',
            'List_Ready' => 'list',
            'Add_Ready' => 'add',
            'Edit_Ready' => 'edit',
            'View_Ready' => 'view',
            'Report_Ready' => 'the report\'s or custom file\'s page',
        ],
        'Template' => [
            'Global Code' => 'every page, above the content',
            'Header' => 'every page, above the content',
            'Footer' => 'every page, below the content',
            'Page_Top' => 'the object\'s pages, above the content',
            'Report_Top' => 'the report\'s or custom file\'s page, above the content',
        ],
    ];

    private static ?self $current = null;
    private static ?string $message = null;

    private App $app;
    private array $project;
    private array $object;

    private function __construct(App $app, array $object)
    {
        $this->app = $app;
        // The project's file first: its global code runs before any event.
        $this->project = $this->load($app->app['events'] ?? null);
        $this->object = $this->load($object['events'] ?? null);
    }

    /** The events of the running request, loaded once. */
    public static function of(App $app): self
    {
        if (self::$current === null || self::$current->app !== $app) {
            self::$current = new self($app, $app->object);
        }
        return self::$current;
    }

    /**
     * The events of the page that $app runs: the request's own, or for a page drawn inside
     * another (a dashboard's report) its object's, without taking the running page's place.
     */
    public static function ofPage(App $app): self
    {
        if (self::$current === null || self::$current->app === $app) {
            return self::of($app);
        }
        return new self($app, $app->object);
    }

    /**
     * The record events of another object the request writes (a detail row of the master's
     * grid): its own events file and the project's. The page's templates and scripts stay the
     * running object's.
     */
    public static function ofObject(App $app, array $object): self
    {
        $name = static fn(array $o) => (string)($o['metaName'] ?? $o['name'] ?? '');
        if ($name($object) === $name($app->object)) {
            return self::of($app);
        }
        return new self($app, $object);
    }

    /** Forgets the request's events (for a runtime that serves several apps, and the tests). */
    public static function reset(): void
    {
        self::$current = null;
        self::$message = null;
    }

    /** A record event's message, shown on the page when the event cancels the write. */
    public static function setMessage(string $text): void
    {
        self::$message = $text;
    }

    public static function takeMessage(): ?string
    {
        $text = self::$message;
        self::$message = null;
        return $text;
    }

    /**
     * The events file's namespace and its callables; the file is loaded here. A file outside
     * events/ or a namespace that is no PHP name is refused: both come from the description.
     */
    private function load($events): array
    {
        if (!\is_array($events) || ($events['file'] ?? '') === '') {
            return ['namespace' => '', 'functions' => []];
        }
        $file = (string)$events['file'];
        $namespace = (string)($events['namespace'] ?? '');
        if (!\preg_match('~^events/[A-Za-z0-9_]+\.php$~', $file)
            || !\preg_match('~^[A-Za-z_][A-Za-z0-9_]*(\\\\[A-Za-z_][A-Za-z0-9_]*)*$~', $namespace)) {
            throw new \LogicException('Invalid events file: ' . $file);
        }
        require_once $this->app->root . '/' . $file;
        return ['namespace' => $namespace, 'functions' => \array_values((array)($events['functions'] ?? []))];
    }

    /** The callable of a server event, from the object's file first; null when there is none. */
    private function callable(string $name): ?string
    {
        foreach ([$this->object, $this->project] as $events) {
            if (\in_array($name, $events['functions'], true)) {
                $function = $events['namespace'] . '\\' . $name;
                if (\function_exists($function)) {
                    return $function;
                }
            }
        }
        return null;
    }

    public function has(string $name): bool
    {
        return $this->callable($name) !== null;
    }

    /** Runs a project event (Page_Loading, Page_Unloaded). */
    public function page(string $name): void
    {
        $function = $this->callable($name);
        if ($function !== null) {
            $function();
        }
    }

    /** The list page's extra condition from Recordset_Selecting ('' when none). */
    public function listFilter(): string
    {
        $function = $this->callable('Recordset_Selecting');
        if ($function === null) {
            return '';
        }
        $filter = '';
        $function($filter);
        return \trim((string)$filter);
    }

    /** A summary or crosstab report's extra condition from Report_Selecting ('' when none). */
    public function reportFilter(): string
    {
        $function = $this->callable('Report_Selecting');
        if ($function === null) {
            return '';
        }
        $filter = '';
        $function($filter);
        return \trim((string)$filter);
    }

    /** What a custom file's Custom_Loading prints and returns ('' without the event). */
    public function customContent(): string
    {
        $function = $this->callable('Custom_Loading');
        if ($function === null) {
            return '';
        }
        \ob_start();
        try {
            $returned = $function();
        } catch (\Throwable $e) {
            \ob_end_clean();
            throw $e;
        }
        return (string)\ob_get_clean() . (\is_string($returned) ? $returned : '');
    }

    /**
     * Runs one write between its record events; called inside the request's transaction. When the
     * "…ing" event returns false, EventCancelled is thrown, so the transaction rolls back and
     * nothing is written. $new may be changed by the event.
     *
     * @param string $action 'Insert', 'Update' or 'Delete'
     */
    public function write(string $action, ?array $old, array $new, callable $work)
    {
        $before = ['Insert' => 'Row_Inserting', 'Update' => 'Row_Updating', 'Delete' => 'Row_Deleting'][$action];
        $after = ['Insert' => 'Row_Inserted', 'Update' => 'Row_Updated', 'Delete' => 'Row_Deleted'][$action];
        self::$message = null;
        $function = $this->callable($before);
        if ($function !== null) {
            $allowed = $action === 'Delete' ? $function($old) : $function($old, $new);
            if ($allowed === false) {
                throw new EventCancelled(self::takeMessage() ?? 'The event ' . $before . ' cancelled the change.');
            }
        }
        $result = $work($new);
        $function = $this->callable($after);
        if ($function !== null) {
            $action === 'Delete' ? $function($old) : $function($old, $new);
        }
        return $result;
    }

    /** The HTML of a template slot, as the project wrote it ('' when none). */
    public static function slot(string $name): SafeHtml
    {
        $self = self::$current;
        if ($self === null) {
            return new SafeHtml('');
        }
        if ($name !== 'Page_Top') {
            return new SafeHtml((string)(((array)($self->app->app['templates'] ?? []))[$name] ?? ''));
        }
        // The object's top: a report's and a custom file's is its Report_Top.
        $templates = (array)($self->app->object['templates'] ?? []);
        return new SafeHtml((string)($templates['Page_Top'] ?? $templates['Report_Top'] ?? ''));
    }

    /** The client script files of the running page: the project's, then the page kind's. */
    public static function scripts(): array
    {
        $self = self::$current;
        if ($self === null) {
            return [];
        }
        $scripts = \array_values((array)($self->app->app['clientScripts'] ?? []));
        $page = (array)($self->app->object['clientScripts'] ?? []);
        if (isset($page[$self->app->kind])) {
            $scripts[] = (string)$page[$self->app->kind];
        }
        // The client events of the form's fields, bound to their controls.
        if ($self->app->kind === 'add' || $self->app->kind === 'edit') {
            $scripts[] = $self->app->object['fieldScript'] ?? null;
        }
        return \array_values(\array_filter($scripts, static fn($s) => \is_string($s)
            && \preg_match('~^js/events/[A-Za-z0-9_]+\.js$~', $s)));
    }
}
