<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Form;
use Varnisto\Language;
use Varnisto\Request;
use Varnisto\StoredFiles;
use Varnisto\Upload;
use Varnisto\Validation;

/**
 * What a form post of file and checked fields gives: a binary upload's name field holds the
 * file's name whatever the form posted for it, a rule with only a pattern has a message of its
 * own, and every message of the uploads and the checks is a phrase of the shipped languages.
 */
final class FieldFormsTest extends TestCase
{
    private string $incoming = '';

    protected function setUp(): void
    {
        $this->incoming = tempnam(sys_get_temp_dir(), 'varnisto-forms-');
        file_put_contents($this->incoming, "\x00bytes");
        Upload::setMover(static fn(string $from, string $to) => rename($from, $to));
    }

    protected function tearDown(): void
    {
        Upload::setMover(null);
        Language::setCurrent(null);
        @unlink($this->incoming);
    }

    private function postWithFile(array $post): Request
    {
        return (new Request([], $post, ['REQUEST_METHOD' => 'POST']))->withFiles(['x_doc' => [
            'name' => 'notes "1".txt', 'tmp_name' => $this->incoming, 'error' => UPLOAD_ERR_OK, 'size' => 6]]);
    }

    private static function fields(bool $nameFirst, bool $nameNullable): array
    {
        $doc = AppFixture::field(['name' => 'doc', 'kind' => 'binary', 'editTag' => 'FILE', 'nullable' => true,
            'upload' => ['binary' => true, 'nameField' => 'docname']]);
        $docname = AppFixture::field(['name' => 'docname', 'nullable' => $nameNullable]);
        return $nameFirst ? [$docname, $doc] : [$doc, $docname];
    }

    /** [the name field before the file field, nullable, add (else edit), what the form posted for it] */
    public static function nameFieldPosts(): array
    {
        return [
            'after the file, posted empty, on an add' => [false, true, true, ''],
            'before the file, posted empty, on an add' => [true, true, true, ''],
            'required and posted empty' => [false, false, true, ''],
            'a typed name gives way on an edit' => [false, true, false, 'typed.txt'],
        ];
    }

    /** @dataProvider nameFieldPosts */
    public function testTheNameFieldTakesTheFilesName(bool $nameFirst, bool $nullable, bool $add, string $posted): void
    {
        $fields = self::fields($nameFirst, $nullable);
        $request = $this->postWithFile(['x_docname' => $posted]);
        $result = $add ? Form::readAdd($fields, $request, []) : Form::readEdit($fields, $request);
        self::assertSame([], $result['errors']);
        self::assertSame('notes_1_.txt', $result['write']['docname']);
        self::assertSame("\x00bytes", $result['write']['doc']->bytes);
        self::assertArrayNotHasKey('fileNames', $result);
    }

    public function testWithoutAFileTheNameFieldIsReadAsPosted(): void
    {
        $request = (new Request([], ['x_docname' => 'kept.txt'], ['REQUEST_METHOD' => 'POST']))->withFiles([]);
        $result = Form::readEdit(self::fields(false, true), $request);
        self::assertSame(['docname' => 'kept.txt'], $result['write']);
    }

    /** [validation rules, the client-side message] */
    public static function clientMessages(): array
    {
        return [
            'only a pattern' => [['clientPattern' => '[A-Z]{3}'], Validation::INVALID],
            'a type' => [['type' => 'RANGE', 'min' => '1', 'max' => '9'], Validation::MESSAGES['RANGE']],
            'a message of its own' => [['clientPattern' => '\d', 'message' => 'One digit'], 'One digit'],
        ];
    }

    /** @dataProvider clientMessages */
    public function testTheClientMessage(array $rules, string $message): void
    {
        $field = AppFixture::field(['name' => 'f', 'validation' => $rules]);
        self::assertSame($message, Validation::attributes($field)['data-varnisto-message']);
    }

    /** The phrases of a shipped language file, by id. */
    private static function shippedPhrases(string $language): array
    {
        $file = dirname(__DIR__, 2) . "/base/languages/$language.xml";
        $phrases = [];
        foreach (simplexml_load_file($file)->phrase as $phrase) {
            $phrases[(string)$phrase['id']] = (string)$phrase['value'];
        }
        return $phrases;
    }

    public function testEveryMessageIsAPhraseOfTheShippedLanguages(): void
    {
        $messages = array_unique(array_merge(array_values(Validation::MESSAGES), [Validation::REQUIRED,
            Validation::INVALID, Validation::DUPLICATE, Upload::NOT_ALLOWED, Upload::FAILED, Upload::STORED,
            Upload::DOWNLOAD, StoredFiles::TOO_LARGE, Form::INVALID_NUMBER, Form::INVALID_DATE]));
        foreach (['de-DE', 'fr-FR'] as $language) {
            Language::setCurrent(new Language(substr($language, 0, 2), self::shippedPhrases($language)));
            foreach ($messages as $english) {
                $shown = Language::current()->translate($english);
                self::assertNotSame($english, $shown, "$language lacks \"$english\"");
            }
        }
    }
}
