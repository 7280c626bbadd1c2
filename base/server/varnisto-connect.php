<?php
// What both connection scripts share: their settings, the host check and the PDO connection.
// Neither the password nor the request is ever written to an answer or a log.

declare(strict_types=1);

final class VarnistoRefused extends RuntimeException
{
}

function varnisto_config(): array
{
    static $config = null;
    if ($config === null) {
        $loaded = require __DIR__ . '/varnisto-config.php';
        $config = is_array($loaded) ? $loaded : [];
        $config += ['allowed_hosts' => ['127.0.0.1', 'localhost', '::1'],
            'max_reply_bytes' => 16 * 1024 * 1024];
    }
    return $config;
}

function varnisto_check_host(string $host): void
{
    foreach (varnisto_config()['allowed_hosts'] as $allowed) {
        if (strcasecmp((string)$allowed, $host) === 0) {
            return;
        }
    }
    throw new VarnistoRefused('The host "' . $host . '" is not in the allowed hosts of varnisto-config.php.');
}

// $kind: "mysql" or "pgsql". The database may be empty (the server's default).
function varnisto_connect(string $kind, string $host, string $port, string $user,
    string $password, string $database): PDO
{
    varnisto_check_host($host);
    if ($kind !== 'mysql' && $kind !== 'pgsql') {
        throw new VarnistoRefused('Only MySQL and PostgreSQL databases are served.');
    }
    if ($port !== '' && !ctype_digit($port)) {
        throw new VarnistoRefused('The port is not a number.');
    }
    // Values inside a DSN cannot hold ";": such a value would add options of its own.
    foreach ([$host, $database] as $value) {
        if (strpbrk($value, ";\0") !== false) {
            throw new VarnistoRefused('The host or database name holds a character that is not allowed.');
        }
    }
    $dsn = $kind . ':host=' . $host;
    if ($port !== '') {
        $dsn .= ';port=' . $port;
    }
    if ($database === '' && $kind === 'pgsql') {
        $database = 'postgres';
    }
    if ($database !== '') {
        $dsn .= ';dbname=' . $database;
    }
    if ($kind === 'mysql') {
        $dsn .= ';charset=utf8mb4';
    }
    try {
        return new PDO($dsn, $user, $password, [
            PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION,
            PDO::ATTR_EMULATE_PREPARES => false,
            PDO::ATTR_TIMEOUT => 15,
        ]);
    } catch (PDOException $e) {
        // The driver's text can name the user but never holds the password; make sure.
        throw new VarnistoRefused(str_replace($password === '' ? "\0" : $password, '***', $e->getMessage()));
    }
}
