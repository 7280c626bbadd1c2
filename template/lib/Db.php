<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The connection: PDO with exceptions and real prepared statements, the dialect of its
 * database, and one transaction around every request that writes.
 */
final class Db
{
    private \PDO $pdo;
    private Dialect $dialect;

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
        $dialect->prepareConnection($pdo);
    }

    /** Connects by config.php's settings; a failure is logged and shown as a fixed sentence. */
    public static function connect(array $config): self
    {
        $dialect = Dialect::forType((string)($config['type'] ?? ''), (array)($config['schemas'] ?? []));
        try {
            $pdo = new \PDO((string)$config['dsn'], $config['user'] ?? null, $config['password'] ?? null, [
                \PDO::ATTR_ERRMODE => \PDO::ERRMODE_EXCEPTION,
            ]);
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
        $statement = $this->pdo->prepare($sql);
        foreach (\array_values($values) as $i => $value) {
            $statement->bindValue($i + 1, ...$this->dialect->bindable($value));
        }
        $statement->execute();
        return $statement;
    }

    /**
     * Runs $work inside one transaction: committed when it returns, rolled back when it throws
     * (the exception goes on to the caller).
     */
    public function transaction(callable $work)
    {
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
