<?php
declare(strict_types=1);

namespace Varnisto\Tests;

/**
 * PHP's built-in server on 127.0.0.1 serving a fixture folder, and a small HTTP client with a
 * cookie jar. The server's error log (where the runtime writes the database's own text) is kept
 * in a file the tests read.
 */
final class HttpServer
{
    public string $base;
    public string $errorLog;
    private $process;
    private array $cookies = [];

    /** Session files go to their own folder, so that tests can see which requests store one. */
    public string $sessions;

    /**
     * @param ?string $router a router script run for every request instead of the file (as a
     *                        proxy in front of the server would, e.g. to mark it HTTPS); by
     *                        default the folder's own router.php (a generated site's) when it has one
     */
    public function __construct(string $root, ?string $router = null)
    {
        $socket = stream_socket_server('tcp://127.0.0.1:0');
        $port = (int)substr(strrchr(stream_socket_get_name($socket, false), ':'), 1);
        fclose($socket);
        $this->errorLog = $root . '.' . $port . '.log';
        $this->sessions = $root . '.' . $port . '.sessions';
        @mkdir($this->sessions);
        // OPcache looks at a file's time on every request: tests rewrite descriptions between two.
        $command = [PHP_BINARY, '-d', 'error_log=' . $this->errorLog, '-d', 'log_errors=1', '-d', 'display_errors=0',
            '-d', 'session.save_path=' . $this->sessions, '-d', 'opcache.revalidate_freq=0',
            '-S', '127.0.0.1:' . $port, '-t', $root];
        $router ??= is_file($root . '/router.php') ? $root . '/router.php' : null;
        if ($router !== null) {
            $command[] = $router;
        }
        $this->process = proc_open($command, [0 => ['file', '/dev/null', 'r'], 1 => ['file', '/dev/null', 'w'],
            2 => ['file', '/dev/null', 'w']], $pipes, $root);
        $this->base = 'http://127.0.0.1:' . $port . '/';
        // Up to 30 s: a machine busy with tests side by side starts a process slowly.
        for ($i = 0; $i < 600; $i++) {
            $connection = @fsockopen('127.0.0.1', $port);
            if ($connection) {
                fclose($connection);
                return;
            }
            usleep(50000);
        }
        throw new \RuntimeException('php -S did not start');
    }

    public function stop(): void
    {
        if (is_resource($this->process)) {
            proc_terminate($this->process);
            proc_close($this->process);
        }
        array_map('unlink', glob($this->sessions . '/*') ?: []);
        @rmdir($this->sessions);
        @unlink($this->errorLog);
    }

    /** The session files stored so far, by name, with their contents and time of change. */
    public function sessionFiles(): array
    {
        clearstatcache();
        $files = [];
        foreach (glob($this->sessions . '/sess_*') ?: [] as $file) {
            $files[basename($file)] = [(string)file_get_contents($file), filemtime($file)];
        }
        return $files;
    }

    /**
     * The processor time the server has used so far, in seconds (Linux's /proc): what a request
     * costs the server, which a loaded machine's scheduling does not change as it changes the
     * time a client waits.
     */
    public function cpuSeconds(): float
    {
        $pid = proc_get_status($this->process)['pid'];
        $fields = explode(' ', substr(strrchr((string)file_get_contents('/proc/' . $pid . '/stat'), ')'), 2));
        // utime and stime, the 14th and 15th fields, in clock ticks of 1/100 s.
        return ((int)$fields[11] + (int)$fields[12]) / 100;
    }

    public function forgetCookies(): void
    {
        $this->cookies = [];
    }

    public function get(string $path): array
    {
        return $this->request('GET', $path);
    }

    public function post(string $path, array $fields): array
    {
        return $this->request('POST', $path, http_build_query($fields));
    }

    /** A multipart post: $files maps an input's name to [file name, content]. */
    public function postMultipart(string $path, array $fields, array $files): array
    {
        $boundary = 'varnisto' . bin2hex(random_bytes(8));
        $body = '';
        foreach ($fields as $name => $value) {
            $body .= "--$boundary\r\nContent-Disposition: form-data; name=\"$name\"\r\n\r\n$value\r\n";
        }
        foreach ($files as $name => [$fileName, $content]) {
            $body .= "--$boundary\r\nContent-Disposition: form-data; name=\"$name\"; filename=\"$fileName\"\r\n" .
                "Content-Type: application/octet-stream\r\n\r\n$content\r\n";
        }
        return $this->request('POST', $path, $body . "--$boundary--\r\n", 'multipart/form-data; boundary=' . $boundary);
    }

    /** Returns ['status' => int, 'headers' => [lower-case name => [values]], 'body' => string]. */
    public function request(string $method, string $path, ?string $body = null,
        string $contentType = 'application/x-www-form-urlencoded'): array
    {
        $headers = [];
        if ($this->cookies) {
            $pairs = [];
            foreach ($this->cookies as $name => $value) {
                $pairs[] = $name . '=' . $value;
            }
            $headers[] = 'Cookie: ' . implode('; ', $pairs);
        }
        if ($body !== null) {
            $headers[] = 'Content-Type: ' . $contentType;
        }
        $context = stream_context_create(['http' => ['method' => $method, 'header' => implode("\r\n", $headers),
            'content' => $body ?? '', 'ignore_errors' => true, 'follow_location' => 0, 'timeout' => 20]]);
        $content = file_get_contents($this->base . $path, false, $context);
        $response = ['status' => 0, 'headers' => [], 'body' => (string)$content];
        foreach ($http_response_header ?? [] as $i => $line) {
            if ($i === 0) {
                $response['status'] = (int)explode(' ', $line)[1];
                continue;
            }
            [$name, $value] = array_map('trim', explode(':', $line, 2)) + [1 => ''];
            $response['headers'][strtolower($name)][] = $value;
            if (strtolower($name) === 'set-cookie') {
                [$pair] = explode(';', $value, 2);
                [$cookie, $cookieValue] = explode('=', $pair, 2) + [1 => ''];
                $this->cookies[$cookie] = $cookieValue;
            }
        }
        return $response;
    }
}
