<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The connection: PDO with exceptions and real prepared statements, the dialect of its
 * database, and one transaction around every request that writes.
 */
final class Db
{
    /** The statements this request has run on every connection (the bench reads it). */
    public static int $statements = 0;

    private \PDO $pdo;
    private Dialect $dialect;
    /**
     * Whether a statement without values goes as plain text (MySQL/MariaDB): one round trip
     * instead of the server-side prepare, execute and close. Its text holds no request value
     * (identifiers come from the description, paging numbers are formatted integers), so nothing
     * is lost; every statement with a value still has it bound on the server. PostgreSQL's
     * statements take one round trip anyway (Dialect::statementOptions): plain text there only
     * carries a kept connection's pending reset along.
     */
    private bool $plainWithoutValues;
    private bool $searchReady = false;
    private bool $writesReady = false;
    /** The kept connection's key in $inUse and $pendingResets; null for a connection of its own. */
    private ?string $keptKey = null;

    /** $prepared: the connection is readied already (a kept one, by Dialect::resetSession). */
    public function __construct(\PDO $pdo, Dialect $dialect, bool $prepared = false)
    {
        $pdo->setAttribute(\PDO::ATTR_ERRMODE, \PDO::ERRMODE_EXCEPTION);
        $pdo->setAttribute(\PDO::ATTR_DEFAULT_FETCH_MODE, \PDO::FETCH_NUM);
        if ($dialect->name() !== 'sqlsrv') {
            // PDO ODBC has no emulation to switch off; the others must not emulate.
            $pdo->setAttribute(\PDO::ATTR_EMULATE_PREPARES, false);
        }
        $this->pdo = $pdo;
        $this->dialect = $dialect;
        $this->plainWithoutValues = $dialect->name() === 'mysql';
        if (!$prepared) {
            self::$statements += $dialect->prepareConnection($pdo);
        }
    }

    /** The seconds a connect or a statement may take when config.php's "timeout" names none. */
    public const DEFAULT_TIMEOUT = 30;

    /**
     * The errors by which each driver says that the database did not answer in time: MySQL's
     * read timeout ends the connection (2006 "gone away", 2013 "lost connection during query"),
     * MariaDB ends the statement (1969, max_statement_time), MySQL a SELECT (3024,
     * max_execution_time) and both a row lock wait (1205); PostgreSQL cancels the statement
     * (57014) or a lock wait (55P03); SQLite stays busy or locked (5, 6) past its busy timeout.
     */
    private const TIMEOUT_ERRORS = ['mysql' => [2006, 2013, 1969, 3024, 1205], 'pgsql' => ['57014', '55P03'],
        'sqlite' => [5, 6]];

    /**
     * MariaDB ends a statement on the server at the limit (max_statement_time), so that a
     * statement waiting for a lock gives way and its transaction is rolled back while the
     * connection lives on; the client's read timeout, a little longer, ends the wait for a
     * server that does not answer at all. MySQL reads the MariaDB part as a comment.
     */
    private const MARIADB_STATEMENT_LIMIT = 'SET @varnisto_limit = %1$d /*M!100108 , SESSION max_statement_time = %1$d */';
    private const READ_TIMEOUT_MARGIN = 2;

    /**
     * Connects by config.php's settings; a failure is logged and shown as a fixed sentence.
     * Every connect and every statement is time-limited by config.php's "timeout" (seconds):
     * see timeLimitedDsn and timeLimitedOptions.
     */
    public static function connect(array $config): self
    {
        $dialect = Dialect::forType((string)($config['type'] ?? ''), (array)($config['schemas'] ?? []));
        $timeout = self::timeout($config);
        try {
            $dsn = self::timeLimitedDsn((string)$config['dsn'], $dialect->name(), $timeout);
            $options = [\PDO::ATTR_ERRMODE => \PDO::ERRMODE_EXCEPTION] + self::timeLimitedOptions($dialect->name(), $timeout);
            $kept = self::persistent($config) ? $dialect->connectOptions($dsn) : [];
            if ($kept) {
                $key = '';
                $pdo = self::keptConnection($dsn, $config, $options + $kept, $dialect, $key);
                if ($pdo !== null) {
                    $db = new self($pdo, $dialect, true);
                    $db->keptKey = $key;
                    return $db;
                }
            }
            return new self(new \PDO($dsn, $config['user'] ?? null, $config['password'] ?? null, $options), $dialect);
        } catch (\PDOException $e) {
            \error_log('Varnisto application: cannot connect: ' . $e->getMessage());
            throw new HttpError(500, HttpError::CONNECT);
        }
    }

