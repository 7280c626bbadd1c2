<?php
declare(strict_types=1);

namespace Varnisto\Tests;

require_once dirname(__DIR__, 2) . '/runtime/CaptchaReader.php';

/**
 * What the account pages' tests share: a secured application over HTTP on each database with the
 * user table "users", its account pages and an SMTP sink on 127.0.0.1 for its mails, and the
 * client's steps through its forms.
 */
abstract class AccountPagesCase extends DatabaseTestCase
{
    protected const KEY = '0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef';
    protected const EXPIRED = 'The registration has expired. Please enter your details again.';
    protected const THROTTLED = 'Too many failed logins. Please wait a while before trying again.';

    protected string $users = '';
    protected array $configs = [];
    protected string $root = '';
    protected string $mailOut = '';
    /** @var resource|null */
    protected $sink = null;

    protected function tearDown(): void
    {
        if (\is_resource($this->sink)) {
            proc_terminate($this->sink);
            proc_close($this->sink);
        }
        @unlink($this->mailOut);
        parent::tearDown();
    }

    /** The application with the user table "users" and these security options, served. */
    protected function serveApp(string $type, array $security): HttpServer
    {
        $config = $this->configs[$type] = $this->config($type);
        $db = self::connect($config);
        $this->users = Databases::tableName('acc_users');
        $bool = Databases::type($type, 'bool');
        $this->createTables($db, $type, [$this->users => 'login VARCHAR(40), pwd VARCHAR(255), lvl INTEGER, ' .
            "email VARCHAR(80), active $bool, profile TEXT, city VARCHAR(40)"]);
        [$port, $this->mailOut, $this->sink] = self::sink();
        $fields = [['name' => 'id', 'kind' => 'int', 'key' => true, 'nullable' => false], ['name' => 'login'],
            ['name' => 'active', 'kind' => 'bool', 'list' => false]];
        $app = $this->app($config + ['security' => ['adminLogin' => 'admin', 'adminHash' => '', 'linkKey' => self::KEY]],
            ['users' => ['name' => $this->users, 'caption' => 'Users', 'key' => ['id'], 'fields' => $fields,
                'pages' => ['list' => 'users_list.php'],
                'security' => ['name' => $this->users, 'permissions' => [0 => 8, 1 => 8], 'anonymous' => 0]]],
            ['mail' => ['smtpServer' => '127.0.0.1', 'smtpPort' => $port, 'sender' => 'app@example.com'],
                'security' => array_replace_recursive(['mode' => 'Use Table', 'hashed' => true, 'caseSensitive' => false,
                    'userTable' => ['table' => $this->users, 'login' => 'login', 'password' => 'pwd', 'level' => 'lvl',
                        'profile' => 'profile', 'email' => 'email', 'activated' => 'active'],
                    'login' => ['trackRetry' => false], 'dynamic' => null], $security)]);
        foreach (['login', 'logout', 'register', 'activate', 'changepwd', 'recover'] as $kind) {
            $app->writePage($kind . '.php', $kind, '');
        }
        $app->writePage('users_list.php', 'list', 'users');
        $this->root = $app->root;
        return $this->serve($app);
    }

    protected static function token(string $body): string
    {
        preg_match('/name="token" value="([0-9a-f]+)"/', $body, $m);
        return $m[1] ?? '';
    }

    /** Gets the form at $page and posts $fields with its token. */
    protected static function submit(HttpServer $server, string $page, array $fields): array
    {
        $form = $server->get($page);
        return $server->post(explode('?', $page)[0], ['token' => self::token($form['body'])] + $fields);
    }

    protected static function login(HttpServer $server, string $name, string $password, bool $remember = false): array
    {
        return self::submit($server, 'login.php', ['username' => $name, 'password' => $password] +
            ($remember ? ['remember' => '1'] : []));
    }

    /** The mails the sink received: [to, text]. */
    protected function mails(): array
    {
        usleep(100000);
        $mails = [];
        foreach (file($this->mailOut, FILE_IGNORE_NEW_LINES) ?: [] as $line) {
            $record = json_decode($line, true);
            $mails[] = [$record['to'][0] ?? '', (string)$record['data']];
        }
        return $mails;
    }

    /** The link a mail holds, as the path and query of this server. */
    protected static function linkOf(string $mail, string $page): string
    {
        preg_match('~http://127\.0\.0\.1:\d+/(' . preg_quote($page, '~') . '\?[^\s]+)~', $mail, $m);
        return $m[1] ?? '';
    }

    protected function row(\Varnisto\Db $db, string $name): array
    {
        $q = [$db->dialect(), 'quoteIdentifier'];
        return $db->query('SELECT * FROM ' . $q($this->users) . ' WHERE login = ?', [$name])->fetch(\PDO::FETCH_ASSOC) ?: [];
    }

    protected function addUser(\Varnisto\Db $db, string $name, string $password, array $profile = [], ?string $email = null): void
    {
        $q = [$db->dialect(), 'quoteIdentifier'];
        $db->query('INSERT INTO ' . $q($this->users) . ' (login, pwd, lvl, email, active, profile) VALUES (?, ?, 1, ?, ?, ?)',
            [$name, password_hash($password, PASSWORD_DEFAULT), $email ?? $name . '@example.com', true,
                json_encode((object)$profile)]);
    }

    /** The confirm step's id of a registration, from the page that shows it. */
    protected static function draft(string $body): string
    {
        preg_match('/name="draft" value="([0-9a-f]+)"/', $body, $m);
        return $m[1] ?? '';
    }

    protected function userCount(\Varnisto\Db $db, string $name): int
    {
        $q = [$db->dialect(), 'quoteIdentifier'];
        return (int)$db->query('SELECT COUNT(*) FROM ' . $q($this->users) . ' WHERE login = ?', [$name])->fetchColumn();
    }

    /** Changes the served application's meta/app.php. */
    protected function rewriteApp(callable $change): void
    {
        $file = $this->root . '/meta/app.php';
        $app = (static fn() => require $file)();
        (new AppFixture($this->root))->writeArray('meta/app.php', $change($app));
    }

    protected function configOf(string $type): array
    {
        return $this->configs[$type];
    }

    /** The client's cookies (HttpServer keeps them to itself). */
    protected static function cookies(HttpServer $server): array
    {
        return (new \ReflectionProperty($server, 'cookies'))->getValue($server);
    }

    protected static function setCookies(HttpServer $server, array $cookies): void
    {
        (new \ReflectionProperty($server, 'cookies'))->setValue($server, $cookies);
    }

    /** The mailer tests' SMTP sink on a free port: [port, its output file, the process]. */
    protected static function sink(): array
    {
        $socket = stream_socket_server('tcp://127.0.0.1:0');
        $name = stream_socket_get_name($socket, false);
        fclose($socket);
        $port = (int)substr($name, strrpos($name, ':') + 1);
        $out = sys_get_temp_dir() . '/vrt_account_mail_' . $port . '.jsonl';
        $python = is_executable('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';
        $process = proc_open([$python, dirname(__DIR__) . '/mail/smtp_sink.py', '--port', (string)$port,
            '--out', $out], [1 => ['pipe', 'w'], 2 => ['pipe', 'w']], $pipes);
        if (fgets($pipes[1]) !== "READY\n") {
            throw new \RuntimeException('the SMTP sink did not start: ' . stream_get_contents($pipes[2]));
        }
        return [$port, $out, $process];
    }
}
