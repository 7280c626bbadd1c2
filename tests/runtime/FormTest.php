<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Form;
use Varnisto\Request;
use Varnisto\Table;

/**
 * The write rules: which columns an add or edit post writes, with which value, and which empty
 * fields it refuses before any SQL; then the same on the databases, with the transaction.
 */
final class FormTest extends TestCase
{
    private const LEFT_OUT = 'left out';
    private const REFUSED = 'refused';

    /** [field keys, posted text (null: not in the post), add result, edit result] */
    public static function rules(): array
    {
        $required = ['nullable' => false];
        $nullable = ['nullable' => true];
        $withDefault = ['nullable' => false, 'hasDefault' => true];
        $number = ['kind' => 'int', 'nullable' => true];
        $box = ['kind' => 'bool', 'editTag' => 'CHECKBOX', 'nullable' => false, 'hasDefault' => true];
        $readOnly = ['readOnly' => true, 'nullable' => false];
        return [
            'text written as posted' => [$required, ' a ', ' a ', ' a '],
            'empty required refused' => [$required, '', self::REFUSED, self::REFUSED],
            'required missing from the post' => [$required, null, self::REFUSED, self::LEFT_OUT],
            'empty nullable is NULL' => [$nullable, '', null, null],
            'nullable missing from the post' => [$nullable, null, null, self::LEFT_OUT],
            'empty with a database default' => [$withDefault, '', self::LEFT_OUT, self::REFUSED],
            'auto-increment empty' => [['kind' => 'int', 'nullable' => false, 'autoIncrement' => true], '',
                self::LEFT_OUT, self::REFUSED],
            'number typed' => [$number, ' 42 ', 42, 42],
            'number of spaces is empty' => [$number, '  ', null, null],
            'number that is none goes to the database' => [$number, '4x', '4x', '4x'],
            'check box on' => [$box, '1', true, true],
            'check box off' => [$box, '0', false, false],
            'check box missing is off' => [$box, null, false, false],
            'check box on a number column' => [['kind' => 'int', 'editTag' => 'CHECKBOX'], 'on', 1, 1],
            'read-only ignores the post' => [$readOnly, 'forged', self::LEFT_OUT, self::LEFT_OUT],
            'read-only takes its DefaultValue' => [$readOnly + ['hasDefaultValue' => true], 'forged', 'dv',
                self::LEFT_OUT],
            'empty password keeps the stored one' => [['editTag' => 'PASSWORD'], '', null, self::LEFT_OUT],
            'password written' => [['editTag' => 'PASSWORD'], 's3cret', 's3cret', 's3cret'],
        ];
    }

    /** @dataProvider rules */
    public function testReadsAddAndEditPosts(array $keys, ?string $posted, $add, $edit): void
    {
        $field = AppFixture::field(['name' => 'f'] + $keys);
        $request = new Request([], $posted === null ? [] : ['x_f' => $posted], ['REQUEST_METHOD' => 'POST']);
        $defaults = ['f' => static fn() => 'dv'];
        self::assertSame($add, self::outcome(Form::readAdd([$field], $request, $defaults)), 'add');
        self::assertSame($edit, self::outcome(Form::readEdit([$field], $request)), 'edit');
    }

    private static function outcome(array $form)
    {
        if (isset($form['errors']['f'])) {
            self::assertSame(Form::REQUIRED, $form['errors']['f']);
            self::assertArrayNotHasKey('f', $form['write'], 'a refused field is never written');
            return self::REFUSED;
        }
        return array_key_exists('f', $form['write']) ? $form['write']['f'] : self::LEFT_OUT;
    }

    public function testMarksRefusedFieldsNextToTheControl(): void
    {
        $field = AppFixture::field(['name' => 'f', 'caption' => 'F']);
        $html = (string)Form::control($field, '<v>', Form::REQUIRED);
        self::assertStringContainsString('class="form-control is-invalid"', $html);
        self::assertStringContainsString('<div class="invalid-feedback">' . Form::REQUIRED . '</div>', $html);
        self::assertStringContainsString('value="&lt;v&gt;"', $html);
        $password = (string)Form::control(['editTag' => 'PASSWORD'] + $field, 'stored', null);
        self::assertStringNotContainsString('stored', $password, 'a stored password never reaches the page');
        $readOnly = (string)Form::control(['readOnly' => true] + $field, 'ro', null);
        self::assertStringContainsString('form-control-plaintext', $readOnly);
        self::assertStringNotContainsString('name=', $readOnly, 'a read-only value is never posted');
    }

