<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The user table of a secured application (meta/app.php "security" "userTable"): a user's row
 * by login name or e-mail address, its profile (JSON in the profile field), its password and
 * its activation. Identifiers come from the description only; every value is bound.
 */
final class UserTable
{
    private Db $db;
    private array $security;
    private array $t;

    public function __construct(Db $db, array $security)
    {
        $this->db = $db;
        $this->security = $security;
        $this->t = (array)($security['userTable'] ?? []);
    }

    public static function of(App $app): self
    {
        return new self($app->connections()->get(Connections::MAIN), (array)($app->app['security'] ?? []));
    }

    /** The column the description names under $key ('login', 'email', 'profile', …), or ''. */
    public function column(string $key): string
    {
        return (string)($this->t[$key] ?? '');
    }

    public function findByName(string $name): ?array
    {
        return $name === '' ? null : $this->findBy($this->column('login'), $name);
    }

    /** The user of an address (case folded); null when none or when two users share it. */
    public function findByEmail(string $address): ?array
    {
        $column = $this->column('email');
        if ($column === '' || $address === '') {
            return null;
        }
        $q = [$this->db->dialect(), 'quoteIdentifier'];
        $rows = $this->db->query('SELECT * FROM ' . $q($this->column('table')) . ' WHERE LOWER(' . $q($column) .
            ') = ?', [\mb_strtolower($address)])->fetchAll(\PDO::FETCH_ASSOC);
        return \count($rows) === 1 ? $rows[0] : null;
    }

    public function name(array $row): string
    {
        return (string)($row[$this->column('login')] ?? '');
    }

    public function email(array $row): string
    {
        $column = $this->column('email');
        return $column === '' ? '' : \trim((string)($row[$column] ?? ''));
    }

    public function storedPassword(array $row): string
    {
        return (string)($row[$this->column('password')] ?? '');
    }

    public function hasProfile(): bool
    {
        return $this->column('profile') !== '';
    }

    /** The row's profile (failed logins, sessions, tokens, password date); [] when none. */
    public function profile(array $row): array
    {
        $column = $this->column('profile');
        if ($column === '') {
            return [];
        }
        $profile = \json_decode((string)($row[$column] ?? ''), true);
        return \is_array($profile) ? $profile : [];
    }

    public function saveProfile(string $name, array $profile): void
    {
        if ($this->hasProfile()) {
            $this->update($name, [$this->column('profile') => \json_encode((object)$profile)]);
        }
    }

    /** Reads the profile afresh, changes it and writes it back. */
    public function changeProfile(string $name, callable $change): void
    {
        $row = $this->findByName($name);
        if ($row !== null && $this->hasProfile()) {
            $this->saveProfile($name, $change($this->profile($row)));
        }
    }

    /** The value the password column gets for a typed password ("Hashed password": password_hash). */
    public function passwordValue(string $password): string
    {
        return !empty($this->security['hashed']) ? self::hash($password) : $password;
    }

    /** The stored form of a password under "Hashed password". */
    public static function hash(string $password): string
    {
        return \password_hash($password, PASSWORD_DEFAULT);
    }

    /**
     * The user table's own description as its pages use it: the password column is a password
     * input that is never filled, stored as registration stores it ('hashPassword' with "Hashed
     * password"; an empty input on edit keeps the stored value), and it is on no list, view,
     * export or search. Other objects are returned as they are.
     */
    public static function guardPasswordField(array $app, array $object): array
    {
        $security = (array)($app['security'] ?? []);
        $t = (array)($security['userTable'] ?? []);
        $password = (string)($t['password'] ?? '');
        if (!Security::enabled($app) || $password === '' || (string)($object['name'] ?? '') !== (string)($t['table'] ?? '')) {
            return $object;
        }
        foreach ((array)($object['fields'] ?? []) as $i => $field) {
            if ((string)($field['name'] ?? '') !== $password) {
                continue;
            }
            $object['fields'][$i] = [
                'list' => false, 'view' => false, 'quickSearch' => false, 'sortable' => false,
                'advancedSearch' => false, 'extendedSearch' => false, 'hashPassword' => !empty($security['hashed']),
            ] + ((string)($field['editTag'] ?? '') === 'NO' ? [] : ['editTag' => 'PASSWORD']) + $field;
        }
        return $object;
    }

    public function setPassword(string $name, string $password): void
    {
        $this->update($name, [$this->column('password') => $this->passwordValue($password)]);
    }

