<?php
declare(strict_types=1);

namespace Varnisto\Tests;

/**
 * Requests sent on sockets of their own, so that many are in flight at once: send() writes a
 * request and returns at once, receive() reads its answer. Each client keeps its own cookies.
 */
final class RawHttp
{
    private string $host;
    private int $port;
    private array $cookies = [];

    public function __construct(string $base)
    {
        $parts = parse_url($base);
        $this->host = (string)$parts['host'];
        $this->port = (int)$parts['port'];
    }

    /** A client of the same server without cookies (another user's browser). */
    public function another(): self
    {
        $client = clone $this;
        $client->cookies = [];
        return $client;
    }

    /** @return resource the connection the answer comes on */
    public function send(string $method, string $path, array $fields = [])
    {
        $socket = stream_socket_client('tcp://' . $this->host . ':' . $this->port, $number, $error, 10);
        if ($socket === false) {
            throw new \RuntimeException("connect: $error");
        }
        stream_set_timeout($socket, 60);
        $body = $method === 'POST' ? http_build_query($fields) : '';
        $headers = ["$method /$path HTTP/1.1", 'Host: ' . $this->host . ':' . $this->port, 'Connection: close'];
        if ($this->cookies) {
            $headers[] = 'Cookie: ' . implode('; ', array_map(static fn($name, $value) => "$name=$value",
                array_keys($this->cookies), $this->cookies));
        }
        if ($method === 'POST') {
            $headers[] = 'Content-Type: application/x-www-form-urlencoded';
            $headers[] = 'Content-Length: ' . strlen($body);
        }
        fwrite($socket, implode("\r\n", $headers) . "\r\n\r\n" . $body);
        return $socket;
    }

    /** Returns ['status' => int, 'location' => string, 'body' => string] and keeps the cookies set. */
    public function receive($socket): array
    {
        $raw = stream_get_contents($socket);
        fclose($socket);
        [$head, $body] = explode("\r\n\r\n", (string)$raw, 2) + [1 => ''];
        $lines = explode("\r\n", $head);
        $response = ['status' => (int)(explode(' ', $lines[0])[1] ?? 0), 'location' => '', 'body' => $body];
        foreach (array_slice($lines, 1) as $line) {
            [$name, $value] = array_map('trim', explode(':', $line, 2)) + [1 => ''];
            if (strcasecmp($name, 'Location') === 0) {
                $response['location'] = $value;
            } elseif (strcasecmp($name, 'Set-Cookie') === 0) {
                [$cookie, $cookieValue] = explode('=', explode(';', $value, 2)[0], 2) + [1 => ''];
                $this->cookies[$cookie] = $cookieValue;
            }
        }
        if (stripos($head, "\r\nTransfer-Encoding: chunked") !== false) {
            $response['body'] = self::unchunked($body);
        }
        return $response;
    }

    public function get(string $path): array
    {
        return $this->receive($this->send('GET', $path));
    }

    public function post(string $path, array $fields): array
    {
        return $this->receive($this->send('POST', $path, $fields));
    }

    /** The posts sent all at once; their answers in the same order. */
    public function postAll(string $path, array $posts): array
    {
        $sockets = array_map(fn(array $fields) => $this->send('POST', $path, $fields), $posts);
        return array_map(fn($socket) => $this->receive($socket), $sockets);
    }

    /** The value of a hidden input of a page. */
    public static function input(string $body, string $name): string
    {
        if (!preg_match('/name="' . preg_quote($name, '/') . '" value="([^"]*)"/', $body, $match)) {
            throw new \RuntimeException("no input $name in: " . substr($body, 0, 2000));
        }
        return html_entity_decode($match[1], ENT_QUOTES);
    }

    private static function unchunked(string $body): string
    {
        $out = '';
        while ($body !== '' && preg_match('/^([0-9a-fA-F]+)\r\n/', $body, $match)) {
            $size = hexdec($match[1]);
            if ($size === 0) {
                break;
            }
            $out .= substr($body, strlen($match[0]), $size);
            $body = substr($body, strlen($match[0]) + $size + 2);
        }
        return $out;
    }
}
