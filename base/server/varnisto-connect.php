<?php
// What both connection scripts share: their settings, the access key, the host check and the
// PDO connection. Neither the password nor the request is ever written to an answer or a log.

declare(strict_types=1);

// The header every request carries the project's access key in.
const VARNISTO_KEY_HEADER = 'HTTP_X_VARNISTO_KEY';
// Seconds a refused key or a failed login waits before it is answered, so that guessing is slow.
const VARNISTO_FAILURE_DELAY = 1;

final class VarnistoRefused extends RuntimeException
{
}

function varnisto_config(): array
{
    static $config = null;
    if ($config === null) {
        $loaded = require __DIR__ . '/varnisto-config.php';
        $config = is_array($loaded) ? $loaded : [];
        $config += ['access_key' => '', 'allowed_hosts' => ['127.0.0.1', 'localhost', '::1'],
            'max_reply_bytes' => 16 * 1024 * 1024, 'connect_timeout' => 10, 'read_timeout' => 15];
    }
    return $config;
}

// Ends the request with 403 unless it carries the access key of varnisto-config.php; a script
// whose settings hold no key answers nothing. The refusal says nothing of the script or PHP.
function varnisto_require_key(): void
{
    header_remove('X-Powered-By');
    $expected = varnisto_config()['access_key'];
    $given = $_SERVER[VARNISTO_KEY_HEADER] ?? '';
    if (is_string($expected) && $expected !== '' && is_string($given) && hash_equals($expected, $given)) {
        return;
    }
    while (ob_get_level() > 0) {
        ob_end_clean();
    }
    sleep(VARNISTO_FAILURE_DELAY);
    http_response_code(403);
    header('Content-Type: text/plain; charset=utf-8');
    header('Cache-Control: no-store');
    echo 'Forbidden.';
    exit;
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
    // A value of a DSN that held ";", or on PostgreSQL a space, "=" or a quote, would add
    // connection options of its own ("x host=10.0.0.5"), past the allowed hosts.
    foreach ([$host, $user, $database] as $value) {
        if (preg_match('/[\s;=\'"\\\\\x00-\x1f\x7f]/', $value) === 1) {
            throw new VarnistoRefused('The host, user or database name holds a character that is not allowed.');
        }
    }
    $config = varnisto_config();
    $readTimeout = max(1, (int)$config['read_timeout']);
    $dsn = $kind . ':host=' . varnisto_dsn_value($kind, $host);
    if ($port !== '') {
        $dsn .= ';port=' . $port;
    }
    if ($database === '' && $kind === 'pgsql') {
        $database = 'postgres';
    }
    if ($database !== '') {
        $dsn .= ';dbname=' . varnisto_dsn_value($kind, $database);
    }
    if ($kind === 'mysql') {
        $dsn .= ';charset=utf8mb4';
        // mysqlnd waits a day for a server's first bytes unless told otherwise.
        ini_set('mysqlnd.net_read_timeout', (string)$readTimeout);
    }
    try {
        $pdo = new PDO($dsn, $user, $password, [
            PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION,
            PDO::ATTR_EMULATE_PREPARES => false,
            PDO::ATTR_TIMEOUT => max(1, (int)$config['connect_timeout']),
        ]);
    } catch (PDOException $e) {
        sleep(VARNISTO_FAILURE_DELAY);
        // The driver's text can name the user but never holds the password; make sure.
        throw new VarnistoRefused(str_replace($password === '' ? "\0" : $password, '***', $e->getMessage()));
    }
    if ($kind === 'pgsql') {
        // libpq has no read timeout: the server ends a statement that runs longer.
        $pdo->prepare("SELECT set_config('statement_timeout', ?, false)")
            ->execute([(string)($readTimeout * 1000)]);
    }
    return $pdo;
}

// A value as the DSN takes it: libpq reads a quoted value literally.
function varnisto_dsn_value(string $kind, string $value): string
{
    return $kind === 'pgsql' ? "'" . addcslashes($value, "'\\") . "'" : $value;
}
