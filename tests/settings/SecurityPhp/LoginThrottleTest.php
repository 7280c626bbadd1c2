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
     * A wrong password takes as long for the hard-coded administrator, a user of the table and an
     * unknown name: the quickest of four tries of each, so that a busy machine does not decide.
     */
    public function testWrongPasswordsTakeTheSameTimeForEveryName(): void
    {
        $server = $this->serveApp('sqlite');
        $this->addUser('sam', 'sam-secret', 1);
        // The names take turns, so that a busy machine slows each of them alike; the quickest of
        // each name's tries is its own cost.
        $quickest = ['admin' => INF, 'sam' => INF, 'ghost' => INF];
        foreach (range(1, 4) as $n) {
            foreach (array_keys($quickest) as $name) {
                $form = $server->get('login.php');
                $start = hrtime(true);
                $server->post('login.php', ['token' => self::token($form['body']), 'username' => $name,
                    'password' => 'wrong-' . $n]);
                $quickest[$name] = min($quickest[$name], (hrtime(true) - $start) / 1e9);
            }
        }
        // A name answered without hashing a password takes a few milliseconds against the
        // hash's hundreds: twice as long still tells them apart, and a loaded machine's
        // scheduling (up to half as long again) does not.
        $this->assertLessThan(2.0, max($quickest) / min($quickest), json_encode($quickest));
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
