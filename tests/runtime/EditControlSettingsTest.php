<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use Varnisto\Choices;
use Varnisto\Form;
use Varnisto\HttpError;
use Varnisto\PasswordStrength;
use Varnisto\Request;
use Varnisto\Upload;
use Varnisto\Validation;

/**
 * The Edit Tag settings of a field's control: custom attributes (never the control's identity or
 * a script), the password strength the server checks as the browser does, the radio buttons'
 * dropdown, multiple uploads with their largest number of files, the fields an upload fills with
 * what the server finds of the file, and validation arguments that are the project's expressions;
 * each over HTTP on the three databases.
 */
final class EditControlSettingsTest extends DatabaseTestCase
{
    private const PNG_BYTES = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';

    /** [custom attributes, parts the control has, parts it must not have] */
    public static function customAttributes(): array
    {
        return [
            'plain attributes' => ['placeholder="Type here" data-x=1 autofocus',
                ['placeholder="Type here"', 'data-x="1"', ' autofocus'], []],
            'a class joins the own' => ["class='wide'", ['class="form-control wide"'], []],
            'event handlers and style left out' => ['onclick="alert(1)" ONFOCUS=x style="color:red" title="t"',
                ['title="t"'], ['onclick', 'onfocus', 'alert', 'style=']],
            'the identity stays the control\'s' => ['name="evil" id=evil type=hidden value="forged" form=other',
                ['name="x_notes"', 'id="x_notes"', 'type="text"', 'value="kept"'], ['evil', 'hidden', 'forged', 'form=']],
            'no check the server would not make' => ['required pattern="\d+" maxlength=2 readonly disabled ' .
                'data-varnisto-strength="4" data-ok="y"', ['data-ok="y"'],
                ['required', 'pattern', 'maxlength', 'readonly', 'disabled', 'data-varnisto']],
            'markup cannot break out' => ['title="a &amp; b" data-y="&quot;&gt;<script>"',
                ['title="a &amp; b"', 'data-y="&quot;&gt;&lt;script&gt;"'], ['<script>']],
            'junk gives nothing' => ['"><img src=x onerror=alert(1)>', [], ['<img', 'onerror']],
        ];
    }

    /** @dataProvider customAttributes */
    public function testCustomAttributesNeverReplaceTheControlsOwnOrAddScript(string $text, array $present,
        array $absent): void
    {
        $field = AppFixture::field(['name' => 'notes', 'control' => ['attributes' => $text]]);
        $html = (string)Form::control($field, 'kept', null);
        foreach ($present as $part) {
            self::assertStringContainsString($part, $html);
        }
        foreach ($absent as $part) {
            self::assertStringNotContainsString($part, strtolower($html), $text);
        }
        self::assertSame(1, substr_count($html, ' name='), 'one name');
    }

    public function testCustomAttributesReachEveryKindOfControl(): void
    {
        $custom = ['attributes' => 'data-mark="m" class="own"'];
        $controls = [
            'text area' => AppFixture::field(['name' => 'a', 'editTag' => 'TEXTAREA', 'control' => $custom]),
            'password' => AppFixture::field(['name' => 'a', 'editTag' => 'PASSWORD', 'control' => $custom]),
            'check box' => AppFixture::field(['name' => 'a', 'kind' => 'bool', 'editTag' => 'CHECKBOX', 'control' => $custom]),
            'hidden' => AppFixture::field(['name' => 'a', 'editTag' => 'HIDDEN', 'control' => $custom]),
            'select' => AppFixture::field(['name' => 'a', 'editTag' => 'SELECT', 'control' => $custom,
                'choices' => ['multiple' => false, 'options' => [['value' => '1', 'label' => 'One']]]]),
            'radio' => AppFixture::field(['name' => 'a', 'editTag' => 'RADIO', 'control' => $custom,
                'choices' => ['multiple' => false, 'options' => [['value' => '1', 'label' => 'One']]]]),
            'file' => AppFixture::field(['name' => 'a', 'editTag' => 'FILE', 'control' => $custom,
                'upload' => ['folder' => 'uploads/', 'allowed' => []]]),
        ];
        foreach ($controls as $what => $field) {
            $html = (string)Form::control($field, null, null);
            self::assertStringContainsString('data-mark="m"', $html, $what);
            self::assertMatchesRegularExpression('/class="([^"]* )?own"/', $html, $what);
        }
    }

