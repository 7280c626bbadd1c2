<?php
namespace Varnisto\Dialects;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\Dialect;

/** PostgreSQL: ILIKE folds case; other kinds are cast to text first; the search path is set. */
final class PostgreSQL extends Dialect
{
    private array $schemas;

    public function __construct(array $schemas = [])
    {
        $this->schemas = \array_values(\array_filter(\array_map('strval', $schemas), 'strlen'));
    }

    public function name(): string
    {
        return 'pgsql';
    }

    public function quoteIdentifier(string $name): string
    {
        self::checkIdentifier($name);
        return '"' . \str_replace('"', '""', $name) . '"';
    }

    public function containsCondition(string $quotedColumn, string $kind): string
    {
        return $this->asText($quotedColumn, $kind) . " ILIKE ? ESCAPE '" . self::LIKE_ESCAPE . "'";
    }

    protected function asText(string $quotedColumn, string $kind): string
    {
        return ($kind === 'text' || $kind === 'memo') ? $quotedColumn : 'CAST(' . $quotedColumn . ' AS TEXT)';
    }

    public function bindable($value): array
    {
        // Bound as text, PostgreSQL reads 'true'/'false' into the boolean column's parameter.
        if (\is_bool($value)) {
            return [$value ? 'true' : 'false', \PDO::PARAM_STR];
        }
        return parent::bindable($value);
    }

    public function prepareConnection(\PDO $pdo): int
    {
        if (!$this->schemas) {
            return 0;
        }
        $pdo->exec('SET search_path TO ' . \implode(', ', \array_map([$this, 'quoteIdentifier'], $this->schemas)));
        return 1;
    }
}