    /**
     * Whether the connection is kept open between requests (config.php "persistent";
     * Dialect::connectOptions). Without the key a SQLite file's and a MySQL/MariaDB server's
     * connection is kept and a PostgreSQL server's is not: PostgreSQL limits a statement on the
     * server only, so a kept connection to a server or proxy that stops answering while the
     * network stays up would hold the page past the time limit, where a new connection gives
     * up after the connect timeout.
     */
    public static function persistent(array $config): bool
    {
        if (\array_key_exists('persistent', $config)) {
            return (bool)$config['persistent'];
        }
        return (string)($config['type'] ?? '') !== 'pgsql';
    }

    /**
     * The kept connections in use, by what PDO keeps them by: PDO gives every connect with the
     * same settings the same connection, so a second connect while the first is in use (a linked
     * connection to the same database) shares it and must not reset it under the first.
     *
     * @var array<string, \WeakReference>
     */
    private static array $inUse = [];

    /**
     * What each kept connection in use still has to run before anything else of this request
     * (Dialect::sessionReset), by the key of $inUse: sent in the round trip of the first statement
     * that goes as plain text, else on its own just before the first that does not, whichever
     * Db of the connection runs it. It stays due until it ran.
     *
     * @var array<string, string>
     */
    private static array $pendingResets = [];

    /**
     * The process's kept connection, reset and readied for this request (Dialect::resetSession,
     * and what its first statement must be preceded by in $pendingResets) unless this request
     * already uses it; null when the reset fails, and the request opens a connection of its own
     * instead. $key is set to the connection's key.
     */
    private static function keptConnection(string $dsn, array $config, array $options, Dialect $dialect,
        string &$key): ?\PDO
    {
        $pdo = new \PDO($dsn, $config['user'] ?? null, $config['password'] ?? null, $options);
        // A digest names the settings without holding the password; a fast one, as it names them
        // among the few connections of one request only.
        $key = \hash('xxh128', \serialize([$dsn, $config['user'] ?? null, $config['password'] ?? null,
            $options[\PDO::ATTR_PERSISTENT]]));
        if (isset(self::$inUse[$key]) && self::$inUse[$key]->get() !== null) {
            return $pdo;
        }
        self::$inUse[$key] = \WeakReference::create($pdo);
        try {
            self::$statements += $dialect->resetSession($pdo);
            self::$pendingResets[$key] = $dialect->sessionReset();
            return $pdo;
        } catch (\PDOException $e) {
            \error_log('Varnisto application: a kept connection could not be reset: ' . $e->getMessage());
            unset(self::$inUse[$key], self::$pendingResets[$key]);
            return null;
        }
    }

    /** config.php's "timeout" in whole seconds, at least 1; the default when it names none. */
    public static function timeout(array $config): int
    {
        $seconds = (int)($config['timeout'] ?? self::DEFAULT_TIMEOUT);
        return $seconds > 0 ? $seconds : self::DEFAULT_TIMEOUT;
    }

    /**
     * PostgreSQL limits a statement on the server (statement_timeout, which covers a wait for a
     * lock too) and a connection whose sent data the peer no longer acknowledges
     * (tcp_user_timeout, a host or network gone); both go in the connection's DSN, so no
     * statement is spent on them. A DSN that sets its own options keeps them.
     */
    private static function timeLimitedDsn(string $dsn, string $type, int $seconds): string
    {
        if ($type !== 'pgsql') {
            return $dsn;
        }
        $milliseconds = $seconds * 1000;
        if (\stripos($dsn, 'options=') === false) {
            $dsn .= ";options='-c statement_timeout=" . $milliseconds . "'";
        }
        if (\stripos($dsn, 'tcp_user_timeout=') === false) {
            $dsn .= ';tcp_user_timeout=' . $milliseconds;
        }
        return $dsn;
    }

    /**
     * PDO's timeout is the connect timeout of MySQL and PostgreSQL and SQLite's busy timeout.
     * MySQL's read timeout (MYSQL_OPT_READ_TIMEOUT) is not among pdo_mysql's options: mysqlnd
     * takes it from its "net_read_timeout" setting when the connection is made, and keeps it
     * for the connection's life (a kept connection too), so it is set just before. The init
     * command runs once per connection made, not on a kept connection's reuse.
     */
    private static function timeLimitedOptions(string $type, int $seconds): array
    {
        if ($type === 'sqlsrv') {
            return [];
        }
        if ($type !== 'mysql') {
            return [\PDO::ATTR_TIMEOUT => $seconds];
        }
        \ini_set('mysqlnd.net_read_timeout', (string)($seconds + self::READ_TIMEOUT_MARGIN));
        return [\PDO::ATTR_TIMEOUT => $seconds,
            \PDO::MYSQL_ATTR_INIT_COMMAND => \sprintf(self::MARIADB_STATEMENT_LIMIT, $seconds)];
    }

    /** The connection itself, reset for this request: whatever runs on it meets a clean session. */
    public function pdo(): \PDO
    {
        $this->runPendingReset();
        return $this->pdo;
    }

