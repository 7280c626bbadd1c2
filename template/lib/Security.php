<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * Logins and rights. meta/app.php "security" holds the mode ("Hard Code", "Use Table", "Both"),
 * the user table (table, login, password, level, profile fields), the password options, the
 * static levels or the dynamic level tables; meta/<object>.php "security" the object's masks by
 * level ID and its Anonymous mask; config.php "security" the administrator's login name and a
 * salted PBKDF2-SHA256 hash of the password (never the password itself).
 *
 * Every request of a secured application passes handle(): the login and logout pages are
 * answered here, every other page is refused unless the user holds its right (Anonymous gets
 * the login page, a signed-in user 403).
 */
final class Security
{
    public const ADD = 1;
    public const DELETE = 2;
    public const EDIT = 4;
    public const LIST = 8;
    public const VIEW = 32;
    public const SEARCH = 64;
    public const IMPORT = 128;
    public const LOOKUP = 256;
    public const ALL = 511;
    public const ADMINISTRATOR = -1;
    public const ANONYMOUS = -2;

    /** The right each page kind needs. */
    public const KIND_RIGHTS = [
        'list' => self::LIST, 'view' => self::VIEW, 'add' => self::ADD, 'edit' => self::EDIT,
        'delete' => self::DELETE, 'search' => self::SEARCH, 'import' => self::IMPORT,
        'update' => self::EDIT, 'lookup' => self::LOOKUP, 'summary' => self::LIST,
    ];

    private const SESSION_USER = 'varnisto_user';
    public const INVALID_LOGIN = 'Incorrect user name or password.';
    public const LOCKED = 'The account is locked after too many failed logins. Please try again later.';
    public const NO_RIGHT = 'You do not have the right to use this page.';

    /** The application of this request, for the lookups' user ID predicate. */
    private static ?App $app = null;
    /** Masks of dynamic levels read this request, by level ID and object. */
    private static array $dynamicMasks = [];
    /** The signed-in user as read this request: [session's name and stamp, the user]. */
    private static ?array $checkedUser = null;
    /** The user's masks on the lookups' tables read this request, by object name. */
    private static array $lookupMasks = [];
    /** Other objects' descriptions read this request, by file. */
    private static array $descriptions = [];
    /**
     * The session of the request that handle() or requireRight() checked: the checks made where no
     * request is at hand (the lookups' and details' tables) read the user from it, not from a
     * session object of their own that would read the store again.
     */
    private static ?Session $session = null;

    public static function enabled(array $app): bool
    {
        $mode = (string)($app['security']['mode'] ?? '');
        return $mode !== '' && \strcasecmp($mode, 'None') !== 0;
    }

    /** The account pages this module answers, by page kind. */
    private const ACCOUNT_PAGES = [
        'register' => Pages\RegisterPage::class, 'activate' => Pages\ActivatePage::class,
        'changepwd' => Pages\ChangePasswordPage::class, 'recover' => Pages\RecoverPage::class,
        'permissions' => Pages\PermissionsPage::class,
    ];

    /** Answers the login and account pages, or refuses a page the user may not use. */
    public static function handle(App $app, Request $request): bool
    {
        self::$app = $app;
        // One session object for the request: a login resumed here is seen by the checks below.
        $session = self::$session = Session::of($request);
        $resumed = null;
        if (self::enabled($app->app)) {
            $resumed = RememberMe::resume($app, $request, $session);
            LoginSessions::touch($app, $session);
        }
        // The audit trail and the e-mail log name this request's user.
        Audit::begin($app, $request);
        if ($resumed !== null) {
            Audit::loggedIn($resumed);
        }
        if ($app->kind === 'login' || $app->kind === 'logout') {
            if (!self::enabled($app->app)) {
                throw new HttpError(404, HttpError::NOT_FOUND);
            }
            $page = new Pages\LoginPage($app, $request);
            $app->kind === 'login' ? $page->handle() : $page->logout();
            return true;
        }
        if (isset(self::ACCOUNT_PAGES[$app->kind])) {
            if (!self::enabled($app->app)) {
                throw new HttpError(404, HttpError::NOT_FOUND);
            }
            $class = self::ACCOUNT_PAGES[$app->kind];
            (new $class($app, $request))->handle();
            return true;
        }
        if (!self::enabled($app->app) || !isset(self::KIND_RIGHTS[$app->kind])) {
            return false;
        }
        $user = self::user($session);
        if (self::allows($app, $user, self::KIND_RIGHTS[$app->kind])) {
            return false;
        }
        if ($user === null) {
            \header('Location: login.php?return=' . \rawurlencode(self::currentPage($request)), true, 303);
            return true;
        }
        throw new HttpError(403, self::NO_RIGHT);
    }