    public function passwordMatches(array $row, string $typed): bool
    {
        return Security::passwordMatches($typed, $this->storedPassword($row), !empty($this->security['hashed']),
            !empty($this->security['caseSensitive']))[0];
    }

    /**
     * Whether the row may sign in. Where activation is required the activated column must be
     * on; otherwise only a row switched off there is inactive (NULL is not off).
     */
    public function isActivated(array $row): bool
    {
        $column = $this->column('activated');
        if ($column === '') {
            return true;
        }
        $on = $this->db->dialect()->readBool($row[$column] ?? null);
        return empty($this->security['register']['activate']) ? $on !== false : $on === true;
    }

    public function activate(string $name): void
    {
        $column = $this->column('activated');
        if ($column !== '') {
            $this->update($name, [$column => self::activatedValue(true)]);
        }
    }

    /**
     * The activated column's value: '1' or '0' as text, which a boolean and an integer column
     * both read on every database (PostgreSQL's 'true' is no integer).
     */
    public static function activatedValue(bool $on): string
    {
        return $on ? '1' : '0';
    }

    /** Adds a user; $values is column => value, columns from the description. */
    public function insert(array $values): void
    {
        $q = [$this->db->dialect(), 'quoteIdentifier'];
        $columns = \implode(', ', \array_map($q, \array_keys($values)));
        $marks = \implode(', ', \array_fill(0, \count($values), '?'));
        $this->db->query('INSERT INTO ' . $q($this->column('table')) . " ($columns) VALUES ($marks)",
            \array_values($values));
    }

    private function update(string $name, array $values): void
    {
        $q = [$this->db->dialect(), 'quoteIdentifier'];
        $set = \implode(', ', \array_map(static fn($c) => $q($c) . ' = ?', \array_keys($values)));
        $this->db->query('UPDATE ' . $q($this->column('table')) . ' SET ' . $set . ' WHERE ' .
            $q($this->column('login')) . ' = ?', [...\array_values($values), $name]);
    }

    /** The names of the permission's columns beside the user's row in findWithRights(). */
    private const RIGHT_NAME = 'varnisto_right_name';
    private const RIGHT_MASK = 'varnisto_right_mask';

    /**
     * The user's row by login name and the masks of its level from the permission table of
     * dynamic levels ($dynamic: table, nameField, levelField, maskField), in one statement: the
     * row joined with its level's permission rows. Returns [row or null, [object name => mask]],
     * the masks null when two users share the name (the row is then the first, as findByName's).
     */
    public function findWithRights(string $name, array $dynamic): array
    {
        if ($name === '') {
            return [null, []];
        }
        $statement = $this->db->query($this->withRightsStatement($dynamic), [$name]);
        $row = null;
        $masks = [];
        while (($joined = $statement->fetch(\PDO::FETCH_ASSOC)) !== false) {
            if ($joined[self::RIGHT_NAME] !== null) {
                $masks[(string)$joined[self::RIGHT_NAME]] = (int)$joined[self::RIGHT_MASK];
            }
            unset($joined[self::RIGHT_NAME], $joined[self::RIGHT_MASK]);
            if ($row === null) {
                $row = $joined;
            } elseif ($joined !== $row) {
                return [$row, null];
            }
        }
        return [$row, $masks];
    }

    /** findWithRights()'s statement, the login name its one value. */
    public function withRightsStatement(array $dynamic): string
    {
        $dialect = $this->db->dialect();
        $q = [$dialect, 'quoteIdentifier'];
        return 'SELECT u.*, p.' . $q((string)$dynamic['nameField']) . ' AS ' . self::RIGHT_NAME .
            ', p.' . $q((string)$dynamic['maskField']) . ' AS ' . self::RIGHT_MASK . ' FROM ' . $q($this->column('table')) .
            ' u LEFT JOIN ' . $q((string)$dynamic['table']) . ' p ON p.' . $q((string)$dynamic['levelField']) . ' = u.' .
            $q($this->column('level')) . ' WHERE ' . $dialect->selectsFewRows('u.' . $q($this->column('login')) . ' = ?');
    }

    private function findBy(string $column, string $value): ?array
    {
        $q = [$this->db->dialect(), 'quoteIdentifier'];
        $row = $this->db->query('SELECT * FROM ' . $q($this->column('table')) . ' WHERE ' . $q($column) . ' = ?',
            [$value])->fetch(\PDO::FETCH_ASSOC);
        return \is_array($row) ? $row : null;
    }
}
