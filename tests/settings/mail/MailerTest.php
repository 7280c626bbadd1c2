<?php
declare(strict_types=1);

use PHPUnit\Framework\TestCase;
use Varnisto\MailError;
use Varnisto\Mailer;

/**
 * The mailer against an SMTP sink on 127.0.0.1 (python3-aiosmtpd): headers, dot-stuffing, AUTH,
 * refused addresses and subjects, STARTTLS and TLS with the test's own certificate authority.
 */
final class MailerTest extends TestCase
{
    private static string $folder;
    /** @var resource[] */
    private array $sinks = [];

    public static function setUpBeforeClass(): void
    {
        self::$folder = sys_get_temp_dir() . '/vrt_mail_' . getmypid();
        @mkdir(self::$folder);
        self::makeCertificates(self::$folder);
    }

    protected function tearDown(): void
    {
        foreach ($this->sinks as $sink) {
            proc_terminate($sink);
            proc_close($sink);
        }
        $this->sinks = [];
    }

    private static function makeCertificates(string $folder): void
    {
        $run = static function (string $command): void {
            exec($command . ' 2>&1', $output, $code);
            if ($code !== 0) {
                throw new RuntimeException(implode("\n", $output));
            }
        };
        $run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Varnisto Test CA' "
            . "-keyout $folder/ca.key -out $folder/ca.pem");
        $run("openssl req -newkey rsa:2048 -nodes -subj '/CN=127.0.0.1' "
            . "-keyout $folder/server.key -out $folder/server.csr");
        file_put_contents("$folder/ext.cnf", "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
        $run("openssl x509 -req -in $folder/server.csr -CA $folder/ca.pem -CAkey $folder/ca.key "
            . "-CAcreateserial -days 2 -extfile $folder/ext.cnf -out $folder/server.pem");
    }

