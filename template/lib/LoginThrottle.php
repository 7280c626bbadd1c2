<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * Failed logins, counted per login name and per client address, whoever the name belongs to (a
 * user of the table, the hard-coded administrator, nobody). After the free failures every
 * attempt is refused, the right password too, until the delay after the last failure has passed:
 * 2 s, doubling with each further failure, up to the cap. A refused attempt is no failure.
 *
 * The counts live outside the web root, in one file per application in PHP's session folder
 * (the system's temporary folder when that is no writable folder), locked while it changes;
 * names and addresses are kept only as digests.
 */
final class LoginThrottle
{
    public const THROTTLED = 'Too many failed logins. Please wait a while before trying again.';
    public const FREE = 5;
    public const ADDRESS_FACTOR = 4;
    public const FIRST_DELAY = 2;
    public const CAP = 900;
    /** The most counts the file keeps; the oldest go first. */
    private const MAX_ENTRIES = 20000;

    private string $file;
    private string $addressKey;
    private int $free;
    private int $cap;
    private string $salt;

    private function __construct(string $file, string $salt, string $address, int $free, int $cap)
    {
        $this->file = $file;
        $this->salt = $salt;
        $this->addressKey = $this->key('address', $address);
        $this->free = $free;
        $this->cap = $cap;
    }

    /** The throttle of the application for this request's client. */
    public static function of(App $app): self
    {
        return self::inFolder($app, self::folder());
    }

    /** The throttle with its store in $folder. */
    public static function inFolder(App $app, string $folder): self
    {
        $options = (array)($app->app['security']['login'] ?? []);
        $tracked = !empty($options['trackRetry']);
        $free = $tracked && (int)($options['maxRetry'] ?? 0) >= 1 ? (int)$options['maxRetry'] : self::FREE;
        $cap = $tracked && (int)($options['retryWindow'] ?? 0) >= 1 ? (int)$options['retryWindow'] * 60 : self::CAP;
        $root = \realpath($app->root) ?: $app->root;
        return new self($folder . '/varnisto-logins-' . \hash('sha256', $root) . '.json', $root,
            self::clientAddress(), $free, $cap);
    }

    /** The delay (seconds) after $failures failures of which $free are free; 0 while free. */
    public static function delay(int $failures, int $free, int $cap): int
    {
        if ($failures < $free) {
            return 0;
        }
        $doublings = \min(30, $failures - $free);
        return (int)\min($cap, self::FIRST_DELAY * (2 ** $doublings));
    }

    /** Seconds to wait before a login as $name may be tried from this client; 0 when it may now. */
    public function wait(string $name, int $now): int
    {
        $entries = $this->read();
        $wait = 0;
        foreach ($this->counts($name) as $key => $free) {
            [$failures, $last] = $entries[$key] ?? [0, 0];
            $wait = \max($wait, $last + self::delay((int)$failures, $free, $this->cap) - $now);
        }
        return \max(0, $wait);
    }

    /** Counts a failed login as $name from this client. */
    public function failed(string $name, int $now): void
    {
        $keys = \array_keys($this->counts($name));
        $this->change($now, static function (array &$entries) use ($keys, $now): void {
            foreach ($keys as $key) {
                $entries[$key] = [(int)($entries[$key][0] ?? 0) + 1, $now];
            }
        });
    }

    /**
     * Forgets the name's failures (the address's stay): at a login as $name that succeeded, and
     * when the Administrator resets them from the user list.
     */
    public function forget(string $name, int $now): void
    {
        $key = $this->key('name', $name);
        if (isset($this->read()[$key])) {
            $this->change($now, static function (array &$entries) use ($key): void {
                unset($entries[$key]);
            });
        }
    }

    /** The counts an attempt touches, with the free failures of each. */
    private function counts(string $name): array
    {
        return [$this->key('name', $name) => $this->free, $this->addressKey => $this->free * self::ADDRESS_FACTOR];
    }

    private function key(string $kind, string $value): string
    {
        $value = $kind === 'name' ? \mb_strtolower(\trim($value)) : $value;
        return \substr(\hash('sha256', $this->salt . "\0" . $kind . "\0" . $value), 0, 32);
    }

    /** How long a count is kept after its last failure: never shorter than a delay. */
    private function keep(): int
    {
        return \max($this->cap, self::CAP);
    }

    private function read(): array
    {
        $handle = @\fopen($this->file, 'r');
        if ($handle === false) {
            return [];
        }
        \flock($handle, LOCK_SH);
        $entries = self::decode((string)\stream_get_contents($handle));
        \flock($handle, LOCK_UN);
        \fclose($handle);
        return $entries;
    }

    private function change(int $now, callable $change): void
    {
        $new = !\is_file($this->file);
        $handle = @\fopen($this->file, 'c+');
        if ($handle === false) {
            \error_log('Varnisto application: the login throttle cannot write ' . $this->file);
            return;
        }
        if ($new) {
            @\chmod($this->file, 0600);
        }
        \flock($handle, LOCK_EX);
        $keep = $this->keep();
        $entries = \array_filter(self::decode((string)\stream_get_contents($handle)),
            static fn(array $entry) => $entry[1] > $now - $keep);
        $change($entries);
        if (\count($entries) > self::MAX_ENTRIES) {
            \uasort($entries, static fn(array $a, array $b) => $b[1] <=> $a[1]);
            $entries = \array_slice($entries, 0, self::MAX_ENTRIES, true);
        }
        \ftruncate($handle, 0);
        \rewind($handle);
        \fwrite($handle, \json_encode((object)$entries));
        \fflush($handle);
        \flock($handle, LOCK_UN);
        \fclose($handle);
    }

    /** @return array<string, array{0: int, 1: int}> failures and the time of the last, by key */
    private static function decode(string $text): array
    {
        $entries = [];
        foreach ((array)(\json_decode($text, true) ?: []) as $key => $entry) {
            if (\is_string($key) && \is_array($entry) && \is_int($entry[0] ?? null) && \is_int($entry[1] ?? null)) {
                $entries[$key] = [$entry[0], $entry[1]];
            }
        }
        return $entries;
    }

    /** The client's address; an IPv6 address by its /64, which one client easily holds whole. */
    private static function clientAddress(): string
    {
        $address = (string)($_SERVER['REMOTE_ADDR'] ?? '');
        $packed = @\inet_pton($address);
        if (\is_string($packed) && \strlen($packed) === 16) {
            return \bin2hex(\substr($packed, 0, 8)) . '::/64';
        }
        return $address;
    }

    /** PHP's session folder when it is a writable folder, else the system's temporary folder. */
    private static function folder(): string
    {
        $path = (string)\session_save_path();
        // "N;MODE;/path" names the folder last.
        $path = \substr($path, (int)\strrpos(';' . $path, ';'));
        $path = \rtrim($path, '/');
        return $path !== '' && \is_dir($path) && \is_writable($path) ? $path : \rtrim(\sys_get_temp_dir(), '/');
    }
}
