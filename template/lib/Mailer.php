<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * Our own small SMTP client: one message to one recipient per call. The server, port, security
 * ("ssl": TLS from the first byte; "tls": STARTTLS, refused when the server does not offer it),
 * the account and the sender come from the application's settings; the password only from
 * config.php. Addresses and subjects holding CR or LF are refused, so no header can be added
 * through them; the body's lines are dot-stuffed. Certificates are verified. The password never
 * appears in an error.
 */
final class Mailer
{
    private string $server;
    private int $port;
    private string $secure;
    private string $userName;
    private string $password;
    private string $sender;
    private ?string $caFile;
    private int $timeout;
    /** @var resource|null */
    private $socket = null;
    /** Told of every message sent (from, to, subject, body): the e-mail log (Audit.php). */
    private static ?\Closure $sent = null;

    public static function onSent(?callable $hook): void
    {
        self::$sent = $hook === null ? null : \Closure::fromCallable($hook);
    }

    public function __construct(array $options)
    {
        $this->server = trim((string)($options['server'] ?? '')) ?: 'localhost';
        $port = (int)($options['port'] ?? 0);
        $this->secure = strtolower(trim((string)($options['secure'] ?? '')));
        $this->port = $port > 0 ? $port : 25;
        $this->userName = (string)($options['userName'] ?? '');
        $this->password = (string)($options['password'] ?? '');
        $this->sender = trim((string)($options['sender'] ?? ''));
        $this->caFile = isset($options['caFile']) ? (string)$options['caFile'] : null;
        $this->timeout = (int)($options['timeout'] ?? 15);
        if (!in_array($this->secure, ['', 'ssl', 'tls'], true)) {
            throw new MailError('Unknown SMTP security "' . $this->secure . '".');
        }
    }

    /** The mailer of the application's settings (meta/app.php "mail", config.php "smtpPassword"). */
    public static function fromSettings(array $mail, array $config): self
    {
        return new self([
            'server' => $mail['smtpServer'] ?? '',
            'port' => $mail['smtpPort'] ?? 25,
            'secure' => $mail['smtpSecure'] ?? '',
            'userName' => $mail['smtpUserName'] ?? '',
            'password' => $config['smtpPassword'] ?? '',
            'sender' => $mail['sender'] ?? '',
        ]);
    }

    /** A single address: no CR or LF, no list, a valid mailbox. */
    public static function checkAddress(string $address): string
    {
        if (preg_match('/[\r\n]/', $address) || filter_var($address, FILTER_VALIDATE_EMAIL) === false) {
            throw new MailError('Not a valid email address.');
        }
        return $address;
    }

    public static function checkSubject(string $subject): string
    {
        if (preg_match('/[\r\n]/', $subject)) {
            throw new MailError('A subject cannot hold line breaks.');
        }
        return $subject;
    }

    /** Sends one message; throws MailError with the server's reply when it is refused. */
    public function send(string $to, string $subject, string $body, bool $html = false): void
    {
        $to = self::checkAddress(trim($to));
        $from = self::checkAddress($this->sender);
        $subject = self::checkSubject($subject);
        $this->open();
        try {
            $this->dialogue($from, $to, $this->message($from, $to, $subject, $body, $html));
        } finally {
            $this->close();
        }
        if (self::$sent !== null) {
            (self::$sent)($from, $to, $subject, $body);
        }
    }

    private function open(): void
    {
        $context = stream_context_create(['ssl' => array_filter([
            'verify_peer' => true,
            'verify_peer_name' => true,
            'peer_name' => $this->server,
            'cafile' => $this->caFile,
        ], static fn($value) => $value !== null)]);
        $scheme = $this->secure === 'ssl' ? 'ssl' : 'tcp';
        $errorNumber = 0;
        $errorText = '';
        $socket = @stream_socket_client($scheme . '://' . $this->server . ':' . $this->port,
            $errorNumber, $errorText, $this->timeout, STREAM_CLIENT_CONNECT, $context);
        if ($socket === false) {
            throw new MailError('Could not connect to the mail server ' . $this->server . ':'
                . $this->port . ' (' . $errorText . ').');
        }
        stream_set_timeout($socket, $this->timeout);
        $this->socket = $socket;
    }

