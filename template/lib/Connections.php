<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The connections of one request by name: the main one ("main", config.php's own settings) and
 * one per linked database (config.php's "links", keyed by the linked database's variable name).
 * Each is opened on its first use only, with the dialect of its own type, so a page opens only
 * the connections its objects name; each runs its writes in its own transaction (Db).
 *
 * A link's settings: type ("sqlite", "mysql", "pgsql"), host, port, database, schemas, user,
 * password; for SQLite the file, or a path relative to the application root with "relative".
 * The DSN is built here from those settings, which come from config.php, never from a request.
 */
final class Connections
{
    public const MAIN = 'main';

    private array $config;
    private string $root;
    /** @var array<string, Db> */
    private array $open = [];

    public function __construct(array $config, string $root)
    {
        $this->config = $config;
        $this->root = $root;
    }

    public function get(string $name): Db
    {
        if (isset($this->open[$name])) {
            return $this->open[$name];
        }
        if ($name === self::MAIN) {
            return $this->open[$name] = Db::connect($this->config);
        }
        $link = $this->config['links'][$name] ?? null;
        if (!\is_array($link)) {
            \error_log('Varnisto application: no connection named ' . $name);
            throw new HttpError(500, HttpError::CONNECT);
        }
        // A linked database answers within the main connection's time limit. It is kept open
        // between requests by its own "persistent" (else as its type's default), never when the
        // main connection's "persistent" is false.
        $settings = self::settings($link, $this->root) + ['timeout' => $this->config['timeout'] ?? null];
        if (\array_key_exists('persistent', $link)) {
            $settings['persistent'] = (bool)$link['persistent'];
        }
        if (!($this->config['persistent'] ?? true)) {
            $settings['persistent'] = false;
        }
        return $this->open[$name] = Db::connect($settings);
    }

    /** The names of the connections opened so far, in the order they were opened. */
    public function opened(): array
    {
        return \array_keys($this->open);
    }

    /** Db::connect's settings for a link. */
    public static function settings(array $link, string $root): array
    {
        $type = (string)($link['type'] ?? '');
        $port = (string)($link['port'] ?? '');
        $host = (string)($link['host'] ?? '') ?: '127.0.0.1';
        $database = (string)($link['database'] ?? '');
        switch ($type) {
            case 'sqlite':
                $file = (string)($link['file'] ?? '');
                $dsn = 'sqlite:' . (!empty($link['relative']) ? $root . '/' . $file : $file);
                return ['type' => 'sqlite', 'dsn' => $dsn, 'user' => null, 'password' => null, 'schemas' => []];
            case 'mysql':
                $dsn = 'mysql:host=' . $host . ($port !== '' ? ';port=' . $port : '') . ';dbname=' . $database .
                    ';charset=utf8mb4';
                break;
            case 'pgsql':
                $dsn = 'pgsql:host=' . $host . ($port !== '' ? ';port=' . $port : '') . ';dbname=' . $database;
                break;
            default:
                \error_log('Varnisto application: a linked connection of an unknown type: ' . $type);
                throw new HttpError(500, HttpError::CONNECT);
        }
        return ['type' => $type, 'dsn' => $dsn, 'user' => (string)($link['user'] ?? ''),
            'password' => (string)($link['password'] ?? ''), 'schemas' => (array)($link['schemas'] ?? [])];
    }
}