    /** What the kept connection still has to run before anything else ($pendingResets); '' for nothing. */
    private function pendingReset(): string
    {
        return $this->keptKey !== null ? self::$pendingResets[$this->keptKey] ?? '' : '';
    }

    /** Runs what the kept connection still has to run before anything else, on its own. */
    private function runPendingReset(): void
    {
        $reset = $this->pendingReset();
        if ($reset === '') {
            return;
        }
        ++self::$statements;
        try {
            $this->pdo->exec($reset);
        } catch (\PDOException $e) {
            throw $this->timedOut($e) ?? $e;
        }
        self::$pendingResets[$this->keptKey] = '';
    }

    public function dialect(): Dialect
    {
        return $this->dialect;
    }

    /**
     * Runs a statement with its values bound by their PHP type (null, int, bool, string).
     * Values are a list for "?" placeholders.
     */
    public function query(string $sql, array $values = []): \PDOStatement
    {
        ++self::$statements;
        try {
            $reset = $this->pendingReset();
            if (!$values && ($this->plainWithoutValues || $reset !== '')) {
                // The server runs the statements of one text in order and answers with the
                // last one's rows; one that fails leaves the reset due for the next statement.
                $statement = $this->plainStatement($reset !== '' ? $reset . '; ' . $sql : $sql);
                $statement->execute();
                if ($reset !== '') {
                    self::$pendingResets[$this->keptKey] = '';
                }
                return $statement;
            }
            $this->runPendingReset();
            $statement = $this->pdo->prepare($sql, $this->dialect->statementOptions());
            foreach (\array_values($values) as $i => $value) {
                $statement->bindValue($i + 1, ...$this->dialect->bindable($value));
            }
            $statement->execute();
            return $statement;
        } catch (\PDOException $e) {
            throw $this->timedOut($e) ?? $e;
        }
    }

    /**
     * The page's answer when the failure says that the database did not answer in time: not
     * the page's own sentence for a failed read or write, which would suggest a fault in the
     * data. The database's text goes to the log.
     */
    private function timedOut(\PDOException $e): ?HttpError
    {
        $info = $e->errorInfo ?? [];
        $code = $this->dialect->name() === 'pgsql' ? (string)($info[0] ?? '') : (int)($info[1] ?? 0);
        if (!\in_array($code, self::TIMEOUT_ERRORS[$this->dialect->name()] ?? [], true)) {
            return null;
        }
        \error_log('Varnisto application: the database did not answer in time: ' . $e->getMessage());
        return new HttpError(503, HttpError::TIMEOUT);
    }

    /**
     * A statement sent as plain text. pdo_mysql takes the emulation from the connection alone (a
     * statement's own option is read by pdo_pgsql only), so it is switched on for the prepare.
     */
    private function plainStatement(string $sql): \PDOStatement
    {
        $this->pdo->setAttribute(\PDO::ATTR_EMULATE_PREPARES, true);
        try {
            return $this->pdo->prepare($sql);
        } finally {
            $this->pdo->setAttribute(\PDO::ATTR_EMULATE_PREPARES, false);
        }
    }

    /** Readies the connection for a text search, once (before the first search's statement). */
    public function prepareSearch(): void
    {
        if (!$this->searchReady) {
            $this->searchReady = true;
            self::$statements += $this->dialect->prepareSearch($this->pdo());
        }
    }

    /**
     * Readies the connection for writing, once: before the transaction begins, since some
     * settings (SQLite's foreign keys) are ignored inside one. Pages that only read skip it.
     */
    public function prepareWrites(): void
    {
        if (!$this->writesReady) {
            $this->writesReady = true;
            self::$statements += $this->dialect->prepareWrites($this->pdo());
        }
    }

    /**
     * Runs $work inside one transaction: committed when it returns, rolled back when it throws
     * (the exception goes on to the caller).
     */
    public function transaction(callable $work)
    {
        $this->prepareWrites();
        try {
            // Not inside the transaction, whose rollback would take the reset back.
            $this->runPendingReset();
            $this->pdo->beginTransaction();
        } catch (\PDOException $e) {
            throw $this->timedOut($e) ?? $e;
        }
        try {
            $result = $work($this);
            $this->pdo->commit();
            return $result;
        } catch (\Throwable $e) {
            $this->rollBackAfter($e);
            throw $e instanceof \PDOException ? ($this->timedOut($e) ?? $e) : $e;
        }
    }

    /**
     * Rolls back what $failure left open. A connection that timed out or broke cannot roll
     * back; its server rolls back when the connection ends, and the failure itself is what the
     * page must answer with.
     */
    private function rollBackAfter(\Throwable $failure): void
    {
        try {
            if ($this->pdo->inTransaction()) {
                $this->pdo->rollBack();
            }
        } catch (\PDOException $e) {
            \error_log('Varnisto application: no rollback after ' . \get_class($failure) . ': ' . $e->getMessage());
        }
    }
}