    private function close(): void
    {
        if ($this->socket !== null) {
            @fwrite($this->socket, "QUIT\r\n");
            @fclose($this->socket);
            $this->socket = null;
        }
    }

    private function dialogue(string $from, string $to, string $message): void
    {
        $this->expect(220);
        $extensions = $this->hello();
        if ($this->secure === 'tls') {
            if (!preg_match('/^STARTTLS\b/mi', $extensions)) {
                throw new MailError('The mail server does not offer STARTTLS.');
            }
            $this->command('STARTTLS', 220);
            if (!@stream_socket_enable_crypto($this->socket, true, STREAM_CRYPTO_METHOD_TLS_CLIENT)) {
                throw new MailError('The TLS handshake with the mail server failed.');
            }
            $extensions = $this->hello();
        }
        if ($this->userName !== '') {
            $this->authenticate($extensions);
        }
        $this->command('MAIL FROM:<' . $from . '>', 250);
        $this->command('RCPT TO:<' . $to . '>', [250, 251]);
        $this->command('DATA', 354);
        $this->write($message . "\r\n.\r\n");
        $this->expect(250);
    }

    private function hello(): string
    {
        $name = preg_replace('/[^A-Za-z0-9.-]/', '', (string)gethostname()) ?: 'localhost';
        return $this->command('EHLO ' . $name, 250);
    }

    private function authenticate(string $extensions): void
    {
        $login = $this->userName;
        if (preg_match('/^AUTH\b.*\bPLAIN\b/mi', $extensions)) {
            $this->command('AUTH PLAIN ' . base64_encode("\0" . $login . "\0" . $this->password),
                235, 'AUTH PLAIN');
            return;
        }
        $this->command('AUTH LOGIN', 334);
        $this->command(base64_encode($login), 334, 'AUTH LOGIN user');
        $this->command(base64_encode($this->password), 235, 'AUTH LOGIN password');
    }

    private function message(string $from, string $to, string $subject, string $body, bool $html): string
    {
        $domain = substr(strrchr($from, '@') ?: '@localhost', 1);
        $headers = [
            'Date: ' . date(DATE_RFC2822),
            'From: <' . $from . '>',
            'To: <' . $to . '>',
            'Subject: ' . $this->encodeHeader($subject),
            'Message-ID: <' . bin2hex(random_bytes(12)) . '@' . $domain . '>',
            'MIME-Version: 1.0',
            'Content-Type: ' . ($html ? 'text/html' : 'text/plain') . '; charset=UTF-8',
            'Content-Transfer-Encoding: 8bit',
        ];
        $text = preg_replace('/\r\n|\r|\n/', "\r\n", $body);
        // A line that starts with a full stop gets a second one, so it cannot end the data.
        $text = preg_replace('/^\./m', '..', $text);
        return implode("\r\n", $headers) . "\r\n\r\n" . $text;
    }

    private function encodeHeader(string $text): string
    {
        if (preg_match('/^[\x20-\x7e]*$/', $text)) {
            return $text;
        }
        return '=?UTF-8?B?' . base64_encode($text) . '?=';
    }

    /**
     * Sends a line and reads the reply; the reply must have one of the codes. $shown names the
     * line in an error instead of its text (credentials are never shown).
     */
    private function command(string $line, $codes, ?string $shown = null): string
    {
        $this->write($line . "\r\n");
        return $this->expect($codes, $shown ?? $line);
    }

    private function write(string $data): void
    {
        for ($written = 0; $written < strlen($data); $written += $count) {
            $count = @fwrite($this->socket, substr($data, $written));
            if ($count === false || $count === 0) {
                throw new MailError('The connection to the mail server was lost.');
            }
        }
    }

    private function expect($codes, string $after = 'connect'): string
    {
        $codes = (array)$codes;
        $reply = '';
        while (($line = fgets($this->socket, 1024)) !== false) {
            $reply .= $line;
            if (strlen($line) < 4 || $line[3] !== '-') {
                break;
            }
        }
        $code = (int)substr($reply, 0, 3);
        if (!in_array($code, $codes, true)) {
            throw new MailError('The mail server refused ' . $after . ': ' . trim($reply));
        }
        // Without the status codes: the extension lines of EHLO start at the fifth character.
        return preg_replace('/^\d{3}[ -]/m', '', $reply);
    }
}
