<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Captcha;
use Varnisto\CustomTag;
use Varnisto\GlobalAssets;
use Varnisto\Headers;

require_once __DIR__ . '/CaptchaReader.php';

/**
 * Custom tags, the CAPTCHA and the global scripts and style sheets: the runtime's rules alone,
 * then a small application on SQLite served by php -S.
 */
final class ExtensionsRuntimeTest extends TestCase
{
    private static ?AppFixture $app = null;
    private static ?HttpServer $server = null;
    private static string $database = '';

    public static function setUpBeforeClass(): void
    {
        self::$database = sys_get_temp_dir() . '/varnisto-ext-' . bin2hex(random_bytes(6)) . '.db';
        $pdo = new \PDO('sqlite:' . self::$database);
        $pdo->exec('CREATE TABLE ext_items (id INTEGER PRIMARY KEY AUTOINCREMENT, name VARCHAR(40) NOT NULL, ' .
            'level INTEGER, tag VARCHAR(20))');
        $pdo->exec("INSERT INTO ext_items (name, level, tag) VALUES ('one', 3, '<b>x</b>')");
        self::$app = AppFixture::create(
            ['type' => 'sqlite', 'dsn' => 'sqlite:' . self::$database, 'user' => null, 'password' => null,
                'schemas' => []],
            ['ext_items' => ['name' => 'ext_items', 'caption' => 'Items', 'key' => ['id'], 'captchaAdd' => true,
                'fields' => [
                    ['name' => 'id', 'kind' => 'int', 'key' => true, 'nullable' => false, 'hasDefault' => true,
                        'autoIncrement' => true, 'add' => false, 'edit' => false, 'readOnly' => true],
                    ['name' => 'name', 'nullable' => false],
                    ['name' => 'level', 'kind' => 'int', 'editTemplate' => ['file' => 'custom/ext_items_level_edit.html',
                        'settings' => ['min' => 0, 'max' => 10]]],
                    ['name' => 'tag', 'viewTemplate' => ['file' => 'custom/ext_items_tag_view.html',
                        'settings' => ['colour' => '#ff0000']]],
                ]]],
            ['extensions' => ['CAPTCHA' => ['type' => 'CAPTCHA', 'settings' => ['length' => 5]]],
                'globalScripts' => ['js/one.js', 'http://127.0.0.1:9/two.js', 'javascript:alert(1)'],
                'globalStylesheets' => ['css/a.css']]);
        mkdir(self::$app->root . '/custom');
        file_put_contents(self::$app->root . '/custom/ext_items_level_edit.html',
            '<input type="range" name="{{name}}" value="{{value}}" min="{{settings.min}}" max="{{settings.max}}">');
        file_put_contents(self::$app->root . '/custom/ext_items_tag_view.html',
            '<span class="badge varnisto-badge" data-colour="{{settings.colour}}">{{value}}</span>');
        self::$server = new HttpServer(self::$app->root);
    }

    public static function tearDownAfterClass(): void
    {
        self::$server?->stop();
        self::$app?->remove();
        @unlink(self::$database);
    }

    /** [template, values, settings, expected] */
    public static function placeholders(): array
    {
        return [
            'value escaped' => ['<b>{{value}}</b>', ['value' => '<i>"x"&'], [], '<b>&lt;i&gt;&quot;x&quot;&amp;</b>'],
            'setting escaped' => ['<a title="{{ settings.t }}">', [], ['t' => '"><script>'],
                '<a title="&quot;&gt;&lt;script&gt;">'],
            'name and label' => ['{{name}}={{label}}', ['name' => 'x_a', 'label' => 'L<'], [], 'x_a=L&lt;'],
            'missing setting and null are empty' => ['[{{settings.none}}][{{settings.n}}]', [], ['n' => null],
                '[][]'],
            'booleans and numbers' => ['{{settings.b}} {{settings.i}}', [], ['b' => false, 'i' => 2.5],
                'false 2.5'],
            'markup of the template stays' => ['<em>{{value}}</em>', ['value' => 3], [], '<em>3</em>'],
        ];
    }

    /** @dataProvider placeholders */
    public function testPlaceholdersAreFilledEscaped(string $template, array $values, array $settings,
        string $expected): void
    {
        self::assertSame($expected, (string)CustomTag::render($template, $values, $settings));
    }

    public function testAnUnknownPlaceholderIsRefused(): void
    {
        self::assertSame(['other', 'settings.'], CustomTag::unknownPlaceholders(
            '{{value}} {{other}} {{settings.}} {{settings.ok}} {{other}}'));
        $this->expectException(\LogicException::class);
        CustomTag::render('{{php}}', [], []);
    }

    /** [entry, kept] */
    public static function entries(): array
    {
        return [
            'path inside the folder' => ['js/app.js', 'js/app.js'],
            'query kept' => ['js/app.js?v=2', 'js/app.js?v=2'],
            'https address' => ['https://cdn.example.com/x.js', 'https://cdn.example.com/x.js'],
            'http address with port' => ['http://127.0.0.1:8081/x.js', 'http://127.0.0.1:8081/x.js'],
            'javascript text' => ['javascript:alert(1)', null],
            'data text' => ['data:text/javascript,alert(1)', null],
            'parent folder' => ['../secret.js', null],
            'parent inside' => ['js/../../x.js', null],
            'from the root' => ['/etc/x.js', null],
            'scheme-relative' => ['//evil.example/x.js', null],
            'backslash' => ['js\\x.js', null],
            'quote' => ['js/x.js"onload="x', null],
            'user in address' => ['https://u:p@host/x.js', null],
            'ftp' => ['ftp://host/x.js', null],
            'empty' => ['  ', null],
        ];
    }

