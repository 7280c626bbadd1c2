<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * What one request runs on: the connection settings, the application's description and the
 * description of the page's object, all read from the output folder.
 */
final class App
{
    public string $root;
    public string $kind;
    public array $config;
    public array $app;
    /** The object's description; [] for the index page. */
    public array $object;
    public array $pageOptions;
    private ?Db $db = null;
    private ?Connections $connections = null;

    public static function load(string $root, string $kind, string $object, array $pageOptions): self
    {
        $self = new self();
        $self->root = $root;
        $self->kind = $kind;
        $self->pageOptions = $pageOptions;
        $self->app = self::readArray($root . '/meta/app.php') + [
            'name' => '', 'startPage' => '', 'pageSize' => 20, 'menu' => [], 'styles' => [],
            'scripts' => [], 'language' => 'en', 'direction' => 'ltr',
        ];
        // Global scripts and style sheets from other origins: the policy names those origins.
        if (!empty($self->app['globalScripts']) || !empty($self->app['globalStylesheets'])) {
            Headers::allowOrigins(GlobalAssets::origins($self->app, 'scripts'),
                GlobalAssets::origins($self->app, 'stylesheets'));
        }
        $self->object = [];
        if ($object !== '') {
            // The name comes from the generated page; it still names a file, so it is checked.
            if (!\preg_match('/^[A-Za-z0-9_]+$/', $object)) {
                throw new \LogicException('Invalid object name: ' . $object);
            }
            $self->object = self::readArray($root . '/meta/' . $object . '.php');
            if (Security::enabled($self->app)) {
                $self->object = UserTable::guardPasswordField($self->app, $self->object);
            }
        }
        $self->config = [];
        // The start page of an unsecured application needs no database; a secured one reads
        // remembered logins and dynamic levels for its menu.
        if ($kind !== 'index' || Security::enabled($self->app)) {
            $self->config = self::readArray($root . '/config.php');
        }
        // The signed-in user is read from the user table with this request's connection.
        Security::beginRequest($self);
        return $self;
    }

    /** Loads a description file that returns an array. */
    public static function readArray(string $file): array
    {
        if (!\is_file($file)) {
            throw new \RuntimeException('Missing file: ' . $file);
        }
        $value = require $file;
        if (!\is_array($value)) {
            throw new \RuntimeException('Not a description: ' . $file);
        }
        return $value;
    }

    /** The connection of the page's object: its linked database's when it names one. */
    public function db(): Db
    {
        $name = (string)($this->object['connection'] ?? '');
        if ($name !== '' && $name !== Connections::MAIN) {
            return $this->connections()->get($name);
        }
        if ($this->db === null) {
            $this->db = $this->connections()->get(Connections::MAIN);
        }
        return $this->db;
    }

    /** Every connection of the request by name, each opened on first use (Connections.php). */
    public function connections(): Connections
    {
        return $this->connections ??= new Connections($this->config, $this->root);
    }

    /** Whether the page renders without the layout (the page's own option wins). */
    public function noHeaderFooter(): bool
    {
        if (\array_key_exists('noHeaderFooter', $this->pageOptions)) {
            return (bool)$this->pageOptions['noHeaderFooter'];
        }
        return (bool)($this->object['noHeaderFooter'][$this->kind] ?? false);
    }

    public function pageSize(): int
    {
        return \max(1, \min(1000, (int)$this->app['pageSize']));
    }

    /** The object's filter as SQL ('' for none), from its events file. */
    public function tableFilter(): string
    {
        return Search::filterOf($this->root, $this->object, $this->db());
    }

    /** The DefaultValue callables of the object's fields, by raw field name. */
    public function defaultValues(): array
    {
        $file = (string)($this->object['defaultsFile'] ?? '');
        if ($file === '') {
            return [];
        }
        if (!\preg_match('~^events/[A-Za-z0-9_]+\.php$~', $file)) {
            throw new \LogicException('Invalid defaults file: ' . $file);
        }
        return self::readArray($this->root . '/' . $file);
    }
}
