<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Security;
use Varnisto\Table;

/**
 * User ID security on each database: a user reaches its own rows and those of the users whose
 * parent it is, through every statement of Table and the duplicate check; the operations in allowViewAll see every row;
 * an added row gets the user's ID and an update cannot give a row away.
 */
final class UserIdSecurityTest extends TestCase
{
    private const FIELDS = [
        ['name' => 'id', 'kind' => 'int', 'key' => true],
        ['name' => 'owner', 'kind' => 'int'],
        ['name' => 'item', 'kind' => 'text'],
    ];

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testRowsOfTheUserAndItsChildren(string $type): void
    {
        $db = Databases::connect($type, $this);
        $q = [$db->dialect(), 'quoteIdentifier'];
        $users = Databases::tableName('uid_users');
        $orders = Databases::tableName('uid_orders');
        foreach ([$orders, $users] as $name) {
            $db->pdo()->exec('DROP TABLE IF EXISTS ' . $q($name));
        }
        $db->pdo()->exec('CREATE TABLE ' . $q($users) . ' (uid INTEGER PRIMARY KEY, boss INTEGER, lvl INTEGER)');
        $db->pdo()->exec('CREATE TABLE ' . $q($orders) . ' (id INTEGER PRIMARY KEY, owner INTEGER, item VARCHAR(20))');
        try {
            // 1 is the parent of 2; 3 stands alone.
            $db->pdo()->exec('INSERT INTO ' . $q($users) . ' VALUES (1, NULL, 1), (2, 1, 1), (3, NULL, 1)');
            $db->pdo()->exec('INSERT INTO ' . $q($orders) . " VALUES (10, 1, 'a'), (20, 2, 'b'), (30, 3, 'c')");
            $app = ['security' => ['mode' => 'Both', 'userTable' => ['table' => $users, 'userId' => 'uid',
                'parentUserId' => 'boss', 'level' => 'lvl']]];
            $object = ['name' => $orders, 'key' => ['id'], 'fields' => self::FIELDS];
            $security = ['name' => $orders, 'userIdField' => 'owner', 'allowViewAll' => 0];
            $table = function (?array $user, int $readRight, int $allowViewAll = 0) use ($db, $app, $object, $security) {
                $t = new Table($db, $object);
                $r = Security::userIdRestriction($app, ['allowViewAll' => $allowViewAll] + $security, $user,
                    $db->dialect());
                if ($r !== null) {
                    $t->restrict($r['predicates'], $readRight, $r['forced'], $r['kept']);
                }
                return $t;
            };
            $ids = static fn(Table $t) => array_map(static fn($r) => (int)$r['id'],
                $t->select($t->fields(), '', [], 'ORDER BY ' . $q('id'), 100, 0));
            $parent = ['name' => 'p', 'level' => 1, 'id' => 1];
            $child = ['name' => 'c', 'level' => 1, 'id' => 2];
            $other = ['name' => 'o', 'level' => 1, 'id' => 3];
            // user => rows listed
            $cases = [
                'parent sees its own and its child\'s' => [$parent, [10, 20]],
                'child sees its own only' => [$child, [20]],
                'a user without children' => [$other, [30]],
                'no ID sees nothing' => [['name' => 'x', 'level' => 1, 'id' => null], []],
                'anonymous sees nothing' => [null, []],
                'administrator sees all' => [['name' => 'a', 'level' => -1, 'admin' => true], [10, 20, 30]],
            ];
            foreach ($cases as $case => [$user, $expected]) {
                $this->assertSame($expected, $ids($table($user, Security::LIST)), $case);
            }
            [$page, $count] = $table($parent, Security::LIST)->selectCounted([self::FIELDS[0]], '', [],
                'ORDER BY ' . $q('id'), 1, 1);
            $this->assertSame([[20], 2], [array_map(static fn($r) => (int)$r['id'], $page), $count]);
            $this->assertSame(2, $table($parent, Security::LIST)->countAndAggregates('', [], [])[0]);
            // A WHERE part of the page's own keeps its values after the predicate's.
            $t = $table($parent, Security::LIST);
            $this->assertSame([['id' => 20]], $t->select([self::FIELDS[0]], ' WHERE ' . $q('item') . ' = ?', ['b'],
                '', 10, 0));
            // The duplicate check tells only of rows the user reaches: another user's value
            // does not show, the child's does to its parent, and the edited row is left out.
            $item = self::FIELDS[2];
            $this->assertFalse(\Varnisto\Validation::isDuplicate($table($other, Security::ADD), $item, 'a', []));
            $this->assertTrue(\Varnisto\Validation::isDuplicate($table($parent, Security::ADD), $item, 'b', []));
            $this->assertFalse(\Varnisto\Validation::isDuplicate($table($child, Security::EDIT), $item, 'b',
                ['id' => '20']));
            $this->assertTrue(\Varnisto\Validation::isDuplicate($table(null, Security::ADD, Security::ADD), $item,
                'c', []));
            // Others' rows are not found, edited or deleted; the child's are, by its parent.
            $this->assertNull($table($child, Security::VIEW)->find(self::FIELDS, ['id' => '10']));
            $this->assertSame('b', $table($parent, Security::VIEW)->find(self::FIELDS, ['id' => '20'])['item']);
            $table($other, Security::EDIT)->update(['item' => 'taken'], ['id' => '10']);
            $this->assertSame(0, $table($other, Security::DELETE)->delete(['id' => '20']));
            $this->assertSame(1, $table($parent, Security::DELETE)->delete(['id' => '20']));
            // allowViewAll opens those operations only.
            $viewAll = Security::LIST | Security::VIEW | Security::SEARCH;
            $this->assertSame([10, 30], $ids($table($child, Security::LIST, $viewAll)));
            $this->assertSame(0, $table($child, Security::LIST, $viewAll)->delete(['id' => '30']));
            // An added row is the user's whatever was posted; an update cannot change the owner.
            $table($other, Security::ADD)->insert(['id' => 40, 'owner' => 1, 'item' => 'new']);
            $table($other, Security::EDIT)->update(['owner' => 1, 'item' => 'mine'], ['id' => '30']);
            $rows = $db->query('SELECT id, owner, item FROM ' . $q($orders) . ' ORDER BY id')->fetchAll(\PDO::FETCH_NUM);
            $this->assertSame([[10, 1, 'a'], [30, 3, 'mine'], [40, 3, 'new']],
                array_map(static fn($r) => [(int)$r[0], (int)$r[1], $r[2]], $rows));
        } finally {
            foreach ([$orders, $users] as $name) {
                $db->pdo()->exec('DROP TABLE IF EXISTS ' . $q($name));
            }
        }
    }
}