    /** Starts a sink with those options; returns its port and the file it writes. */
    private function sink(array $options = []): array
    {
        $port = self::freePort();
        $out = self::$folder . '/mail_' . $port . '.jsonl';
        @unlink($out);
        // Debian's interpreter: python3-aiosmtpd is installed for it.
        $python = is_executable('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';
        $command = array_merge([$python, __DIR__ . '/smtp_sink.py', '--port', (string)$port,
            '--out', $out], $options);
        $process = proc_open($command, [1 => ['pipe', 'w'], 2 => ['pipe', 'w']], $pipes);
        $this->assertIsResource($process);
        $this->sinks[] = $process;
        stream_set_blocking($pipes[1], true);
        $line = fgets($pipes[1]);
        if ($line !== "READY\n") {
            $this->fail('the sink did not start: ' . stream_get_contents($pipes[2]));
        }
        return [$port, $out];
    }

    private static function freePort(): int
    {
        $socket = stream_socket_server('tcp://127.0.0.1:0');
        $name = stream_socket_get_name($socket, false);
        fclose($socket);
        return (int)substr($name, strrpos($name, ':') + 1);
    }

    private static function received(string $out): array
    {
        $lines = is_file($out) ? file($out, FILE_IGNORE_NEW_LINES) : [];
        return array_map(static fn($line) => json_decode($line, true), $lines);
    }

    private function mailer(int $port, array $more = []): Mailer
    {
        return new Mailer($more + ['server' => '127.0.0.1', 'port' => $port,
            'sender' => 'app@example.com', 'caFile' => self::$folder . '/ca.pem']);
    }

    // Catches missing or wrong headers, a body line "." ending the data early, and the subject
    // not encoded.
    public function testHeadersAndDotStuffing(): void
    {
        [$port, $out] = $this->sink();
        $this->mailer($port)->send('owner@example.com', 'Neue Bestellung: Größe',
            "first line\n.\n..two\nlast");
        $mails = self::received($out);
        $this->assertCount(1, $mails);
        $this->assertSame('app@example.com', $mails[0]['from']);
        $this->assertSame(['owner@example.com'], $mails[0]['to']);
        [$head, $body] = explode("\r\n\r\n", $mails[0]['data'], 2);
        $this->assertStringContainsString("From: <app@example.com>", $head);
        $this->assertStringContainsString("To: <owner@example.com>", $head);
        $this->assertStringContainsString('Subject: =?UTF-8?B?'
            . base64_encode('Neue Bestellung: Größe') . '?=', $head);
        $this->assertStringContainsString('Content-Type: text/plain; charset=UTF-8', $head);
        // The sink undoes the dot-stuffing: the lines arrive whole, none ended the data early.
        $this->assertSame("first line\r\n.\r\n..two\r\nlast\r\n", $body);
    }

    // Catches AUTH not sent, sent with the wrong account, and the password in the error text.
    public function testAuthentication(): void
    {
        [$port, $out] = $this->sink(['--auth', 'mailuser:s3cret!']);
        $this->mailer($port, ['userName' => 'mailuser', 'password' => 's3cret!'])
            ->send('owner@example.com', 'Hello', 'Body');
        $this->assertSame('mailuser', self::received($out)[0]['login']);
        try {
            $this->mailer($port, ['userName' => 'mailuser', 'password' => 'wrong-pass'])
                ->send('owner@example.com', 'Hello', 'Body');
            $this->fail('a wrong password was taken');
        } catch (MailError $error) {
            $this->assertStringNotContainsString('wrong-pass', $error->getMessage());
            $this->assertStringNotContainsString(base64_encode("\0mailuser\0wrong-pass"),
                $error->getMessage());
        }
        $this->assertCount(1, self::received($out));
    }

    /** @return array<string, array{string, string}> */
    public static function refusedInput(): array
    {
        return [
            'LF in the address' => ["owner@example.com\nBcc: x@example.com", 'Hello'],
            'CR in the address' => ["owner@example.com\rBcc: x@example.com", 'Hello'],
            'two addresses' => ['a@example.com, b@example.com', 'Hello'],
            'no address' => ['', 'Hello'],
            'LF in the subject' => ['owner@example.com', "Hello\nBcc: x@example.com"],
            'CR LF in the subject' => ['owner@example.com', "Hello\r\nBcc: x@example.com"],
        ];
    }

    /**
     * Catches a header injected through an address or the subject.
     * @dataProvider refusedInput
     */
    public function testLineBreaksAndListsRefused(string $to, string $subject): void
    {
        [$port, $out] = $this->sink();
        try {
            $this->mailer($port)->send($to, $subject, 'Body');
            $this->fail('sent');
        } catch (MailError $error) {
            $this->assertNotSame('', $error->getMessage());
        }
        $this->assertSame([], self::received($out));
    }

    // Catches STARTTLS or TLS not used, or a certificate taken without checking it.
    public function testTlsWithTheTestsAuthority(): void
    {
        $cert = [self::$folder . '/server.pem', self::$folder . '/server.key'];
        [$port, $out] = $this->sink(array_merge(['--starttls'], $cert));
        $this->mailer($port, ['secure' => 'tls'])->send('owner@example.com', 'STARTTLS', 'Body');
        $this->assertCount(1, self::received($out));
        // Without STARTTLS the sink refuses the mail.
        try {
            $this->mailer($port)->send('owner@example.com', 'Plain', 'Body');
            $this->fail('sent without TLS');
        } catch (MailError $error) {
            $this->assertStringContainsString('refused', $error->getMessage());
        }

        [$smtpsPort, $smtpsOut] = $this->sink(array_merge(['--smtps'], $cert));
        $this->mailer($smtpsPort, ['secure' => 'ssl'])->send('owner@example.com', 'SSL', 'Body');
        $this->assertCount(1, self::received($smtpsOut));
        // An authority that did not sign the server's certificate: no connection.
        $this->expectException(MailError::class);
        $this->mailer($smtpsPort, ['secure' => 'ssl', 'caFile' => self::$folder . '/server.pem'])
            ->send('owner@example.com', 'Untrusted', 'Body');
    }
}