    public function testTheAttributesOfAnExpressionComeFromItsClosureAndOnlyFromEvents(): void
    {
        $root = sys_get_temp_dir() . '/varnisto-attributes-' . bin2hex(random_bytes(4));
        mkdir($root . '/events', 0777, true);
        try {
            file_put_contents($root . '/events/items_attributes.php', "<?php\nreturn ['notes' => static function () {\n" .
                "    return 'data-n=\"' . (2 + 3) . '\" onclick=\"x()\"';\n}];\n");
            $field = AppFixture::field(['name' => 'notes', 'control' => ['attributesFile' => 'events/items_attributes.php']]);
            self::assertSame(['data-n' => '5'], Form::customAttributes($field, $root));
            $this->expectException(\LogicException::class);
            Form::customAttributes(['control' => ['attributesFile' => '../config.php']] + $field, $root);
        } finally {
            exec('rm -rf ' . escapeshellarg($root));
        }
    }

    /** [password, score]: the browser's meter (js/varnisto.js) scores the same way. */
    public static function passwords(): array
    {
        return [
            'short' => ['Ab1!xyz', 0],
            'eight lower-case letters' => ['abcdefgh', 1],
            'eight of two kinds' => ['abcdefg1', 2],
            'twelve of one kind' => ['abcdefghijkl', 2],
            'eight of four kinds' => ['Abcdef1!', 4],
            'sixteen of one kind' => [str_repeat('a', 16), 3],
            'letters of other scripts count by character' => ['ÄÖÜäöüßé', 2],
        ];
    }

    /** @dataProvider passwords */
    public function testPasswordScore(string $password, int $score): void
    {
        self::assertSame($score, PasswordStrength::score($password));
    }

    public function testTheServerRefusesAWeakPasswordWhereTheStrengthIsChecked(): void
    {
        $checked = AppFixture::field(['name' => 'pw', 'editTag' => 'PASSWORD', 'nullable' => false,
            'control' => ['passwordStrength' => true, 'generatePassword' => true]]);
        $post = static fn(string $pw) => new Request([], ['x_pw' => $pw], ['REQUEST_METHOD' => 'POST']);
        self::assertSame(PasswordStrength::TOO_WEAK, Form::readAdd([$checked], $post('abcdefgh'), [])['errors']['pw']);
        self::assertSame('abcdefg1', Form::readAdd([$checked], $post('abcdefg1'), [])['write']['pw']);
        self::assertSame([], Form::readEdit([$checked], $post(''))['write'], 'an empty password keeps the stored one');
        $plain = ['control' => []] + $checked;
        self::assertSame('abc', Form::readAdd([$plain], $post('abc'), [])['write']['pw'], 'not checked');

        $html = (string)Form::control($checked, 'stored', null);
        self::assertStringContainsString('data-varnisto-strength="2"', $html);
        self::assertStringContainsString('data-varnisto-strength-for="x_pw"', $html);
        self::assertStringContainsString('data-varnisto-generate="x_pw"', $html);
        self::assertStringContainsString('&quot;Very weak&quot;', $html);
        self::assertStringNotContainsString('stored', $html);
    }

    public function testRadioButtonsInADropdownNameTheChosenLabels(): void
    {
        $field = AppFixture::field(['name' => 'colour', 'editTag' => 'CHECKBOX', 'choices' => ['multiple' => true,
            'columns' => 3, 'dropdown' => ['minWidth' => 220, 'maxHeight' => 150], 'options' => [
                ['value' => 'r', 'label' => 'Red <b>'], ['value' => 'g', 'label' => 'Green'], ['value' => 'b', 'label' => 'Blue']]]]);
        $html = (string)Choices::control($field, 'r,b', null);
        self::assertMatchesRegularExpression('~<button[^>]*data-toggle="dropdown"[^>]*>Red &lt;b&gt;, Blue</button>~', $html);
        self::assertStringContainsString('data-varnisto-dropdown-min-width="220"', $html);
        self::assertStringContainsString('data-varnisto-dropdown-max-height="150"', $html);
        self::assertMatchesRegularExpression('~<div id="x_colour" class="dropdown-menu[^"]*" aria-labelledby="x_colour_toggle">~',
            $html);
        self::assertStringNotContainsString('row-cols', $html, 'one option a line in the menu');
        self::assertStringContainsString('>Please select</button>', (string)Choices::control($field, null, null));
        $plain = (string)Choices::control(['choices' => ['dropdown' => null] + $field['choices']] + $field, 'r', null);
        self::assertStringNotContainsString('dropdown', $plain);
    }

