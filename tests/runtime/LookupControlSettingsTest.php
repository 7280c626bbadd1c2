<?php
declare(strict_types=1);

namespace Varnisto\Tests;

/**
 * A table lookup's radio buttons and check boxes with the Edit Tag's dropdown and custom
 * attributes, through the real request path on the three databases: the add, edit, search and
 * grid forms draw the options in the dropdown that names the chosen labels, every input takes
 * the custom attributes (never a script, the control's identity or what the script asks the
 * lookup by), and a posted value is still checked against the offered options.
 */
final class LookupControlSettingsTest extends DatabaseTestCase
{
    private const CUSTOM = 'data-mark="m" class="own" onclick="steal()" name="evil" data-parents="x_title" ' .
        'data-lookup="evil.php" data-type="text"';

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testLookupOptionsOpenFromTheDropdownWithTheCustomAttributes(string $type): void
    {
        $people = Databases::tableName('lkc_people');
        $tasks = Databases::tableName('lkc_tasks');
        [$config, $db, [$qp, $qt]] = $this->openTables($type, [$people => 'name VARCHAR(40) NOT NULL',
            $tasks => 'owner INTEGER, tags VARCHAR(80), title VARCHAR(40)']);
        $db->query("INSERT INTO $qp (name) VALUES ('Dresden'), ('Berlin'), ('Ulm'), ('Köln <b>')");
        $db->query("INSERT INTO $qt (owner, tags, title) VALUES (1, '1,4', 'task-a')");
        // The filter leaves out Ulm (3): a stored or posted 3 is no offered value.
        $lookup = static fn(bool $multiple) => self::lookup($people, ['filter' => 'notUlm', 'multiple' => $multiple,
            'order' => 'id', 'dropdown' => $multiple ? ['minWidth' => 150] : ['minWidth' => 200, 'maxHeight' => 120]]);
        $app = $this->app($config, ['t' => ['name' => $tasks, 'key' => ['id'], 'metaName' => 't',
            'options' => ['gridEdit' => true], 'lookupsFile' => 'events/t_lookups.php',
            'pages' => ['list' => 'tlist.php', 'view' => 'tview.php', 'add' => 'tadd.php', 'edit' => 'tedit.php',
                'delete' => 'tdelete.php', 'search' => 'tsearch.php'],
            'fields' => [
                ['name' => 'id', 'kind' => 'int', 'hasDefault' => true, 'autoIncrement' => true, 'readOnly' => true],
                ['name' => 'owner', 'kind' => 'int', 'editTag' => 'RADIO', 'advancedSearch' => true,
                    'lookup' => $lookup(false), 'control' => ['attributes' => self::CUSTOM]],
                ['name' => 'tags', 'editTag' => 'CHECKBOX', 'advancedSearch' => true, 'lookup' => $lookup(true),
                    'control' => ['attributes' => 'data-mark="t"']],
                ['name' => 'title'],
            ]]]);
        $app->writePage('tsearch.php', 'search', 't');
        file_put_contents($app->root . '/events/t_lookups.php', AppFixture::GUARD .
            "return ['notUlm' => static function () { return ['name <> ?', ['Ulm']]; }];\n");
        $server = $this->serve($app);

        $add = $server->get('tadd.php');
        self::assertSame(200, $add['status'], $add['body']);
        self::assertDropdown($add['body'], 'x_owner', 'Please select', ['200', '120']);
        self::assertDropdown($add['body'], 'x_tags', 'Please select', ['150', null]);
        // Each offered option an input with the custom attributes, and nothing of the refused ones.
        self::assertSame(3, preg_match_all('~<input type="radio" class="custom-control-input own" id="x_owner_\d" ' .
            'name="x_owner" value="\d"( checked)? data-mark="m">~', $add['body']));
        self::assertSame(3, preg_match_all('~<input type="checkbox" [^>]*name="x_tags\[\]"[^>]* data-mark="t">~',
            $add['body']));
        self::assertStringContainsString('Köln &lt;b&gt;', $add['body']);
        foreach (['steal', 'evil', 'data-parents', 'data-type="text"', '>Ulm<'] as $refused) {
            self::assertStringNotContainsString($refused, $add['body'], $refused);
        }
        self::assertMatchesRegularExpression('~id="x_owner" class="dropdown-menu varnisto-options[^"]*" ' .
            'aria-labelledby="x_owner_toggle" data-lookup="lookup.php" data-object="t" data-field="x_owner" ' .
            'data-type="radio" data-varnisto-option-attributes="[^"]*data-mark~', $add['body'],
            'the script rebuilds reloaded options with the custom attributes');

        // The edit form's buttons name the stored labels, in the options' order.
        $edit = $server->get('tedit.php?k_id=1');
        self::assertDropdown($edit['body'], 'x_owner', 'Dresden', ['200', '120']);
        self::assertDropdown($edit['body'], 'x_tags', 'Dresden, Köln &lt;b&gt;', ['150', null]);
        self::assertSame(1, preg_match('/name="token" value="([0-9a-f]{64})"/', $edit['body'], $m));
        $post = static fn(array $fields) => $server->post('tedit.php', ['token' => $m[1], 'k_id' => '1',
            'x_title' => 'task-a'] + $fields);

        // [posted, stored owner and tags afterwards]: only offered values are written.
        $posts = [
            'offered values' => [['x_owner' => '2', 'x_tags' => ['2', '4']], 303, ['2', '2,4']],
            'a value the filter leaves out' => [['x_owner' => '3', 'x_tags' => ['2']], 200, ['2', '2,4']],
            'a forged check box' => [['x_owner' => '1', 'x_tags' => ['1', '99']], 200, ['2', '2,4']],
        ];
        foreach ($posts as $what => [$fields, $status, $stored]) {
            $answer = $post($fields);
            self::assertSame($status, $answer['status'], $what);
            if ($status === 200) {
                self::assertStringContainsString('Please choose one of the offered values.', $answer['body'], $what);
            }
            $row = $db->query("SELECT owner, tags FROM $qt WHERE id = 1")->fetch(\PDO::FETCH_NUM);
            self::assertSame($stored, [(string)$row[0], (string)$row[1]], $what);
        }

        // The search takes one option: radio buttons in the dropdown, the first for no value.
        $search = $server->get('tsearch.php?x_owner=2');
        self::assertSame(200, $search['status'], $search['body']);
        self::assertDropdown($search['body'], 'as_owner', 'Berlin', ['200', '120']);
        self::assertDropdown($search['body'], 'as_tags', 'Please select', ['150', null]);
        self::assertMatchesRegularExpression('~<input type="radio" class="custom-control-input own" id="as_owner_0" ' .
            'name="x_owner" value="" data-mark="m"><label[^>]*>Please select</label>~', $search['body']);
        self::assertMatchesRegularExpression('~name="x_owner" value="2" checked data-mark="m">~', $search['body']);
        self::assertMatchesRegularExpression('~<input type="radio" [^>]*name="x_tags" value="4" data-mark="t">~',
            $search['body']);
        self::assertStringNotContainsString('name="x_tags[]"', $search['body']);
        self::assertStringNotContainsString('steal', $search['body']);
        self::assertSame(['task-a'], self::titles($server->get('tlist.php?as=1&x_owner=2')['body']));
        self::assertSame([], self::titles($server->get('tlist.php?as=1&x_owner=3')['body']));

        // Grid edit: each row's dropdown under the row's own ids.
        $grid = $server->get('tlist.php?grid=edit');
        self::assertSame(200, $grid['status'], $grid['body']);
        self::assertDropdown($grid['body'], 'g0_x_owner', 'Berlin', ['200', '120']);
        self::assertMatchesRegularExpression('~name="g\[0\]\[x_tags\]\[\]" value="4" checked data-mark="t">~',
            $grid['body']);
    }

    /**
     * The dropdown of options $id: its sizes ([min width, max height], null for none), its
     * button's label and the menu it opens.
     */
    private static function assertDropdown(string $html, string $id, string $label, array $sizes): void
    {
        $attributes = ' data-varnisto-dropdown-min-width="' . $sizes[0] . '"' .
            ($sizes[1] !== null ? ' data-varnisto-dropdown-max-height="' . $sizes[1] . '"' : '');
        self::assertMatchesRegularExpression('~<div class="dropdown varnisto-choice-dropdown"' . preg_quote($attributes) .
            ' data-varnisto-please-select="Please select">\s*<button type="button" class="custom-select text-left ' .
            'varnisto-dropdown-toggle" id="' . $id . '_toggle" data-toggle="dropdown"[^>]*>' . preg_quote($label) .
            '</button>\s*<div id="' . $id . '" class="dropdown-menu varnisto-options[^"]*" aria-labelledby="' . $id .
            '_toggle"~', $html, $id);
    }

    private static function titles(string $html): array
    {
        preg_match_all('/task-[a-z]/', $html, $m);
        return array_values(array_unique($m[0]));
    }
}