    /**
     * For endpoints outside the pages (lookup.php) and writes to another object of the page (a
     * lookup's table, a detail): throws unless the right is held on the page's object, or on
     * $object (a description) when given.
     */
    public static function requireRight(App $app, Request $request, int $right, ?array $object = null): void
    {
        if (!self::enabled($app->app)) {
            return;
        }
        // The lookups' user ID predicate and rights read this request's application.
        self::$app = $app;
        $session = self::$session = Session::of($request);
        RememberMe::resume($app, $request, $session);
        $user = self::user($session);
        $mask = $object === null ? self::mask($app, $user)
            : self::objectMask($app->app, (array)($object['security'] ?? []), $user, $app);
        if (($mask & $right) !== $right) {
            throw new HttpError($user === null ? 401 : 403, self::NO_RIGHT);
        }
    }

    /** Whether the signed-in user holds the right on another object (a description); always without security. */
    public static function objectAllows(App $app, array $object, int $right): bool
    {
        if (!self::enabled($app->app)) {
            return true;
        }
        $user = self::user(self::requestSession());
        return (self::objectMask($app->app, (array)($object['security'] ?? []), $user, $app) & $right) === $right;
    }

    /** The application of this request: the signed-in user is checked against its user table. */
    public static function beginRequest(App $app): void
    {
        self::$app = $app;
        self::$checkedUser = null;
        self::$session = null;
    }

    /** The session of this request: the one handle() checked, else the request's own (Session::of). */
    private static function requestSession(): Session
    {
        return self::$session ??= Session::of(Request::fromGlobals());
    }

    /**
     * The signed-in user (name, level, admin, ID) or null for Anonymous. A user of the user table
     * is read from its row once a request (one query by login name): the level and the ID are the
     * row's, and a session whose user is gone, not activated, or has another password than at
     * login is signed out.
     */
    public static function user(Session $session): ?array
    {
        $user = $session->value(self::SESSION_USER);
        if (!\is_array($user)) {
            return null;
        }
        if (!empty($user['hardCoded']) || self::$app === null || !self::enabled(self::$app->app)) {
            return $user;
        }
        $key = (string)($user['name'] ?? '') . "\0" . (string)($user['stamp'] ?? '');
        if (self::$checkedUser === null || self::$checkedUser[0] !== $key) {
            $current = self::currentUser(self::$app, $user);
            if ($current === null) {
                self::signOut($session);
                return null;
            }
            self::$checkedUser = [$key, $current];
        }
        return self::$checkedUser[1];
    }

    /**
     * The session's user as the user table holds it now; null when it may not stay signed in.
     * With dynamic levels the row comes with its level's masks, in one statement.
     */
    private static function currentUser(App $app, array $user): ?array
    {
        $users = UserTable::of($app);
        $dynamic = $app->app['security']['dynamic'] ?? null;
        if (\is_array($dynamic) && (string)($app->app['security']['userTable']['level'] ?? '') !== '') {
            $row = self::rowWithMasks($users, (string)($user['name'] ?? ''), $dynamic,
                (string)$app->app['security']['userTable']['level']);
        } else {
            $row = $users->findByName((string)($user['name'] ?? ''));
        }
        if ($row === null || !$users->isActivated($row) ||
            !self::stampMatches((string)($user['stamp'] ?? ''), $users->storedPassword($row))) {
            return null;
        }
        return self::userOfRow($app, $row, (string)$user['stamp']);
    }

