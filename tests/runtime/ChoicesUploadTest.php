<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Choices;
use Varnisto\Display;
use Varnisto\Form;
use Varnisto\HttpError;
use Varnisto\Request;
use Varnisto\Upload;

/**
 * Fields with fixed choices (SELECT, RADIO, CHECKBOX over the project's values) and file
 * uploads: what a post writes, what is refused, and what the pages show.
 */
final class ChoicesUploadTest extends TestCase
{
    private static function choiceField(string $tag, bool $multiple, string $kind = 'text'): array
    {
        return AppFixture::field(['name' => 'f', 'kind' => $kind, 'editTag' => $tag, 'nullable' => true,
            'choices' => ['multiple' => $multiple, 'options' => [
                ['value' => '1', 'label' => 'One'], ['value' => '2', 'label' => 'Two'],
                ['value' => '3', 'label' => 'Three, "3"']]]]);
    }

    private static function post(array $post): Request
    {
        return new Request([], $post, ['REQUEST_METHOD' => 'POST']);
    }

    /** [tag, multiple, kind, post, written (or 'refused')] */
    public static function choicePosts(): array
    {
        return [
            'radio value' => ['RADIO', false, 'int', ['x_f' => '2'], 2],
            'select value' => ['SELECT', false, 'text', ['x_f' => '3'], '3'],
            'select nothing is NULL' => ['SELECT', false, 'text', ['x_f' => ''], null],
            'check boxes joined in option order' => ['CHECKBOX', true, 'text', ['x_f' => ['3', '1']], '1,3'],
            'multiple select' => ['SELECT', true, 'text', ['x_f' => ['2']], '2'],
            'no box ticked is NULL' => ['CHECKBOX', true, 'text', [], null],
            'unknown value refused' => ['RADIO', false, 'int', ['x_f' => '9'], 'refused'],
            'forged among good ones refused' => ['CHECKBOX', true, 'text', ['x_f' => ['1', '1;DROP']], 'refused'],
            'two values on a single choice refused' => ['CHECKBOX', false, 'int', ['x_f' => ['1', '2']], 'refused'],
        ];
    }

    /** @dataProvider choicePosts */
    public function testChoicePosts(string $tag, bool $multiple, string $kind, array $post, $written): void
    {
        $field = self::choiceField($tag, $multiple, $kind);
        $result = Form::readAdd([$field], self::post($post), []);
        if ($written === 'refused') {
            self::assertSame(Choices::NOT_AN_OPTION, $result['errors']['f'] ?? null);
            self::assertArrayNotHasKey('f', $result['write']);
            return;
        }
        self::assertSame([], $result['errors']);
        self::assertSame($written, $result['write']['f']);
    }

    public function testAListPostedWhereOneValueIsExpectedIsABadRequest(): void
    {
        $this->expectException(HttpError::class);
        Form::readAdd([self::choiceField('RADIO', false)], self::post(['x_f' => ['1']]), []);
    }

    public function testLabelsAndControls(): void
    {
        $boxes = self::choiceField('CHECKBOX', true);
        $dialect = \Varnisto\Dialect::forType("sqlite");
        self::assertSame('One, Three, "3"', Display::value($boxes, '1,3', $dialect));
        self::assertSame('Two', Display::value(self::choiceField('RADIO', false, 'int'), 2, $dialect));
        self::assertSame('7', Display::value(self::choiceField('RADIO', false), '7', $dialect));
        $html = (string)Form::control($boxes, '1,3', null);
        self::assertStringContainsString('name="x_f[]" value="1" checked', $html);
        self::assertStringNotContainsString('value="2" checked', $html);
        self::assertStringContainsString('Three, &quot;3&quot;', $html);
        $radio = (string)Form::control(self::choiceField('RADIO', false), '2', Choices::NOT_AN_OPTION);
        self::assertStringContainsString('type="radio"', $radio);
        self::assertStringContainsString('invalid-feedback', $radio);
        self::assertFalse(Form::isCheckbox($boxes));
    }

    /**
     * [client name, allowed list, shown name or false when refused]; a field without its own
     * list takes the safe default list, never pages, scripts or a name with a path.
     */
    public static function uploadNames(): array
    {
        return [
            'path parts refused' => ['../../photo.png', [], false],
            'backslash path refused' => ['..\\..\\photo.png', [], false],
            'php refused' => ['x.php', [], false],
            'upper case php refused' => ['x.PHP', [], false],
            'trailing dot refused' => ['x.php.', [], false],
            'inner php refused' => ['x.php.png', [], false],
            'escaped NUL after php refused' => ['x.php%00.jpg', [], false],
            'NUL after php refused' => ["x.php\0.jpg", [], false],
            'phar refused' => ['x.Phar', [], false],
            'phtml refused' => ['x.phtml', [], false],
            'php5 refused' => ['x.php5', [], false],
            'pht refused' => ['x.pht', [], false],
            'htaccess refused' => ['.htaccess', [], false],
            'html not on the default list' => ['page.html', [], false],
            'svg not on the default list' => ['logo.svg', [], false],
            'a program not on the default list' => ['setup.exe', [], false],
            'no extension refused' => ['README', [], false],
            'blank made safe' => ['a b.JPG', [], 'a_b.JPG'],
            'pdf on the default list' => ['report.pdf', [], 'report.pdf'],
            'archive on the default list' => ['data.tar.gz', [], 'data.tar.gz'],
            'on the list' => ['a.JPG', ['jpg', 'png'], 'a.JPG'],
            'not on the list' => ['a.gif', ['jpg', 'png'], false],
            'htaccess refused even when listed' => ['.htaccess', ['htaccess'], false],
            'php refused even when listed' => ['x.php', ['php'], false],
        ];
    }

