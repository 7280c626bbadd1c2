<?php
declare(strict_types=1);

namespace Varnisto\Tests;

/**
 * A database server that stops answering: a loopback proxy (freezing-proxy.php) in front of the
 * real server, forwarding until freeze() stops its process. The shared servers are never
 * touched; only the proxy's own process is stopped.
 */
final class FreezingProxy
{
    public int $port;
    private $process;

    public function __construct(string $host, int $port)
    {
        $this->process = proc_open([PHP_BINARY, __DIR__ . '/freezing-proxy.php', $host, (string)$port],
            [0 => ['file', '/dev/null', 'r'], 1 => ['pipe', 'w'], 2 => ['file', '/dev/null', 'w']], $pipes);
        $this->port = (int)fgets($pipes[1]);
        fclose($pipes[1]);
        if ($this->port <= 0) {
            throw new \RuntimeException('the proxy did not start');
        }
    }

    /** A copy of config.php's settings that connects through the proxy. */
    public function config(array $config): array
    {
        $config['dsn'] = (string)preg_replace('/port=\d+/', 'port=' . $this->port, (string)$config['dsn']);
        return $config;
    }

    public function freeze(): void
    {
        proc_terminate($this->process, 19); // SIGSTOP
    }

    public function stop(): void
    {
        if (is_resource($this->process)) {
            proc_terminate($this->process, 18); // SIGCONT, so that SIGTERM ends it
            proc_terminate($this->process, 15);
            proc_close($this->process);
        }
    }
}