    /**
     * What the session keeps of a user of the table: name, level, administrator, ID, and the
     * stamp of its password, a new one unless $stamp (the session's own, already checked) is given.
     */
    public static function userOfRow(App $app, array $row, ?string $stamp = null): array
    {
        $t = (array)($app->app['security']['userTable'] ?? []);
        $levelField = (string)($t['level'] ?? '');
        $level = $levelField !== '' && isset($row[$levelField]) && \is_numeric($row[$levelField])
            ? (int)$row[$levelField] : ($levelField !== '' ? 0 : null);
        $idField = (string)($t['userId'] ?? '');
        $user = ['name' => (string)$row[$t['login']], 'level' => $level, 'admin' => $level === self::ADMINISTRATOR,
            'id' => $idField !== '' ? ($row[$idField] ?? null) : null];
        return $stamp !== null ? ['stamp' => $stamp] + $user
            : $user + ['stamp' => self::passwordStamp((string)($row[(string)($t['password'] ?? '')] ?? ''))];
    }

    /**
     * The mark of a stored password that the session keeps (a keyed digest with a salt of its
     * own, never the value): another password in the row ends the login.
     */
    public static function passwordStamp(string $stored, ?string $salt = null): string
    {
        $salt ??= \bin2hex(\random_bytes(8));
        return $salt . '.' . \substr(\hash_hmac('sha256', $stored, $salt), 0, 32);
    }

    /** Whether $stamp (passwordStamp) was made of the stored password $stored. */
    public static function stampMatches(string $stamp, string $stored): bool
    {
        $salt = \explode('.', $stamp, 2)[0];
        return $stamp !== '' && $salt !== '' && \hash_equals(self::passwordStamp($stored, $salt), $stamp);
    }

    public static function signIn(Session $session, array $user): void
    {
        // A new session id and form token at login: those seen before it are worth nothing after.
        $session->renew();
        $session->dropToken();
        $session->setValue(self::SESSION_USER, $user);
        self::$checkedUser = null;
    }

    /** The signed-in user's entry after its own change of the row (a new password): same session. */
    public static function keepSignedIn(Session $session, array $user): void
    {
        $session->setValue(self::SESSION_USER, $user);
        self::$checkedUser = null;
    }

    public static function signOut(Session $session): void
    {
        $session->setValue(self::SESSION_USER, null);
        $session->renew();
        self::$checkedUser = null;
    }

    public static function allows(App $app, ?array $user, int $right): bool
    {
        return (self::mask($app, $user) & $right) === $right;
    }

    /** The user's mask on the page's object. */
    public static function mask(App $app, ?array $user): int
    {
        return self::objectMask($app->app, (array)($app->object['security'] ?? []), $user, $app);
    }

    /**
     * The user's mask on an object, from its security array ("name", "anonymous", "permissions"
     * by level ID): the page's object, or the object a menu item links to. $application is
     * meta/app.php; $app, the request that reads dynamic levels (this request's by default).
     * Without a request holding the connection settings (the start page reads none) a dynamic
     * level has no rights.
     */
    public static function objectMask(array $application, array $object, ?array $user, ?App $app = null): int
    {
        if ($user === null) {
            return (int)($object['anonymous'] ?? 0);
        }
        if (!empty($user['admin'])) {
            return self::ALL;
        }
        $level = $user['level'] ?? null;
        if ($level === null || (string)($application['security']['userTable']['level'] ?? '') === '') {
            return self::ALL;
        }
        $level = (int)$level;
        if ($level === self::ADMINISTRATOR) {
            return self::ALL;
        }
        if ($level === self::ANONYMOUS) {
            return (int)($object['anonymous'] ?? 0);
        }
        $dynamic = $application['security']['dynamic'] ?? null;
        if (\is_array($dynamic)) {
            $app ??= self::$app;
            return $app === null || $app->config === [] ? 0
                : self::dynamicMask($app, $dynamic, $level, (string)($object['name'] ?? ''));
        }
        return (int)(((array)($object['permissions'] ?? []))[$level] ?? 0);
    }

