<?php
declare(strict_types=1);

namespace Varnisto\Tests;

require_once __DIR__ . '/SessionTrustCase.php';

/**
 * Logins are throttled per name and per client address, the hard-coded administrator and unknown
 * names alike, and a wrong password takes the same time for every name.
 */
final class LoginThrottleTest extends SessionTrustCase
{
    /**
     * Five failures for a name throttle it, whoever it is: a table user, an unknown name, the
     * hard-coded administrator; the right password is refused too until the delay has passed. The
     * counts are kept outside the database, so SQLite stands for the three.
     */
    public function testLoginsAreThrottledPerName(): void
    {
        $server = $this->serveApp('sqlite');
        $this->addUser('sam', 'sam-secret', 1);
        $names = ['sam' => 'sam-secret', 'ghost' => 'ghost-secret', 'admin' => 'admin-secret'];
        $alerts = [];
        foreach ($names as $name => $password) {
            for ($n = 1; $n <= 5; $n++) {
                $answer = self::login($server, $name, 'wrong-' . $n);
                $this->assertStringContainsString('Incorrect user name or password.', $answer['body'], "$name $n");
            }
            $answer = self::login($server, $name, $password);
            $this->assertSame(200, $answer['status'], $name);
            $this->assertStringContainsString(self::THROTTLED, $answer['body'], $name);
            preg_match('~<div class="alert[^"]*"[^>]*>(.*?)</div>~s', $answer['body'], $m);
            $alerts[$name] = $m[1] ?? '';
        }
        $this->assertStringContainsString(self::THROTTLED, $alerts['sam']);
        $this->assertSame($alerts['ghost'], $alerts['sam'], 'one answer for a known and an unknown name');
        $this->assertSame($alerts['ghost'], $alerts['admin']);
        $this->assertStringContainsString('Incorrect', self::login($server, 'other', 'x')['body'], 'other names are free');
        sleep(2);
        $this->assertSame(303, self::login($server, 'sam', 'sam-secret')['status']);
        $server->forgetCookies();
        $this->assertSame(303, self::login($server, 'admin', 'admin-secret')['status']);
        // A success clears the name's failures.
        $server->forgetCookies();
        $this->assertStringContainsString('Incorrect', self::login($server, 'admin', 'wrong')['body']);
        $this->assertSame(303, self::login($server, 'admin', 'admin-secret')['status']);
    }

    /**
     * A wrong password costs the server as much for the hard-coded administrator, a user of the
     * table and an unknown name: each name's processor time over six tries, taken in turns.
     * The server's processor time, not the client's wait, so that a busy machine does not
     * decide: the names stay within a tenth of each other, and a name answered without hashing
     * a password saves about a third of its request's time.
     */
    public function testWrongPasswordsTakeTheSameTimeForEveryName(): void
    {
        $server = $this->serveApp('sqlite');
        $this->addUser('sam', 'sam-secret', 1);
        $spent = ['admin' => 0.0, 'sam' => 0.0, 'ghost' => 0.0];
        foreach (range(1, 6) as $n) {
            foreach (array_keys($spent) as $name) {
                $form = $server->get('login.php');
                $before = $server->cpuSeconds();
                $server->post('login.php', ['token' => self::token($form['body']), 'username' => $name,
                    'password' => 'wrong-' . $n]);
                $spent[$name] += $server->cpuSeconds() - $before;
            }
        }
        $this->assertGreaterThan(0.0, min($spent), json_encode($spent));
        $this->assertLessThan(1.3, max($spent) / min($spent), json_encode($spent));
    }

    /** Twenty failures from one address throttle every name from it. */
    public function testLoginsAreThrottledPerAddress(): void
    {
        $server = $this->serveApp('sqlite');
        $this->addUser('sam', 'sam-secret', 1);
        for ($n = 1; $n <= 20; $n++) {
            $this->assertStringContainsString('Incorrect', self::login($server, 'guess' . $n, 'x')['body'], (string)$n);
        }
        $this->assertStringContainsString(self::THROTTLED, self::login($server, 'sam', 'sam-secret')['body']);
        $this->assertStringNotContainsString('sam-secret', implode("\n", array_map(
            static fn(array $f) => $f[0], $server->sessionFiles())));
    }
}