    public function testAListOfFilesWhereOneFileBelongsIsABadRequest(): void
    {
        $one = ['name' => 'a.txt', 'tmp_name' => '/tmp/x', 'error' => UPLOAD_ERR_OK, 'size' => 1];
        $request = (new Request([], [], ['REQUEST_METHOD' => 'POST']))->withFiles(['x_f' => $one]);
        $this->expectException(HttpError::class);
        $request->fileList('x_f', 10);
    }

    public function testAMultipleUploadStoresAllFilesOrNone(): void
    {
        $root = sys_get_temp_dir() . '/varnisto-multiple-' . bin2hex(random_bytes(4));
        mkdir($root . '/in', 0777, true);
        try {
            $field = AppFixture::field(['name' => 'f', 'editTag' => 'FILE',
                'upload' => ['folder' => 'up/', 'allowed' => [], 'multiple' => true, 'maxCount' => 3]]);
            $files = ['name' => [], 'tmp_name' => [], 'error' => [], 'size' => []];
            foreach (['a.txt', 'b.txt'] as $i => $name) {
                file_put_contents($root . '/in/' . $i, $name);
                $files['name'][] = $name;
                $files['tmp_name'][] = $root . '/in/' . $i;
                $files['error'][] = UPLOAD_ERR_OK;
                $files['size'][] = 5;
            }
            $moves = 0;
            // The second move fails: the first file is taken away again.
            Upload::setMover(static function (string $from, string $to) use (&$moves) {
                return ++$moves === 1 && rename($from, $to);
            });
            $request = (new Request([], [], ['REQUEST_METHOD' => 'POST']))->withFiles(['x_f' => $files]);
            $result = ['input' => [], 'write' => [], 'errors' => []];
            Upload::read($field, $request, $result, false, $root);
            self::assertSame(Upload::FAILED, $result['errors']['f'] ?? null);
            self::assertSame([], $result['write']);
            self::assertSame([], glob($root . '/up/*'));
        } finally {
            Upload::setMover(null);
            exec('rm -rf ' . escapeshellarg($root));
        }
    }

    public function testABinaryFieldsUploadFillsItsFieldsFromTheBytesStored(): void
    {
        $root = sys_get_temp_dir() . '/varnisto-binary-facts-' . bin2hex(random_bytes(4));
        mkdir($root);
        try {
            Upload::setMover(static fn(string $from, string $to) => rename($from, $to));
            $field = AppFixture::field(['name' => 'photo', 'kind' => 'binary', 'editTag' => 'FILE', 'upload' => [
                'binary' => true, 'allowed' => [], 'nameField' => 'fname', 'typeField' => 'ftype', 'sizeField' => 'fsize',
                'widthField' => 'w', 'heightField' => 'h', 'resize' => ['width' => 50, 'height' => 0]]]);
            file_put_contents($root . '/in', Pictures::of('png', 100, 60));
            $request = (new Request([], ['x_fname' => 'typed', 'x_w' => '999'], ['REQUEST_METHOD' => 'POST']))
                ->withFiles(['x_photo' => ['name' => 'wide.png', 'tmp_name' => $root . '/in', 'error' => UPLOAD_ERR_OK,
                    'size' => filesize($root . '/in'), 'type' => 'application/x-forged']]);
            $others = array_map(static fn(string $name) => AppFixture::field(['name' => $name,
                'kind' => $name === 'fname' || $name === 'ftype' ? 'text' : 'int']), ['fname', 'ftype', 'fsize', 'w', 'h']);
            $result = Form::readAdd([$field, ...$others], $request, []);
            $stored = (string)$result['write']['photo']->bytes;
            self::assertSame(['wide.png', 'image/png', strlen($stored), 50, 30], [$result['write']['fname'],
                $result['write']['ftype'], $result['write']['fsize'], $result['write']['w'], $result['write']['h']]);
            self::assertSame([], $result['errors']);
        } finally {
            Upload::setMover(null);
            exec('rm -rf ' . escapeshellarg($root));
        }
    }

