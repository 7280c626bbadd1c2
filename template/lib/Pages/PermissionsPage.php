<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\Connections;
use Varnisto\Db;
use Varnisto\HttpError;
use Varnisto\Security;

/**
 * permissions.php: with dynamic user levels, the Administrator sets each level's rights on the
 * objects of "permissionPage" in the permission table. Only the Administrator reaches it
 * (Anonymous gets the login page, others 403). A post replaces the level's rows of those
 * objects in one transaction; other objects' rows are left alone.
 */
final class PermissionsPage extends Page
{
    public const SAVED = 'The permissions are saved.';
    /** The rights of the grid, in column order. */
    public const RIGHTS = [
        'Add' => Security::ADD, 'Delete' => Security::DELETE, 'Edit' => Security::EDIT, 'List' => Security::LIST,
        'Lookup' => Security::LOOKUP, 'Search' => Security::SEARCH, 'View' => Security::VIEW,
        'Import' => Security::IMPORT,
    ];

    public function handle(): void
    {
        $this->allowMethods(true);
        $dynamic = $this->app->app['security']['dynamic'] ?? null;
        $objects = (array)($this->app->app['security']['permissionPage'] ?? []);
        if (!\is_array($dynamic) || !$objects) {
            throw new HttpError(404, HttpError::NOT_FOUND);
        }
        $user = Security::user($this->session());
        if ($user === null) {
            \header('Location: login.php?return=permissions.php', true, 303);
            return;
        }
        if (empty($user['admin'])) {
            throw new HttpError(403, Security::NO_RIGHT);
        }
        $levels = $this->levels($dynamic);
        if ($this->request->isPost()) {
            $this->requireToken();
            $level = $this->chosenLevel($levels, $this->request->post('level', 20));
            $this->save($dynamic, $objects, $level);
            $this->redirect('permissions.php?level=' . $level, self::SAVED);
            return;
        }
        $level = $this->chosenLevel($levels, $this->request->query('level') ?? (string)\array_key_first($levels));
        $this->render('permissions', [
            'token' => $this->session()->token(),
            'levels' => $levels,
            'level' => $level,
            'rights' => self::RIGHTS,
            'objects' => $objects,
            'masks' => $this->masks($dynamic, $objects, $level),
        ], \Varnisto\Language::current()->translate('Permissions'));
    }

    /** The levels of the level table (ID => name), the Administrator's and Anonymous' left out. */
    private function levels(array $d): array
    {
        $q = [$this->db()->dialect(), 'quoteIdentifier'];
        $rows = $this->db()->query('SELECT ' . $q($d['levelIdField']) . ', ' . $q($d['levelNameField']) . ' FROM ' .
            $q($d['levelTable']) . ' ORDER BY ' . $q($d['levelIdField']))->fetchAll(\PDO::FETCH_NUM);
        $levels = [];
        foreach ($rows as [$id, $name]) {
            if ((int)$id >= 0) {
                $levels[(int)$id] = (string)$name;
            }
        }
        return $levels;
    }

    private function chosenLevel(array $levels, ?string $text): int
    {
        if ($text === null || !\preg_match('/^\d{1,9}$/', $text) || !isset($levels[(int)$text])) {
            throw new HttpError(404, HttpError::NOT_FOUND);
        }
        return (int)$text;
    }

    /** The level's mask on each object (by position in the list). */
    private function masks(array $d, array $objects, int $level): array
    {
        $q = [$this->db()->dialect(), 'quoteIdentifier'];
        $rows = $this->db()->query('SELECT ' . $q($d['nameField']) . ', ' . $q($d['maskField']) . ' FROM ' .
            $q($d['table']) . ' WHERE ' . $q($d['levelField']) . ' = ?', [$level])->fetchAll(\PDO::FETCH_NUM);
        $byName = [];
        foreach ($rows as [$name, $mask]) {
            $byName[(string)$name] = (int)$mask;
        }
        return \array_map(static fn($o) => $byName[self::entryName($d, $o)] ?? 0, \array_values($objects));
    }

    private function save(array $d, array $objects, int $level): void
    {
        $posted = $this->request->postList('r', 4000) ?? [];
        $q = [$this->db()->dialect(), 'quoteIdentifier'];
        $table = $q($d['table']);
        $this->db()->transaction(function (Db $db) use ($d, $objects, $level, $posted, $q, $table): void {
            foreach (\array_values($objects) as $i => $object) {
                $mask = 0;
                foreach (self::RIGHTS as $bit) {
                    if (\in_array($i . '_' . $bit, $posted, true)) {
                        $mask |= $bit;
                    }
                }
                $name = self::entryName($d, $object);
                $db->query('DELETE FROM ' . $table . ' WHERE ' . $q($d['levelField']) . ' = ? AND ' .
                    $q($d['nameField']) . ' = ?', [$level, $name]);
                $db->query('INSERT INTO ' . $table . ' (' . $q($d['nameField']) . ', ' . $q($d['levelField']) . ', ' .
                    $q($d['maskField']) . ') VALUES (?, ?, ?)', [$name, $level, $mask]);
            }
        });
        Security::reset();
    }

    /** The permission table's name of an object: the project ID before the object's name. */
    private static function entryName(array $d, array $object): string
    {
        return (string)($d['projectId'] ?? '') . (string)($object['name'] ?? '');
    }

    private function db(): Db
    {
        return $this->app->connections()->get(Connections::MAIN);
    }
}
