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
     * Whether a statement without values goes as plain text: one round trip instead of the
     * server-side prepare, execute and close. Its text holds no request value (identifiers come
     * from the description, paging numbers are formatted integers), so nothing is lost; every
     * statement with a value still binds it through a real prepare.
     */
    private bool $plainWithoutValues;
    private bool $searchReady = false;
    private bool $writesReady = false;

    public function __construct(\PDO $pdo, Dialect $dialect)
    {
        $pdo->setAttribute(\PDO::ATTR_ERRMODE, \PDO::ERRMODE_EXCEPTION);
        $pdo->setAttribute(\PDO::ATTR_DEFAULT_FETCH_MODE, \PDO::FETCH_NUM);
        if ($dialect->name() !== 'sqlsrv') {
            // PDO ODBC has no emulation to switch off; the others must not emulate.
            $pdo->setAttribute(\PDO::ATTR_EMULATE_PREPARES, false);
        }
        $this->pdo = $pdo;
        $this->dialect = $dialect;
        $this->plainWithoutValues = $dialect->name() === 'mysql' || $dialect->name() === 'pgsql';
        self::$statements += $dialect->prepareConnection($pdo);
    }

    /** Connects by config.php's settings; a failure is logged and shown as a fixed sentence. */
    public static function connect(array $config): self
    {
        $dialect = Dialect::forType((string)($config['type'] ?? ''), (array)($config['schemas'] ?? []));
        try {
            $dsn = (string)$config['dsn'];
            $pdo = new \PDO($dsn, $config['user'] ?? null, $config['password'] ?? null,
                [\PDO::ATTR_ERRMODE => \PDO::ERRMODE_EXCEPTION] + $dialect->connectOptions($dsn));
            return new self($pdo, $dialect);
        } catch (\PDOException $e) {
            \error_log('Varnisto application: cannot connect: ' . $e->getMessage());
            throw new HttpError(500, HttpError::CONNECT);
        }
    }

    public function pdo(): \PDO
    {
        return $this->pdo;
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
        if (!$values && $this->plainWithoutValues) {
            $statement = $this->plainStatement($sql);
            $statement->execute();
            return $statement;
        }
        $statement = $this->pdo->prepare($sql);
        foreach (\array_values($values) as $i => $value) {
            $statement->bindValue($i + 1, ...$this->dialect->bindable($value));
        }
        $statement->execute();
        return $statement;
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
            self::$statements += $this->dialect->prepareSearch($this->pdo);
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
            self::$statements += $this->dialect->prepareWrites($this->pdo);
        }
    }

    /**
     * Runs $work inside one transaction: committed when it returns, rolled back when it throws
     * (the exception goes on to the caller).
     */
    public function transaction(callable $work)
    {
        $this->prepareWrites();
        $this->pdo->beginTransaction();
        try {
            $result = $work($this);
            $this->pdo->commit();
            return $result;
        } catch (\Throwable $e) {
            if ($this->pdo->inTransaction()) {
                $this->pdo->rollBack();
            }
            throw $e;
        }
    }
}