    public function testAValidationArgumentComesFromTheProjectsExpressionAndOnlyFromEvents(): void
    {
        $root = sys_get_temp_dir() . '/varnisto-arguments-' . bin2hex(random_bytes(4));
        mkdir($root . '/events', 0777, true);
        try {
            file_put_contents($root . '/events/items_validation.php', "<?php\nreturn [\n" .
                "    'code' => static function () { return '/^' . strtoupper('ab') . '\\\\d+$/'; },\n" .
                "    'short' => static function () { return max(2, 3); },\n];\n");
            $code = AppFixture::field(['name' => 'code', 'validation' => ['type' => 'REGEX',
                'argumentFile' => 'events/items_validation.php']]);
            $short = AppFixture::field(['name' => 'short', 'validation' => ['function' => 'Varnisto\Tests\notLongerThan',
                'argumentFile' => 'events/items_validation.php']]);
            self::assertSame('/^AB\d+$/', Validation::argument($code, $root));
            self::assertSame(3, Validation::argument($short, $root));
            self::assertSame('x', Validation::argument(AppFixture::field(['name' => 'l',
                'validation' => ['function' => 'f', 'argument' => 'x']]), $root));
            $this->expectException(\LogicException::class);
            Validation::argument(['validation' => ['type' => 'REGEX', 'argumentFile' => 'events/../config.php']] + $code,
                $root);
        } finally {
            exec('rm -rf ' . escapeshellarg($root));
        }
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testTheSettingsOverHttp(string $type): void
    {
        $config = $this->config($type);
        $db = self::connect($config);
        $items = Databases::tableName('ecs_items');
        [$qi] = $this->createTables($db, $type, [$items => 'name VARCHAR(40), code VARCHAR(40), secret VARCHAR(100), ' .
            'photos VARCHAR(400), pic VARCHAR(200), ftype VARCHAR(100), fsize INTEGER, w INTEGER, h INTEGER, ' .
            'colour VARCHAR(10), notes VARCHAR(40)']);
        $upload = ['folder' => 'files/', 'allowed' => [], 'image' => false, 'page' => 'itemsfile.php',
            'key' => ['id' => 'k_id']];
        $int = static fn(string $name) => ['name' => $name, 'kind' => 'int', 'adoType' => 3, 'add' => false,
            'edit' => false];
        $app = $this->app($config, ['items' => ['name' => $items, 'metaName' => 'items', 'key' => ['id'],
            'fields' => [
                ['name' => 'id', 'kind' => 'int', 'adoType' => 3, 'key' => true, 'autoIncrement' => true,
                    'hasDefault' => true, 'add' => false, 'edit' => false],
                ['name' => 'name'],
                ['name' => 'code', 'validation' => ['type' => 'REGEX', 'argumentFile' => 'events/items_validation.php']],
                ['name' => 'secret', 'editTag' => 'PASSWORD', 'control' => ['passwordStrength' => true,
                    'generatePassword' => true]],
                ['name' => 'photos', 'editTag' => 'FILE', 'upload' => $upload + ['multiple' => true, 'maxCount' => 2,
                    'typeField' => 'ftype', 'sizeField' => 'fsize']],
                ['name' => 'pic', 'editTag' => 'FILE', 'upload' => $upload + ['widthField' => 'w', 'heightField' => 'h',
                    'resize' => ['width' => 40, 'height' => 30]]],
                ['name' => 'ftype', 'add' => false, 'edit' => false], $int('fsize'), $int('w'), $int('h'),
                ['name' => 'colour', 'editTag' => 'RADIO', 'choices' => ['multiple' => false, 'dropdown' => [],
                    'options' => [['value' => 'r', 'label' => 'Red'], ['value' => 'g', 'label' => 'Green']]]],
                ['name' => 'notes', 'control' => ['attributes' => 'placeholder="Say it" onmouseover="x()"']],
            ]]], ['deleteUploadedFile' => true]);
        $app->writePage('itemsfile.php', 'file', 'items');
        file_put_contents($app->root . '/events/items_validation.php', AppFixture::GUARD .
            "return ['code' => static function () { return '/^' . strtoupper('ab') . '\\\\d+$/'; }];\n");
        $server = $this->serve($app);

        $form = $server->get('itemsadd.php');
        $this->assertSame(200, $form['status'], $form['body']);
        $this->assertStringContainsString('name="x_photos[]" multiple', $form['body']);
        $this->assertStringContainsString('data-varnisto-max-files="2"', $form['body']);
        $this->assertStringContainsString('data-varnisto-generate="x_secret"', $form['body']);
        $this->assertStringContainsString('data-toggle="dropdown"', $form['body']);
        $this->assertStringContainsString('placeholder="Say it"', $form['body']);
        $this->assertStringNotContainsString('onmouseover', $form['body']);

        $text = 'plain text, named as a picture';
        $photo = Pictures::of('png', 200, 100);
        $refused = $this->postAdd($server, ['x_name' => 'refused', 'x_code' => 'AB', 'x_secret' => 'abcdefgh'],
            ['x_photos[0]' => ['a.png', $text], 'x_photos[1]' => ['b.png', $photo], 'x_photos[2]' => ['c.png', $photo]]);
        $this->assertSame(200, $refused['status']);
        foreach (['Please enter a valid value.', 'Please choose a stronger password.', 'Please choose at most 2 files.']
            as $message) {
            $this->assertStringContainsString($message, $refused['body']);
        }
        $this->assertSame([], glob($app->root . '/files/*_*'), 'nothing stored');

        $saved = $this->postAdd($server, ['x_name' => 'saved', 'x_code' => 'AB12', 'x_secret' => 'abcdefg1'],
            ['x_photos[0]' => ['a.png', $text], 'x_photos[1]' => ['b.png', $photo], 'x_pic' => ['big.png', $photo]]);
        $this->assertSame(303, $saved['status'], substr($saved['body'], 0, 2000));
        $row = $db->query("SELECT id, photos, pic, ftype, fsize, w, h FROM $qi WHERE name = 'saved'")
            ->fetch(\PDO::FETCH_ASSOC);
        $photos = explode(',', $row['photos']);
        $this->assertSame(['a.png', 'b.png'], array_map([Upload::class, 'shownName'], $photos));
        $this->assertSame('text/plain,image/png', $row['ftype'], 'the types by the content, not by the name');
        $this->assertSame(strlen($text) + strlen($photo), (int)$row['fsize']);
        $this->assertSame([40, 20], [(int)$row['w'], (int)$row['h']], 'the picture as it was stored, fitted');

        $list = $server->get('itemslist.php');
        $this->assertStringContainsString('itemsfile.php?field=photos&amp;k_id=' . $row['id'] . '&amp;n=1', $list['body']);
        $second = $server->get('itemsfile.php?field=photos&k_id=' . $row['id'] . '&n=1');
        $this->assertSame($photo, $second['body']);
        foreach (['n=2', 'n=-1', 'n=x'] as $none) {
            $this->assertSame(404, $server->get('itemsfile.php?field=photos&k_id=' . $row['id'] . '&' . $none)['status'],
                $none);
        }

        // An edit with new files replaces the stored ones; the replaced files are removed.
        $edit = $server->get('itemsedit.php?k_id=' . $row['id']);
        $this->assertStringContainsString('a.png, b.png', $edit['body'], 'the stored files are named');
        preg_match('/name="token" value="([0-9a-f]+)"/', $edit['body'], $m);
        $replaced = $server->postMultipart('itemsedit.php', ['token' => $m[1] ?? '', 'k_id' => (string)$row['id'],
            'x_name' => 'saved', 'x_code' => 'AB3'], ['x_photos[0]' => ['c.txt', 'new']]);
        $this->assertSame(303, $replaced['status'], substr($replaced['body'], 0, 2000));
        $now = $db->query("SELECT photos, ftype, fsize FROM $qi WHERE id = " . (int)$row['id'])->fetch(\PDO::FETCH_ASSOC);
        $this->assertSame(['c.txt', 'text/plain', 3], [Upload::shownName($now['photos']), $now['ftype'], (int)$now['fsize']]);
        foreach ($photos as $old) {
            $this->assertFileDoesNotExist($app->root . '/files/' . $old);
        }
        $this->assertFileExists($app->root . '/files/' . $now['photos']);
    }

    private function postAdd(HttpServer $server, array $fields, array $files): array
    {
        $form = $server->get('itemsadd.php');
        preg_match('/name="token" value="([0-9a-f]+)"/', $form['body'], $m);
        return $server->postMultipart('itemsadd.php', ['token' => $m[1] ?? ''] + $fields, $files);
    }
}

function notLongerThan(string $value, $argument): bool
{
    return strlen($value) <= (int)$argument;
}
