<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\Connections;
use Varnisto\Security;

/**
 * login.php and logout.php. GET shows the form; POST with the session's token checks the user
 * name and the password (the hard-coded administrator and/or the user table), renews the
 * session id and goes back to the page that asked for the login. An unknown name and a wrong
 * password get the same answer.
 */
final class LoginPage extends Page
{
    public function handle(): void
    {
        $this->allowMethods(true);
        $return = Security::safeReturn($this->request->query('return')) ?? '';
        if (!$this->request->isPost()) {
            $this->show($return, '', null);
            return;
        }
        $this->requireToken();
        $name = \trim((string)$this->request->post('username', 255));
        $password = (string)$this->request->post('password', 1024);
        $return = Security::safeReturn($this->request->post('return', 2048)) ?? '';
        [$user, $problem] = $this->authenticate($name, $password);
        if ($user === null) {
            $this->show($return, $name, $problem);
            return;
        }
        Security::signIn($this->session(), $user);
        \Varnisto\Audit::loggedIn((string)$user['name']);
        $start = (string)($this->app->app['startPage'] ?? '');
        $this->redirect($return !== '' ? $return : ($start !== '' ? $start : 'index.php'));
    }

    public function logout(): void
    {
        $this->allowMethods(true);
        if ($this->request->isPost()) {
            $this->requireToken();
            \Varnisto\Audit::loggedOut((string)(Security::user($this->session())['name'] ?? ''));
            Security::signOut($this->session());
            $this->redirect('login.php');
            return;
        }
        $this->render('logout', ['token' => $this->session()->token()], $this->p('Logout'));
    }

    private function p(string $id): string
    {
        return \Varnisto\Language::current()->translate($id);
    }

    private function show(string $return, string $name, ?string $problem): void
    {
        $this->render('login', [
            'token' => $this->session()->token(),
            'return' => $return,
            'username' => $name,
        ], $this->p('Login'), [], $problem === null ? 200 : 200,
            $problem === null ? null : ['type' => 'danger', 'text' => $problem]);
    }

    /** @return array{0: ?array, 1: ?string} the user, or null and the sentence to show */
    private function authenticate(string $name, string $password): array
    {
        $security = (array)($this->app->app['security'] ?? []);
        $mode = (string)($security['mode'] ?? '');
        $config = (array)($this->app->config['security'] ?? []);
        if ($name === '' || $password === '') {
            return [null, Security::INVALID_LOGIN];
        }
        if (($mode === 'Hard Code' || $mode === 'Both') && (string)($config['adminLogin'] ?? '') !== ''
            && \hash_equals((string)$config['adminLogin'], $name)) {
            if (Security::adminPasswordMatches($password, (string)($config['adminHash'] ?? ''))) {
                return [['name' => $name, 'level' => Security::ADMINISTRATOR, 'admin' => true], null];
            }
            return [null, Security::INVALID_LOGIN];
        }
        if ($mode !== 'Use Table' && $mode !== 'Both') {
            return [null, Security::INVALID_LOGIN];
        }
        return $this->tableUser($security, $name, $password);
    }

    private function tableUser(array $security, string $name, string $password): array
    {
        $t = (array)($security['userTable'] ?? []);
        $db = $this->app->connections()->get(Connections::MAIN);
        $q = [$db->dialect(), 'quoteIdentifier'];
        $row = $db->query('SELECT * FROM ' . $q($t['table']) . ' WHERE ' . $q($t['login']) . ' = ?', [$name])
            ->fetch(\PDO::FETCH_ASSOC);
        if (!\is_array($row)) {
            // The same work and answer as a wrong password, so a name cannot be probed.
            \password_verify($password, '$2y$10$' . \str_repeat('a', 53));
            return [null, Security::INVALID_LOGIN];
        }
        $options = (array)($security['login'] ?? []);
        $profileField = (string)($t['profile'] ?? '');
        $profile = $profileField !== '' ? (\json_decode((string)($row[$profileField] ?? ''), true) ?: []) : [];
        $now = \time();
        if ($profileField !== '' && Security::isLocked($profile, $options, $now)) {
            return [null, Security::LOCKED];
        }
        [$ok, $rehash] = Security::passwordMatches($password, (string)($row[$t['password']] ?? ''),
            !empty($security['hashed']), !empty($security['caseSensitive']));
        $where = ' WHERE ' . $q($t['login']) . ' = ?';
        if (!$ok) {
            if ($profileField !== '' && !empty($options['trackRetry'])) {
                $profile = Security::withFailure($profile, $options, $now);
                $db->query('UPDATE ' . $q($t['table']) . ' SET ' . $q($profileField) . ' = ?' . $where,
                    [\json_encode($profile), $name]);
            }
            return [null, Security::INVALID_LOGIN];
        }
        if ($profileField !== '' && !empty($profile['failedLogins'])) {
            unset($profile['failedLogins']);
            $db->query('UPDATE ' . $q($t['table']) . ' SET ' . $q($profileField) . ' = ?' . $where,
                [\json_encode((object)$profile), $name]);
        }
        if ($rehash) {
            try {
                $db->query('UPDATE ' . $q($t['table']) . ' SET ' . $q($t['password']) . ' = ?' . $where,
                    [\password_hash($password, PASSWORD_DEFAULT), $name]);
            } catch (\PDOException $e) {
                // A column too short for the new hash keeps the old digest, which still verifies.
                self::logDatabaseError($e);
            }
        }
        $levelField = (string)($t['level'] ?? '');
        $level = $levelField !== '' && isset($row[$levelField]) && \is_numeric($row[$levelField])
            ? (int)$row[$levelField] : ($levelField !== '' ? 0 : null);
        $idField = (string)($t['userId'] ?? '');
        return [['name' => (string)$row[$t['login']], 'level' => $level, 'admin' => $level === Security::ADMINISTRATOR,
            'id' => $idField !== '' ? ($row[$idField] ?? null) : null], null];
    }
}