    /**
     * The user's row, and the masks of its level kept for dynamicMask(), from one statement
     * (UserTable::findWithRights). The masks are kept only for a level that is a whole number as
     * stored, which the join compares as dynamicMask's statement does. A database that cannot
     * compare the two level columns (PostgreSQL with a text and a number) reads the row alone;
     * the masks follow in dynamicMask's statement.
     */
    private static function rowWithMasks(UserTable $users, string $name, array $dynamic, string $levelField): ?array
    {
        try {
            [$row, $masks] = $users->findWithRights($name, $dynamic);
        } catch (\PDOException $e) {
            return $users->findByName($name);
        }
        $level = $row[$levelField] ?? null;
        if ($row !== null && $masks !== null && (\is_int($level) || (\is_string($level) && \preg_match('/^-?[1-9][0-9]{0,9}$|^0$/', $level)))) {
            self::$dynamicMasks[(int)$level] ??= $masks;
        }
        return $row;
    }

    /** A level's mask from the permission table; every row of the level read once a request. */
    private static function dynamicMask(App $app, array $d, int $level, string $object): int
    {
        if (!isset(self::$dynamicMasks[$level])) {
            $db = $app->connections()->get(Connections::MAIN);
            $q = [$db->dialect(), 'quoteIdentifier'];
            // The level is an integer, written as a number: a statement without values runs in one
            // round trip where a prepared one takes three, on every page of a signed-in user.
            $rows = $db->query('SELECT ' . $q($d['nameField']) . ', ' . $q($d['maskField']) . ' FROM ' .
                $q($d['table']) . ' WHERE ' . $q($d['levelField']) . ' = ' . $level)->fetchAll(\PDO::FETCH_NUM);
            self::$dynamicMasks[$level] = [];
            foreach ($rows as [$name, $mask]) {
                self::$dynamicMasks[$level][(string)$name] = (int)$mask;
            }
        }
        return self::$dynamicMasks[$level][(string)($d['projectId'] ?? '') . $object] ?? 0;
    }

    /** Forgets what dynamic levels were read (between requests of a test). */
    public static function reset(): void
    {
        self::$app = null;
        self::$dynamicMasks = [];
        self::$lookupMasks = [];
        self::$descriptions = [];
        self::$checkedUser = null;
        self::$session = null;
    }

    // ---- user ID security

    /**
     * Limits a page's table to the signed-in user's rows when its object has a user ID field:
     * for each right not in the object's "allowViewAll", the rows whose user ID is the user's
     * or a child's (the user table's parent field naming the user); an added row gets the
     * user's ID and an update leaves it alone. The Administrator is not limited.
     */
    public static function restrictTable(App $app, Request $request, Table $table): void
    {
        if (!self::enabled($app->app)) {
            return;
        }
        $user = self::user(Session::of($request));
        $restriction = self::rowRestriction($app, $app->object, $user, $app->db()->dialect());
        if ($restriction !== null) {
            $table->restrict($restriction['predicates'], self::KIND_RIGHTS[$app->kind] ?? self::ALL,
                $restriction['forced'], $restriction['kept']);
        }
    }

    /**
     * The table of another object of the page (a detail, a lookup's table), limited by that
     * object's user ID security for the signed-in user as restrictTable limits the page's own.
     */
    public static function objectTable(App $app, array $object, int $readRight = self::LIST): Table
    {
        $table = new Table($app->db(), $object);
        if (!self::enabled($app->app)) {
            return $table;
        }
        $user = self::user(self::requestSession());
        $restriction = self::rowRestriction($app, $object, $user, $app->db()->dialect());
        if ($restriction !== null) {
            $table->restrict($restriction['predicates'], $readRight, $restriction['forced'], $restriction['kept']);
        }
        return $table;
    }