    /**
     * An add and an edit through the database: left-out columns get their defaults, an empty
     * nullable field stores NULL, an edit keeps what its post leaves out; a failing second
     * statement rolls the first back.
     *
     * @dataProvider \Varnisto\Tests\Databases::provider
     */
    public function testWritesOnTheDatabase(string $type): void
    {
        $db = Databases::connect($type, $this);
        $d = $db->dialect();
        $name = Databases::tableName('form');
        $db->query('DROP TABLE IF EXISTS ' . $d->quoteIdentifier($name));
        $db->query('CREATE TABLE ' . $d->quoteIdentifier($name) . ' (id ' . Databases::type($type, 'id') .
            ', name VARCHAR(40) NOT NULL, note VARCHAR(40), qty INTEGER NOT NULL DEFAULT 5' .
            ', active ' . Databases::type($type, 'bool') . ' NOT NULL DEFAULT ' . ($type === 'pgsql' ? 'TRUE' : '1') .
            ', code VARCHAR(10) UNIQUE)');
        $fields = array_map([AppFixture::class, 'field'], [
            ['name' => 'id', 'kind' => 'int', 'nullable' => false, 'hasDefault' => true, 'autoIncrement' => true,
                'readOnly' => true],
            ['name' => 'name', 'nullable' => false],
            ['name' => 'note'],
            ['name' => 'qty', 'kind' => 'int', 'nullable' => false, 'hasDefault' => true],
            ['name' => 'active', 'kind' => 'bool', 'editTag' => 'CHECKBOX', 'nullable' => false, 'hasDefault' => true],
            ['name' => 'code'],
        ]);
        $table = new Table($db, ['name' => $name, 'key' => ['id'], 'fields' => $fields]);
        try {
            $post = fn(array $values) => new Request([], $values, ['REQUEST_METHOD' => 'POST']);
            $add = Form::readAdd($fields, $post(['x_name' => 'n1', 'x_note' => '', 'x_qty' => '', 'x_active' => '1',
                'x_id' => '99']), []);
            self::assertSame([], $add['errors']);
            $table->insert($add['write']);
            $row = $this->onlyRow($table);
            self::assertNotSame('99', (string)$row['id'], 'the read-only key ignored the post');
            self::assertSame(['n1', null, 5, true], [$row['name'], $row['note'], (int)$row['qty'],
                $d->readBool($row['active'])]);

            $key = ['id' => (string)$row['id']];
            $table->update(['note' => 'kept', 'qty' => 7], $key);
            $edit = Form::readEdit($fields, $post(['x_name' => 'n2']));
            $table->update($edit['write'], $key);
            $row = $this->onlyRow($table);
            self::assertSame(['n2', 'kept', 7, false], [$row['name'], $row['note'], (int)$row['qty'],
                $d->readBool($row['active'])], 'only the posted fields and the shown check box were written');

            try {
                $db->transaction(function () use ($table): void {
                    $table->insert(['name' => 'first', 'code' => 'X']);
                    $table->insert(['name' => 'second', 'code' => 'X']);
                });
                self::fail('the duplicate code was accepted');
            } catch (\PDOException $e) {
                self::assertFalse($db->pdo()->inTransaction());
            }
            self::assertSame('n2', $this->onlyRow($table)['name'], 'the first insert was rolled back');
        } finally {
            $db->query('DROP TABLE ' . $d->quoteIdentifier($name));
        }
    }

    private function onlyRow(Table $table): array
    {
        $rows = $table->select($table->fields(), '', [], '', 10, 0);
        self::assertCount(1, $rows);
        return $rows[0];
    }
}