    /** @dataProvider uploadNames */
    public function testUploadNames(string $clientName, array $allowed, $shown): void
    {
        $root = sys_get_temp_dir() . '/varnisto-upload-' . bin2hex(random_bytes(4));
        mkdir($root);
        try {
            $field = AppFixture::field(['name' => 'f', 'kind' => 'text', 'editTag' => 'FILE', 'nullable' => true,
                'upload' => ['folder' => 'files/up/', 'allowed' => $allowed]]);
            $source = $root . '/incoming';
            file_put_contents($source, 'content');
            Upload::setMover(static fn(string $from, string $to) => rename($from, $to));
            $request = self::post([])->withFiles(['x_f' => ['name' => $clientName, 'tmp_name' => $source,
                'error' => UPLOAD_ERR_OK, 'size' => 7, 'type' => 'image/png']]);
            $result = ['input' => [], 'write' => [], 'errors' => []];
            Upload::read($field, $request, $result, false, $root);
            if ($shown === false) {
                self::assertSame(Upload::NOT_ALLOWED, $result['errors']['f'] ?? null);
                self::assertSame([], $result['write']);
                self::assertFileExists($source);
                return;
            }
            $stored = $result['write']['f'];
            self::assertMatchesRegularExpression('/^[0-9a-f]{16}_/', $stored, 'a part no one can guess');
            self::assertSame($shown, Upload::shownName($stored));
            self::assertSame('content', file_get_contents($root . '/files/up/' . $stored));
        } finally {
            Upload::setMover(null);
            exec('rm -rf ' . escapeshellarg($root));
        }
    }

    public function testTheSameNameTwiceIsStoredTwiceAndShownThroughTheFilePage(): void
    {
        $root = sys_get_temp_dir() . '/varnisto-upload-' . bin2hex(random_bytes(4));
        mkdir($root . '/uploads', 0777, true);
        try {
            $upload = ['folder' => 'uploads/', 'allowed' => [], 'image' => true, 'page' => 'tfile.php',
                'key' => ['id' => 'k_id']];
            $field = AppFixture::field(['name' => 'f', 'kind' => 'text', 'editTag' => 'FILE', 'nullable' => true,
                'upload' => $upload]);
            Upload::setMover(static fn(string $from, string $to) => rename($from, $to));
            $stored = [];
            foreach (['old', 'new'] as $content) {
                file_put_contents($root . '/in', $content);
                $request = self::post([])->withFiles(['x_f' => ['name' => 'photo.png', 'tmp_name' => $root . '/in',
                    'error' => UPLOAD_ERR_OK, 'size' => 3]]);
                $result = ['input' => [], 'write' => [], 'errors' => []];
                Upload::read($field, $request, $result, true, $root);
                $stored[] = $result['write']['f'];
            }
            self::assertNotSame($stored[0], $stored[1]);
            self::assertSame('old', file_get_contents($root . '/uploads/' . $stored[0]));
            self::assertSame($root . '/uploads/' . $stored[1], Upload::storedPath($field, $stored[1], $root));
            foreach (['../uploads/' . $stored[1], '..', '', 'missing.png'] as $forged) {
                self::assertNull(Upload::storedPath($field, $forged, $root), $forged);
            }

            $none = self::post([])->withFiles(['x_f' => ['name' => '', 'tmp_name' => '', 'error' => UPLOAD_ERR_NO_FILE,
                'size' => 0]]);
            $result = ['input' => [], 'write' => [], 'errors' => []];
            Upload::read($field, $none, $result, true, $root);
            self::assertSame([], $result['write']);
            self::assertSame([], $result['errors']);

            $dialect = \Varnisto\Dialect::forType('sqlite');
            $image = (string)Display::value($field, '0123456789abcdef_x"y.png', $dialect, ['id' => 7]);
            self::assertStringContainsString('src="tfile.php?field=f&amp;k_id=7"', $image);
            self::assertStringContainsString('alt="x&quot;y.png"', $image);
            $link = (string)Display::value(['upload' => ['image' => false] + $upload] + $field, 'doc.pdf', $dialect,
                ['id' => 7]);
            self::assertStringContainsString('href="tfile.php?field=f&amp;k_id=7"', $link);
            $withoutPage = (string)Display::value(AppFixture::field(['name' => 'f', 'kind' => 'text',
                'editTag' => 'FILE', 'upload' => ['folder' => 'uploads/']]), 'page.html', $dialect, ['id' => 7]);
            self::assertSame('page.html', $withoutPage, 'no link into the upload folder');
        } finally {
            Upload::setMover(null);
            exec('rm -rf ' . escapeshellarg($root));
        }
    }
}