    /**
     * The predicate [sql, values] that limits the rows of an object (a description) for the
     * signed-in user under this right, its own user ID field's or its master's; null when every
     * row is the user's.
     */
    public static function rowPredicate(App $app, array $object, int $right): ?array
    {
        if (!self::enabled($app->app)) {
            return null;
        }
        $restriction = self::rowRestriction($app, $object, self::user(self::requestSession()),
            $app->db()->dialect());
        return $restriction['predicates'][$right] ?? null;
    }

    /**
     * userIdRestriction() of an object's description; an object without a user ID field of its
     * own is limited through its masters instead: a row is the user's when its master row is.
     */
    private static function rowRestriction(App $app, array $object, ?array $user, Dialect $dialect): ?array
    {
        $restriction = self::userIdRestriction($app->app, (array)($object['security'] ?? []), $user, $dialect);
        if ((string)($object['security']['userIdField'] ?? '') !== '') {
            return $restriction;
        }
        // A report reads its source's masters ("sourceObject": the source's description name).
        $source = (string)($object['sourceObject'] ?? '');
        if (!isset($object['masters']) && $source !== '') {
            $object['masters'] = self::description($app, $source)['masters'] ?? [];
        }
        $predicates = self::masterPredicates($app, $object, $user, $dialect, []);
        if (!$predicates) {
            return $restriction;
        }
        $restriction ??= ['forced' => [], 'kept' => []];
        $restriction['predicates'] = $predicates;
        return $restriction;
    }

    /** Another object's description by its name, read once a request; null when there is none. */
    private static function description(App $app, string $name): ?array
    {
        if (!\preg_match('/^[A-Za-z0-9_]+$/', $name)) {
            return null;
        }
        $file = $app->root . '/meta/' . $name . '.php';
        if (!\array_key_exists($file, self::$descriptions)) {
            self::$descriptions[$file] = \is_file($file) ? App::readArray($file) : null;
        }
        return self::$descriptions[$file];
    }

    /**
     * The rights a detail row is read or written under, on its master: a read needs the same
     * read of the master; adding, changing or deleting a detail row changes its master.
     */
    private const MASTER_RIGHTS = [
        self::ADD => self::EDIT, self::DELETE => self::EDIT, self::EDIT => self::EDIT, self::LIST => self::LIST,
        self::VIEW => self::VIEW, self::SEARCH => self::SEARCH, self::IMPORT => self::EDIT,
        self::LOOKUP => self::LOOKUP, self::ALL => self::ALL,
    ];

    /**
     * By right, the predicate "the row's pair values name a master row the user reaches" over
     * every master that is limited (by its own user ID field or, in turn, by its masters); []
     * when no master is limited. $seen stops a cycle of relationships.
     */
    private static function masterPredicates(App $app, array $object, ?array $user, Dialect $dialect,
        array $seen): array
    {
        $name = (string)($object['metaName'] ?? $object['name'] ?? '');
        if (isset($seen[$name]) || \count($seen) > 8) {
            return [];
        }
        $seen[$name] = true;
        $q = [$dialect, 'quoteIdentifier'];
        $predicates = [];
        foreach ((array)($object['masters'] ?? []) as $entry) {
            $masterName = (string)($entry['master'] ?? '');
            $master = self::description($app, $masterName);
            if ($master === null) {
                continue;
            }
            $limits = (string)($master['security']['userIdField'] ?? '') !== ''
                ? (self::userIdRestriction($app->app, (array)$master['security'], $user, $dialect)['predicates'] ?? [])
                : self::masterPredicates($app, $master + ['metaName' => $masterName], $user, $dialect, $seen);
            if (!$limits) {
                continue;
            }
            $pairs = (array)($entry['pairs'] ?? []);
            if (!$pairs) {
                continue;
            }
            $detailColumns = \array_map(static fn($p) => $q((string)$p['detailField']), $pairs);
            $masterColumns = \array_map(static fn($p) => $q((string)$p['masterField']), $pairs);
            $from = (new Table($app->db(), $master))->quotedName();
            $left = \count($pairs) === 1 ? $detailColumns[0] : '(' . \implode(', ', $detailColumns) . ')';
            foreach (self::MASTER_RIGHTS as $right => $masterRight) {
                $limit = $limits[$masterRight] ?? null;
                if ($limit === null) {
                    continue;
                }
                $sql = $left . ' IN (SELECT ' . \implode(', ', $masterColumns) . ' FROM ' . $from . ' WHERE ' .
                    $limit[0] . ')';
                $predicates[$right] = isset($predicates[$right])
                    ? ['(' . $predicates[$right][0] . ') AND (' . $sql . ')', \array_merge($predicates[$right][1], $limit[1])]
                    : [$sql, $limit[1]];
            }
        }
        return $predicates;
    }

