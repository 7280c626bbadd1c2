<?php
declare(strict_types=1);

/*
 * A loopback TCP proxy for the tests of a frozen database server: it listens on a free port of
 * 127.0.0.1, prints the port on its first line, and forwards every connection to the server
 * given as host and port. A test freezes the server by stopping this process (SIGSTOP): the
 * connections stay open and the kernel still takes what the client sends, but no answer comes
 * back, as from a server that hangs.
 *
 *     php freezing-proxy.php 127.0.0.1 5432
 */

[$host, $port] = [$argv[1] ?? '127.0.0.1', (int)($argv[2] ?? 0)];
$listener = stream_socket_server('tcp://127.0.0.1:0', $errorNumber, $errorText);
if ($listener === false) {
    fwrite(STDERR, "cannot listen: $errorText\n");
    exit(1);
}
echo substr((string)strrchr(stream_socket_get_name($listener, false), ':'), 1), "\n";
fflush(STDOUT);

/** @var array<int, resource> $peers the other end of every open socket, by socket id */
$peers = [];
$sockets = [];
while (true) {
    $read = array_merge([$listener], array_values($sockets));
    $write = $except = null;
    if (stream_select($read, $write, $except, null) === false) {
        continue;
    }
    foreach ($read as $socket) {
        if ($socket === $listener) {
            $client = @stream_socket_accept($listener, 5);
            $server = $client ? @stream_socket_client("tcp://$host:$port", $errorNumber, $errorText, 5) : false;
            if (!$client || !$server) {
                $client && fclose($client);
                continue;
            }
            $sockets[(int)$client] = $client;
            $sockets[(int)$server] = $server;
            $peers[(int)$client] = $server;
            $peers[(int)$server] = $client;
            continue;
        }
        // Both ends of a connection may be ready in one round: the first to end closes the other.
        if (!isset($sockets[(int)$socket])) {
            continue;
        }
        $data = fread($socket, 65536);
        $peer = $peers[(int)$socket];
        if ($data === '' || $data === false) {
            foreach ([$socket, $peer] as $end) {
                unset($sockets[(int)$end], $peers[(int)$end]);
                fclose($end);
            }
            continue;
        }
        for ($sent = 0; $sent < strlen($data);) {
            $done = fwrite($peer, substr($data, $sent));
            if ($done === false || $done === 0) {
                break;
            }
            $sent += $done;
        }
    }
}
