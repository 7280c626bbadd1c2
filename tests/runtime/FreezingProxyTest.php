<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;

require_once __DIR__ . '/support/FreezingProxy.php';

/**
 * The timeout tests' proxy lives as long as its test: a connection whose two ends close in the
 * same round (a server that hangs up as its client does) once ended the proxy itself, and the
 * test's next connection was refused.
 */
final class FreezingProxyTest extends TestCase
{
    public function testConnectionsEndingAtBothEndsAtOnceLeaveTheProxyListening(): void
    {
        $upstream = stream_socket_server('tcp://127.0.0.1:0');
        self::assertNotFalse($upstream);
        $port = (int)substr((string)strrchr(stream_socket_get_name($upstream, false), ':'), 1);
        $proxy = new FreezingProxy('127.0.0.1', $port);
        try {
            for ($i = 0; $i < 20; $i++) {
                $client = @stream_socket_client('tcp://127.0.0.1:' . $proxy->port, $errorNumber, $errorText, 2);
                self::assertNotFalse($client, "connection $i through the proxy: $errorText");
                $server = stream_socket_accept($upstream, 2);
                self::assertNotFalse($server);
                fclose($server);
                fclose($client);
                usleep(20000);
            }
        } finally {
            $proxy->stop();
        }
    }
}
