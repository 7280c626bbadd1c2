<?php
namespace Varnisto\Dialects;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\Dialect;

/** MySQL and MariaDB: LIKE keeps the column's collation, which folds case unless binary. */
final class MySQL extends Dialect
{
    public function name(): string
    {
        return 'mysql';
    }

    public function quoteIdentifier(string $name): string
    {
        self::checkIdentifier($name);
        return '`' . \str_replace('`', '``', $name) . '`';
    }

    /**
     * The connection stays open in the server's process between requests (PDO's persistent
     * connection): a request then skips the connection's handshake and sign-in, and PDO checks
     * a kept connection with a ping before reusing it (one that the server has closed is opened
     * anew). The runtime sets nothing on the session that could carry over, and PDO rolls back
     * a transaction a request leaves open. Each web server process keeps one connection, so the
     * server's max_connections must cover the processes of the PHP pool.
     */
    public function connectOptions(string $dsn): array
    {
        return [\PDO::ATTR_PERSISTENT => true];
    }

    public function insertDefaultValues(string $quotedTable): string
    {
        return 'INSERT INTO ' . $quotedTable . ' () VALUES ()';
    }
}