    /** @dataProvider entries */
    public function testGlobalListEntries(string $entry, ?string $kept): void
    {
        self::assertSame($kept, GlobalAssets::entry($entry));
    }

    public function testOriginsReachThePolicyAndNothingElseDoes(): void
    {
        $app = ['globalScripts' => ['js/a.js', 'http://127.0.0.1:8081/b.js', 'https://CDN.example.com/c.js',
            'http://127.0.0.1:8081/d.js', 'javascript:x'], 'globalStylesheets' => ['https://fonts.example.org/f.css']];
        self::assertSame(['js/a.js', 'http://127.0.0.1:8081/b.js', 'https://CDN.example.com/c.js',
            'http://127.0.0.1:8081/d.js'], GlobalAssets::scripts($app));
        self::assertSame(['http://127.0.0.1:8081', 'https://cdn.example.com'], GlobalAssets::origins($app, 'scripts'));
        $policy = Headers::policy(GlobalAssets::origins($app, 'scripts'), ['https://fonts.example.org', "x; script-src *"]);
        self::assertStringContainsString("script-src 'self' http://127.0.0.1:8081 https://cdn.example.com;", $policy);
        self::assertStringContainsString("style-src 'self' https://fonts.example.org;", $policy);
        self::assertStringNotContainsString('*', $policy);
        self::assertSame(Headers::CONTENT_SECURITY_POLICY, Headers::policy());
    }

    public function testCaptchaAnswers(): void
    {
        $_SESSION = [];
        [$id, $answer] = Captcha::issue(6);
        self::assertSame(6, strlen($answer));
        self::assertFalse(Captcha::verify($id, 'wrong'), 'wrong');
        self::assertFalse(Captcha::verify($id, $answer), 'a wrong answer used the challenge up');
        [$id, $answer] = Captcha::issue();
        self::assertFalse(Captcha::verify($id, null), 'missing');
        [$id, $answer] = Captcha::issue();
        self::assertFalse(Captcha::verify(null, $answer), 'missing id');
        self::assertTrue(Captcha::verify($id, ' ' . strtoupper($answer) . ' '), 'right');
        self::assertFalse(Captcha::verify($id, $answer), 'reused');
        self::assertSame($answer, CaptchaReader::read(Captcha::picture($answer)));
    }

    private function addForm(): array
    {
        $page = self::$server->get('ext_itemsadd.php');
        self::assertSame(200, $page['status']);
        preg_match('/name="token" value="([0-9a-f]+)"/', $page['body'], $token);
        preg_match('/name="captcha_id" value="([0-9a-f]+)"/', $page['body'], $id);
        preg_match('/src="(data:image\/png;base64,[^"]+)"/', $page['body'], $picture);
        self::assertNotEmpty($id, 'the add page asks no CAPTCHA');
        return ['token' => $token[1], 'id' => $id[1], 'answer' => CaptchaReader::read($picture[1]),
            'body' => $page['body']];
    }

    private static function rows(string $name): int
    {
        $pdo = new \PDO('sqlite:' . self::$database);
        $statement = $pdo->prepare('SELECT COUNT(*) FROM ext_items WHERE name = ?');
        $statement->execute([$name]);
        return (int)$statement->fetchColumn();
    }

    public function testAnAddWritesOnlyWithTheRightAnswerUsedOnce(): void
    {
        self::$server->forgetCookies();
        $form = $this->addForm();
        self::assertStringContainsString('<input type="range" name="x_level" value="" min="0" max="10">',
            $form['body']);
        $post = ['token' => $form['token'], 'x_name' => 'captcha-row', 'x_level' => '7',
            'captcha_id' => $form['id']];
        $missing = self::$server->post('ext_itemsadd.php', $post);
        self::assertSame(0, self::rows('captcha-row'), 'inserted without an answer');
        self::assertStringContainsString('captcha_id', $missing['body'], 'the form is not shown again');
        $form = $this->addForm();
        self::$server->post('ext_itemsadd.php', ['captcha' => 'zzzzz', 'captcha_id' => $form['id']] + $post);
        self::assertSame(0, self::rows('captcha-row'), 'inserted with a wrong answer');
        $form = $this->addForm();
        $right = ['captcha' => $form['answer'], 'captcha_id' => $form['id']] + $post;
        $done = self::$server->post('ext_itemsadd.php', $right);
        self::assertSame(303, $done['status'], substr($done['body'], 0, 400));
        self::assertSame(1, self::rows('captcha-row'));
        $pdo = new \PDO('sqlite:' . self::$database);
        self::assertSame('7', (string)$pdo->query("SELECT level FROM ext_items WHERE name = 'captcha-row'")
            ->fetchColumn(), 'the slider\'s value is not stored');
        self::$server->post('ext_itemsadd.php', $right);
        self::assertSame(1, self::rows('captcha-row'), 'a reused answer inserted again');
    }

    public function testPagesLinkTheGlobalListsInOrderAndAllowTheirOrigins(): void
    {
        $list = self::$server->get('ext_itemslist.php');
        self::assertSame(200, $list['status']);
        $body = $list['body'];
        self::assertStringContainsString('<span class="badge varnisto-badge" data-colour="#ff0000">&lt;b&gt;x&lt;/b&gt;</span>',
            $body);
        $one = strpos($body, '<script src="js/one.js">');
        $two = strpos($body, '<script src="http://127.0.0.1:9/two.js">');
        $own = strpos($body, '<script src="js/varnisto.js">');
        self::assertNotFalse($one);
        self::assertTrue($own < $one && $one < $two, 'not after the runtime, in order');
        self::assertStringNotContainsString('javascript:', $body);
        self::assertStringContainsString('<link rel="stylesheet" href="css/a.css">', $body);
        self::assertStringContainsString("script-src 'self' http://127.0.0.1:9;",
            $list['headers']['content-security-policy'][0]);
    }
}
