<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The audit trail and the e-mail log. meta/app.php "audit" holds the switches ("logInOut",
 * "toDb"), the table and its columns ("dateTime", "script", "user", "action", "table", "field",
 * "keyValue", "oldValue", "newValue") or the folder of the daily files; "emailLog" the e-mail
 * log's table and columns ("dateTime", "ip", "sender", "recipient", "subject", "message").
 * meta/<object>.php "security" "audit" marks an audited object.
 *
 * Table writes an audited object's rows through here, inside the write's transaction: one entry
 * per field (added, changed or deleted), so a failing entry rolls the write back. A password
 * (the user table's password field, a PASSWORD edit tag) is never written, only that it changed.
 * The daily files are PHP files that answer 404 and stop compiling before their first entry.
 */
final class Audit
{
    public const FILE_GUARD = "<?php http_response_code(404); __halt_compiler();\n";
    private const HIDDEN = '********';

    private static ?App $app = null;
    private static string $user = '';
    private static string $ip = '';

    /** Starts a request: the user and address the entries and the mail log name. */
    public static function begin(App $app, Request $request): void
    {
        $user = Security::enabled($app->app) ? Security::user(Session::of($request)) : null;
        self::start($app, (string)($user['name'] ?? ''), (string)($_SERVER['REMOTE_ADDR'] ?? ''));
    }

    /** Starts a request of this user from this address. */
    public static function start(App $app, string $user, string $ip): void
    {
        self::$app = $app;
        self::$user = $user;
        self::$ip = $ip;
        $log = (array)($app->app['emailLog'] ?? []);
        // A request that sends no mail leaves the mailer unloaded; one loaded earlier (another
        // request of a test) forgets the earlier application's log.
        if ((string)($log['table'] ?? '') !== '') {
            Mailer::onSent(static fn(string $from, string $to, string $subject, string $body) =>
                self::mailSent($from, $to, $subject, $body));
        } elseif (\class_exists(Mailer::class, false)) {
            Mailer::onSent(null);
        }
    }

    /** Forgets the request (between the requests of a test). */
    public static function reset(): void
    {
        self::$app = null;
        self::$user = '';
        self::$ip = '';
        Mailer::onSent(null);
    }

    /** Whether writes of this object are audited in this request. */
    public static function audits(array $object): bool
    {
        return self::$app !== null && !empty($object['security']['audit']);
    }

    public static function loggedIn(string $user): void
    {
        self::session('login', $user);
    }

    public static function loggedOut(string $user): void
    {
        self::session('logout', $user);
    }

    /** An added row: one entry per written field. */
    public static function inserted(Table $table, array $object, array $values, array $key): void
    {
        $entries = [];
        foreach ($values as $field => $value) {
            $entries[] = self::entry('add', $object, $table, (string)$field, $key, null, $value);
        }
        self::write($entries);
    }

    /** A changed row: one entry per field whose value changed. */
    public static function updated(Table $table, array $object, array $key, array $old, array $values): void
    {
        $entries = [];
        foreach ($values as $field => $value) {
            $before = $old[$field] ?? null;
            if ($before === null ? $value !== null : (string)$before !== (string)$value) {
                $entries[] = self::entry('edit', $object, $table, (string)$field, $key, $before, $value);
            }
        }
        self::write($entries);
    }

    /** A deleted row: one entry per field with its last value. */
    public static function deleted(Table $table, array $object, array $key, array $old): void
    {
        $entries = [];
        foreach ($old as $field => $value) {
            $entries[] = self::entry('delete', $object, $table, (string)$field, $key, $value, null);
        }
        self::write($entries);
    }

    private static function session(string $action, string $user): void
    {
        if (self::$app === null || empty(self::$app->app['audit']['logInOut'])) {
            return;
        }
        self::write([['dateTime' => self::now(), 'script' => self::script(), 'user' => $user, 'action' => $action,
            'table' => '', 'field' => '', 'keyValue' => '', 'oldValue' => '', 'newValue' => '']]);
    }

    private static function entry(string $action, array $object, Table $table, string $field, array $key, $old,
        $new): array
    {
        if (self::isPassword($object, $table->field($field))) {
            [$old, $new] = [$old === null ? null : self::HIDDEN, $new === null ? null : self::HIDDEN];
        }
        return ['dateTime' => self::now(), 'script' => self::script(), 'user' => self::$user, 'action' => $action,
            'table' => (string)($object['name'] ?? ''), 'field' => $field,
            'keyValue' => \implode(',', \array_map('strval', $key)),
            'oldValue' => $old === null ? null : (string)$old, 'newValue' => $new === null ? null : (string)$new];
    }

    private static function isPassword(array $object, ?array $field): bool
    {
        if ($field === null) {
            return false;
        }
        $users = (array)(self::$app->app['security']['userTable'] ?? []);
        return \strtoupper((string)($field['editTag'] ?? '')) === 'PASSWORD'
            || ((string)($object['name'] ?? '') === (string)($users['table'] ?? '')
                && (string)$field['name'] === (string)($users['password'] ?? ''));
    }

    /** The entries into the audit table, else appended to today's file. */
    private static function write(array $entries): void
    {
        if (!$entries || self::$app === null) {
            return;
        }
        $audit = (array)(self::$app->app['audit'] ?? []);
        if (!empty($audit['toDb']) && (string)($audit['table'] ?? '') !== '') {
            self::insertRows((string)$audit['table'], (array)($audit['columns'] ?? []), $entries);
            return;
        }
        $lines = '';
        foreach ($entries as $entry) {
            $lines .= \implode("\t", \array_map([self::class, 'oneLine'], $entry)) . "\n";
        }
        self::appendToFile(self::folder($audit), $lines);
    }

    /** The folder of the daily files: as given when absolute, else inside the application. */
    public static function folder(array $audit): string
    {
        $folder = \trim((string)($audit['folder'] ?? ''), " \t");
        $folder = $folder === '' ? 'audittrail' : \rtrim($folder, '/\\');
        return \preg_match('~^(/|[A-Za-z]:[\\\\/])~', $folder) ? $folder : self::$app->root . '/' . $folder;
    }

    /** Today's file: audittrail_YYYYMMDD.php. */
    public static function fileName(int $time): string
    {
        return 'audittrail_' . \gmdate('Ymd', $time) . '.php';
    }

    private static function appendToFile(string $folder, string $lines): void
    {
        if (!\is_dir($folder) && !@\mkdir($folder, 0770, true) && !\is_dir($folder)) {
            throw new \RuntimeException('The audit trail folder cannot be made.');
        }
        $file = $folder . '/' . self::fileName(\time());
        $handle = @\fopen($file, 'ab');
        if ($handle === false) {
            throw new \RuntimeException('The audit trail file cannot be written.');
        }
        try {
            \flock($handle, LOCK_EX);
            $written = (\fstat($handle)['size'] ?? 0) === 0 ? \fwrite($handle, self::FILE_GUARD) : 0;
            if ($written === false || \fwrite($handle, $lines) !== \strlen($lines)) {
                throw new \RuntimeException('The audit trail file cannot be written.');
            }
            \fflush($handle);
        } finally {
            \flock($handle, LOCK_UN);
            \fclose($handle);
        }
    }

    private static function oneLine($value): string
    {
        return \strtr((string)$value, ["\\" => '\\\\', "\t" => '\t', "\n" => '\n', "\r" => '\r']);
    }

    private static function mailSent(string $from, string $to, string $subject, string $body): void
    {
        $log = (array)(self::$app->app['emailLog'] ?? []);
        $row = [
            'dateTime' => self::now(), 'ip' => self::$ip, 'sender' => $from, 'recipient' => $to,
            'subject' => $subject, 'message' => $body,
        ];
        try {
            self::insertRows((string)$log['table'], (array)($log['columns'] ?? []), [$row]);
        } catch (\PDOException $e) {
            // The mail is gone already: a log that cannot be written must not report it unsent.
            \error_log('Varnisto application: the e-mail log cannot be written: ' . $e->getMessage());
        }
    }

    /** Rows into a log table on the main connection, by the mapped columns (unmapped ones left out). */
    private static function insertRows(string $table, array $columns, array $rows): void
    {
        $db = self::$app->connections()->get(Connections::MAIN);
        $q = [$db->dialect(), 'quoteIdentifier'];
        $mapped = \array_filter($columns, static fn($c) => (string)$c !== '');
        $keys = \array_keys(\array_intersect_key($mapped, $rows[0]));
        if (!$keys) {
            return;
        }
        $sql = 'INSERT INTO ' . $q($table) . ' (' . \implode(', ', \array_map(static fn($k) => $q((string)$mapped[$k]), $keys)) .
            ') VALUES (' . \implode(', ', \array_fill(0, \count($keys), '?')) . ')';
        foreach ($rows as $row) {
            $db->query($sql, \array_map(static fn($k) => $row[$k], $keys));
        }
    }

    private static function now(): string
    {
        return \date('Y-m-d H:i:s');
    }

    private static function script(): string
    {
        return \basename((string)($_SERVER['SCRIPT_NAME'] ?? ''));
    }
}
