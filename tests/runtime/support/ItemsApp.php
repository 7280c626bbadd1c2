<?php
declare(strict_types=1);

namespace Varnisto\Tests;

/** The application most page tests run: one SQLite table of items with every kind of field. */
final class ItemsApp
{
    public const SCHEMA = <<<'SQL'
CREATE TABLE items (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name VARCHAR(40) NOT NULL,
    note TEXT,
    qty INTEGER NOT NULL DEFAULT 5,
    active BOOLEAN NOT NULL DEFAULT 0,
    born DATE,
    secret VARCHAR(20),
    code VARCHAR(10) UNIQUE
);
INSERT INTO items (name, note, qty, active, born, code) VALUES
    ('Émile', 'first <b>bold</b>', 1, 1, '2024-01-02 00:00:00', 'A'),
    ('bob', NULL, 2, 0, NULL, 'B'),
    ('Carol 50%', 'x_y', 3, 1, '2023-05-06', 'C'),
    ('dave', 'note', 4, 0, NULL, 'D');
SQL;

    public static function create(string $database): AppFixture
    {
        $pdo = new \PDO('sqlite:' . $database);
        $pdo->exec(self::SCHEMA);
        return AppFixture::create(
            ['type' => 'sqlite', 'dsn' => 'sqlite:' . $database, 'user' => null, 'password' => null, 'schemas' => []],
            ['items' => [
                'name' => 'items',
                'caption' => 'Items',
                'key' => ['id'],
                'defaultSort' => [['field' => 'name', 'dir' => 'ASC']],
                'paging' => ['inlineDelete' => true],
                'defaults' => ['note' => "'from default'"],
                'fields' => [
                    ['name' => 'id', 'kind' => 'int', 'key' => true, 'nullable' => false, 'hasDefault' => true,
                        'autoIncrement' => true, 'add' => false, 'readOnly' => true, 'aggregate' => 'COUNT'],
                    ['name' => 'name', 'caption' => 'Name', 'nullable' => false, 'size' => 40, 'quickSearch' => true],
                    ['name' => 'note', 'caption' => 'Note', 'kind' => 'memo', 'editTag' => 'TEXTAREA',
                        'quickSearch' => true, 'hasDefaultValue' => true],
                    ['name' => 'qty', 'kind' => 'int', 'nullable' => false, 'hasDefault' => true,
                        'aggregate' => 'TOTAL'],
                    ['name' => 'active', 'kind' => 'bool', 'nullable' => false, 'hasDefault' => true,
                        'editTag' => 'CHECKBOX'],
                    ['name' => 'born', 'kind' => 'date'],
                    ['name' => 'secret', 'editTag' => 'PASSWORD', 'list' => false, 'view' => false],
                    ['name' => 'code', 'size' => 10],
                ],
            ]]
        );
    }
}
