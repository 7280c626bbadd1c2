<?php
declare(strict_types=1);

namespace Varnisto\Tests;

/**
 * Files of an upload field reach a browser only through the object's file page, on each
 * database over HTTP, under user ID security: the owner of the record gets the file (a picture
 * inline, a page as an attachment, both under a sandboxed policy without sniffing), another
 * user's record, a guest, a column holding a path out of the folder and a field that stores no
 * file get nothing; the pages link the file page, never the folder; an upload of a page or a
 * script is refused and an allowed one is stored under a name no one can guess.
 */
final class StoredFilesServedTest extends DatabaseTestCase
{
    private const PNG = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';
    private const PAGE = '<html><script>parent.document.title = "owned"</script></html>';

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testStoredFilesAreServedOnlyThroughTheFilePage(string $type): void
    {
        $config = $this->config($type);
        $db = self::connect($config);
        $users = Databases::tableName('sfs_users');
        $docs = Databases::tableName('sfs_docs');
        [$qu, $qd] = $this->createTables($db, $type, [
            $users => 'login VARCHAR(40), pwd VARCHAR(255), lvl INTEGER, uid INTEGER',
            $docs => 'owner INTEGER, title VARCHAR(40), doc VARCHAR(200), photo VARCHAR(200)',
        ]);
        $insert = $db->pdo()->prepare("INSERT INTO $qu (login, pwd, lvl, uid) VALUES (?, ?, 1, ?)");
        foreach ([['sam', 1], ['uma', 2]] as [$name, $uid]) {
            $insert->execute([$name, password_hash($name . '-pw', PASSWORD_DEFAULT), $uid]);
        }
        $db->query("INSERT INTO $qd (owner, title, doc, photo) VALUES (1, 'sams', '0123456789abcdef_note.html', " .
            "'0123456789abcdef_dot.png'), (2, 'umas', 'fedcba9876543210_secret.txt', NULL), " .
            "(1, 'forged', '../config.php', '..')");
        $rights = ['permissions' => [1 => 8 | 32 | 1], 'anonymous' => 0];
        $upload = ['folder' => 'files/', 'allowed' => [], 'page' => 'docsfile.php', 'key' => ['id' => 'k_id']];
        $field = static fn(string $name, string $kind = 'int', bool $key = false) => ['name' => $name, 'kind' => $kind,
            'key' => $key, 'adoType' => $kind === 'int' ? 3 : 202];
        $app = $this->app($config + ['security' => ['adminLogin' => '', 'adminHash' => '']], [
            'docs' => ['name' => $docs, 'metaName' => 'docs', 'key' => ['id'], 'kinds' => ['list', 'view', 'add'],
                'fields' => [['autoIncrement' => true, 'hasDefault' => true, 'add' => false] + $field('id', 'int', true),
                    $field('owner'), $field('title', 'text'),
                    ['editTag' => 'FILE', 'upload' => $upload + ['image' => false]] + $field('doc', 'text'),
                    ['editTag' => 'FILE', 'upload' => $upload + ['image' => true]] + $field('photo', 'text')],
                'security' => ['name' => $docs, 'userIdField' => 'owner', 'allowViewAll' => 0] + $rights],
        ], ['security' => ['mode' => 'Use Table', 'hashed' => true, 'caseSensitive' => false,
            'userTable' => ['table' => $users, 'login' => 'login', 'password' => 'pwd', 'level' => 'lvl',
                'userId' => 'uid'], 'login' => [], 'dynamic' => null]]);
        $app->writePage('login.php', 'login', '');
        $app->writePage('docsfile.php', 'file', 'docs');
        mkdir($app->root . '/files');
        file_put_contents($app->root . '/files/0123456789abcdef_note.html', self::PAGE);
        file_put_contents($app->root . '/files/0123456789abcdef_dot.png', base64_decode(self::PNG));
        file_put_contents($app->root . '/files/fedcba9876543210_secret.txt', 'umas secret');
        $server = $this->serve($app);

        $this->assertSame(401, $server->get('docsfile.php?field=doc&k_id=1')['status'], 'a guest');
        $this->signIn($server, 'sam', 'sam-pw');

        $page = $server->get('docsfile.php?field=doc&k_id=1');
        $this->assertSame(200, $page['status'], $page['body']);
        $this->assertSame(self::PAGE, $page['body']);
        $this->assertSame(['application/octet-stream'], $page['headers']['content-type']);
        $this->assertSame(['attachment; filename="note.html"'], $page['headers']['content-disposition']);
        $this->assertSame(["sandbox; default-src 'none'"], $page['headers']['content-security-policy']);
        $this->assertSame(['nosniff'], $page['headers']['x-content-type-options']);

        $picture = $server->get('docsfile.php?field=photo&k_id=1');
        $this->assertSame(base64_decode(self::PNG), $picture['body']);
        $this->assertSame(['image/png'], $picture['headers']['content-type']);
        $this->assertSame(['inline; filename="dot.png"'], $picture['headers']['content-disposition']);
        $this->assertSame(["sandbox; default-src 'none'"], $picture['headers']['content-security-policy']);

        // [query, what]
        $refused = [
            ['field=doc&k_id=2', 'another user\'s record'],
            ['field=doc&k_id=3', 'a column holding a path out of the folder'],
            ['field=photo&k_id=3', 'a column holding ".."'],
            ['field=title&k_id=1', 'a field that stores no file'],
            ['field=doc&k_id=9', 'an unknown record'],
        ];
        foreach ($refused as [$query, $what]) {
            $answer = $server->get('docsfile.php?' . $query);
            $this->assertSame(404, $answer['status'], $what);
            $this->assertStringNotContainsString('umas secret', $answer['body'], $what);
            $this->assertStringNotContainsString("'dsn'", $answer['body'], $what);
        }

        $list = $server->get('docslist.php');
        $this->assertSame(200, $list['status']);
        $this->assertStringContainsString('href="docsfile.php?field=doc&amp;k_id=1"', $list['body']);
        $this->assertStringContainsString('src="docsfile.php?field=photo&amp;k_id=1"', $list['body']);
        $this->assertStringContainsString('>note.html</a>', $list['body'], 'shown without the random part');
        $this->assertStringNotContainsString('files/', $list['body']);

        // [client name, content, stored]
        $uploads = [['evil.html', self::PAGE, false], ['logo.svg', '<svg onload="x()"/>', false],
            ['x.php5', '<?php echo 1;', false], ['x.php%00.jpg', '<?php echo 1;', false],
            ['../../report.pdf', '%PDF-1.4', false], ['report.pdf', '%PDF-1.4', true]];
        foreach ($uploads as [$name, $content, $stored]) {
            $form = $server->get('docsadd.php');
            preg_match('/name="token" value="([0-9a-f]+)"/', $form['body'], $m);
            $before = glob($app->root . '/files/*');
            $answer = $server->postMultipart('docsadd.php', ['token' => $m[1] ?? '', 'x_title' => $name],
                ['x_doc' => [$name, $content]]);
            $this->assertSame($stored ? 303 : 200, $answer['status'], $name . ': ' . substr($answer['body'], 0, 300));
            $new = array_values(array_diff(glob($app->root . '/files/*'), $before));
            if (!$stored) {
                $this->assertStringContainsString('This type of file is not allowed.', $answer['body'], $name);
                $this->assertSame([], $new, $name);
                continue;
            }
            $this->assertCount(1, $new, $name);
            $this->assertMatchesRegularExpression('/^[0-9a-f]{16}_report\.pdf$/', basename($new[0]));
            $row = $db->query("SELECT id, doc FROM $qd WHERE title = 'report.pdf'")->fetch(\PDO::FETCH_ASSOC);
            $this->assertSame(basename($new[0]), $row['doc']);
            $served = $server->get('docsfile.php?field=doc&k_id=' . $row['id']);
            $this->assertSame('%PDF-1.4', $served['body']);
            $this->assertSame(['attachment; filename="report.pdf"'], $served['headers']['content-disposition']);
        }
    }
}