    /**
     * Whether the signed-in user may see the rows of a lookup's table (its options and the labels
     * of stored values): List or Lookup on the object the lookup names ("object"). A lookup of a
     * table that is no object of the application is not limited here.
     */
    public static function lookupAllowed(array $lookup): bool
    {
        $name = (string)($lookup['object'] ?? '');
        if (self::$app === null || !self::enabled(self::$app->app) || $name === '') {
            return true;
        }
        if (!isset(self::$lookupMasks[$name])) {
            $object = self::description(self::$app, $name);
            self::$lookupMasks[$name] = $object === null ? self::ALL : self::objectMask(self::$app->app,
                (array)($object['security'] ?? []), self::user(self::requestSession()), self::$app);
        }
        return (self::$lookupMasks[$name] & (self::LIST | self::LOOKUP)) !== 0;
    }

    /**
     * The predicate [sql, values] a lookup of a table with a user ID field adds to its option
     * queries (the user's and its children's rows, unless Lookup is in "allowViewAll"); null when
     * nothing is limited.
     */
    public static function lookupPredicate(array $lookup, Dialect $dialect): ?array
    {
        if (self::$app === null || !self::enabled(self::$app->app) || (string)($lookup['userIdField'] ?? '') === '') {
            return null;
        }
        $object = ['name' => (string)($lookup['table'] ?? ''), 'userIdField' => (string)$lookup['userIdField'],
            'allowViewAll' => (int)($lookup['allowViewAll'] ?? 0)];
        $restriction = self::userIdRestriction(self::$app->app, $object, self::user(self::requestSession()),
            $dialect);
        return $restriction['predicates'][self::LOOKUP] ?? null;
    }

    /**
     * The predicates ([sql, values] by right), the values an added row gets and the columns an
     * update keeps, for this user on this object; null when nothing is limited.
     */
    public static function userIdRestriction(array $app, array $object, ?array $user, Dialect $dialect): ?array
    {
        $users = (array)($app['security']['userTable'] ?? []);
        $isUserTable = (string)($object['name'] ?? '') === (string)($users['table'] ?? '');
        if (!empty($user['admin']) || ($user !== null && ($user['level'] ?? null) === self::ADMINISTRATOR)) {
            return null;
        }
        $kept = $isUserTable ? self::adminOnlyColumns($users) : [];
        $forced = $isUserTable && (string)($users['level'] ?? '') !== '' ? [(string)$users['level'] => 0] : [];
        $column = (string)($object['userIdField'] ?? '');
        if ($column === '' || (string)($users['userId'] ?? '') === '') {
            return $kept || $forced ? ['predicates' => [], 'forced' => $forced, 'kept' => $kept] : null;
        }
        $kept[] = $column;
        $id = $user['id'] ?? null;
        if ($id !== null && !$isUserTable) {
            $forced[$column] = $id;
        }
        $predicate = self::ownRows($dialect, $users, $column, $id);
        $allowed = (int)($object['allowViewAll'] ?? 0);
        $predicates = [];
        foreach ([self::ADD, self::DELETE, self::EDIT, self::LIST, self::VIEW, self::SEARCH, self::IMPORT,
            self::LOOKUP, self::ALL] as $right) {
            if (($allowed & $right) !== $right) {
                $predicates[$right] = $predicate;
            }
        }
        return ['predicates' => $predicates, 'forced' => $forced, 'kept' => \array_values(\array_unique($kept))];
    }

    /** "column = ?" or the user's and its children's rows; no row at all without an ID. */
    private static function ownRows(Dialect $dialect, array $users, string $column, $id): array
    {
        if ($id === null || $id === '') {
            return ['1 = 0', []];
        }
        $q = [$dialect, 'quoteIdentifier'];
        $own = $q($column) . ' = ?';
        $parent = (string)($users['parentUserId'] ?? '');
        if ($parent === '') {
            return [$own, [$id]];
        }
        return [$own . ' OR ' . $q($column) . ' IN (SELECT ' . $q((string)$users['userId']) . ' FROM ' .
            $q((string)$users['table']) . ' WHERE ' . $q($parent) . ' = ?)', [$id, $id]];
    }

    /** The user table's columns only the Administrator writes: level, user ID, parent, activated. */
    private static function adminOnlyColumns(array $users): array
    {
        $columns = [];
        foreach (['level', 'userId', 'parentUserId', 'activated'] as $key) {
            if ((string)($users[$key] ?? '') !== '') {
                $columns[] = (string)$users[$key];
            }
        }
        return $columns;
    }

    // ---- passwords

    /**
     * Whether a typed password fits the stored one, and whether the stored value is to be
     * replaced by a password_hash value (a legacy MD5 digest that matched).
     *
     * @return array{0: bool, 1: bool}
     */
    public static function passwordMatches(string $typed, string $stored, bool $hashed, bool $caseSensitive): array
    {
        if ($hashed) {
            if (\preg_match('/^[0-9a-f]{32}$/i', $stored)) {
                $ok = \hash_equals(\strtolower($stored), \md5($typed));
                return [$ok, $ok];
            }
            return [$stored !== '' && \password_verify($typed, $stored), false];
        }
        if ($stored === '') {
            return [false, false];
        }
        if ($caseSensitive) {
            return [\hash_equals($stored, $typed), false];
        }
        return [\hash_equals(\mb_strtolower($stored), \mb_strtolower($typed)), false];
    }

    /** The administrator's password against "pbkdf2_sha256$iterations$salt$hash" (base64 parts). */
    public static function adminPasswordMatches(string $typed, string $encoded): bool
    {
        $parts = \explode('$', $encoded);
        if (\count($parts) !== 4 || $parts[0] !== 'pbkdf2_sha256' || !\ctype_digit($parts[1])) {
            return false;
        }
        $salt = \base64_decode($parts[2], true);
        $hash = \base64_decode($parts[3], true);
        $iterations = (int)$parts[1];
        if ($salt === false || $hash === false || $hash === '' || $iterations < 1) {
            return false;
        }
        return \hash_equals($hash, \hash_pbkdf2('sha256', $typed, $salt, $iterations, \strlen($hash), true));
    }

    /** The page to go back to after a login: a page of this application only. */
    public static function safeReturn(?string $page): ?string
    {
        if ($page === null || !\preg_match('~^[A-Za-z0-9_.\-]+\.php(\?[A-Za-z0-9_.\-=&%+]*)?$~', $page)) {
            return null;
        }
        return $page;
    }

    private static function currentPage(Request $request): string
    {
        $script = \basename((string)($_SERVER['SCRIPT_NAME'] ?? 'index.php'));
        $query = (string)($_SERVER['QUERY_STRING'] ?? '');
        return $script . ($query !== '' ? '?' . $query : '');
    }
}
