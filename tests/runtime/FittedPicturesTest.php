<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use Varnisto\PictureFit;

/**
 * An IMAGE view tag with "Resize image" over HTTP on the three databases: the list and view show
 * the picture through the file page's fitted copy, which is the stored GIF, JPEG or PNG fitted
 * into the field's own width and height (in proportion, never enlarged), under the file page's
 * rights, user ID limit and headers; the request chooses no size; a picture GD cannot read, one
 * too large to decode and PHP without GD are sent as stored.
 */
final class FittedPicturesTest extends DatabaseTestCase
{
    /** A PNG's signature and header chunk alone: the size a decoder would have to make room for. */
    private static function pngHeader(int $width, int $height): string
    {
        $chunk = 'IHDR' . pack('NNCCCCC', $width, $height, 8, 6, 0, 0, 0);
        return "\x89PNG\r\n\x1a\n" . pack('N', 13) . $chunk . pack('N', crc32($chunk));
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testThePagesShowTheFilePagesFittedCopy(string $type): void
    {
        $config = $this->config($type);
        $db = self::connect($config);
        $users = Databases::tableName('fpt_users');
        $photos = Databases::tableName('fpt_photos');
        [$qu, $qp] = $this->createTables($db, $type, [
            $users => 'login VARCHAR(40), pwd VARCHAR(255), lvl INTEGER, uid INTEGER',
            $photos => 'owner INTEGER, photo ' . Databases::type($type, 'blob') . ', scan VARCHAR(200), plain VARCHAR(200)',
        ]);
        $insert = $db->pdo()->prepare("INSERT INTO $qu (login, pwd, lvl, uid) VALUES (?, ?, 1, ?)");
        foreach ([['sam', 1], ['uma', 2]] as [$name, $uid]) {
            $insert->execute([$name, password_hash($name . '-pw', PASSWORD_DEFAULT), $uid]);
        }
        // [owner, the binary field's bytes, the folder upload's file and its bytes]
        $records = [
            1 => [1, Pictures::of('png', 200, 100), ['0123456789abcdef_tall.jpg', Pictures::of('jpeg', 100, 400)]],
            2 => [2, Pictures::of('png', 200, 100), ['0123456789abcdef_umas.gif', Pictures::of('gif', 300, 300)]],
            3 => [1, Pictures::of('gif', 30, 20), ['0123456789abcdef_small.png', Pictures::of('png', 40, 10)]],
            4 => [1, substr(Pictures::of('png', 200, 100), 0, 60), ['0123456789abcdef_bomb.png',
                self::pngHeader(30000, 30000)]],
        ];
        $app = $this->app($config + ['security' => ['adminLogin' => '', 'adminHash' => '']], ['p' => [
            'name' => $photos, 'metaName' => 'p', 'key' => ['id'], 'kinds' => ['list', 'view'],
            'fields' => [
                ['name' => 'id', 'kind' => 'int', 'key' => true, 'nullable' => false],
                ['name' => 'owner', 'kind' => 'int'],
                ['name' => 'photo', 'kind' => 'binary', 'add' => false, 'edit' => false, 'upload' => ['binary' => true,
                    'image' => true, 'page' => 'pfile.php', 'key' => ['id' => 'k_id'], 'allowed' => [],
                    'picture' => ['width' => 40, 'height' => 30, 'alt' => 'Photo', 'fit' => true]]],
                ['name' => 'scan', 'editTag' => 'FILE', 'upload' => ['folder' => 'files/', 'allowed' => [],
                    'image' => true, 'page' => 'pfile.php', 'key' => ['id' => 'k_id'],
                    'picture' => ['width' => 50, 'fit' => true]]],
                ['name' => 'plain', 'editTag' => 'FILE', 'upload' => ['folder' => 'files/', 'allowed' => [],
                    'image' => true, 'page' => 'pfile.php', 'key' => ['id' => 'k_id'], 'picture' => ['width' => 50]]],
            ],
            'security' => ['name' => $photos, 'userIdField' => 'owner', 'allowViewAll' => 0,
                'permissions' => [1 => 8 | 32], 'anonymous' => 0],
        ]], ['security' => ['mode' => 'Use Table', 'hashed' => true, 'caseSensitive' => false,
            'userTable' => ['table' => $users, 'login' => 'login', 'password' => 'pwd', 'level' => 'lvl',
                'userId' => 'uid'], 'login' => [], 'dynamic' => null]]);
        $app->writePage('login.php', 'login', '');
        $app->writePage('pfile.php', 'file', 'p');
        mkdir($app->root . '/files');
        $row = $db->pdo()->prepare("INSERT INTO $qp (id, owner, photo, scan, plain) VALUES (?, ?, ?, ?, ?)");
        foreach ($records as $id => [$owner, $bytes, [$file, $fileBytes]]) {
            file_put_contents($app->root . '/files/' . $file, $fileBytes);
            $row->bindValue(1, $id, \PDO::PARAM_INT);
            $row->bindValue(2, $owner, \PDO::PARAM_INT);
            $row->bindValue(3, $bytes, \PDO::PARAM_LOB);
            $row->bindValue(4, $file);
            $row->bindValue(5, $file);
            $row->execute();
        }
        $server = $this->serve($app);
        self::assertSame(401, $server->get('pfile.php?field=photo&k_id=1&fit=1')['status'], 'a guest');
        $this->signIn($server, 'sam', 'sam-pw');

        // The pages ask for the fitted copy, and leave the box to the copy's own size.
        foreach (['plist.php', 'pview.php?k_id=1'] as $page) {
            $body = $server->get($page)['body'];
            self::assertStringContainsString('<img src="pfile.php?field=photo&amp;k_id=1&amp;fit=1" alt="Photo" ' .
                'class="img-thumbnail varnisto-image">', $body, $page);
            self::assertStringContainsString('src="pfile.php?field=scan&amp;k_id=1&amp;fit=1"', $body, $page);
            self::assertMatchesRegularExpression('~src="pfile\.php\?field=plain&amp;k_id=1" [^>]*width="50"~', $body);
        }

        // [query, type, width and height sent; null: the stored bytes]
        $cases = [
            'a PNG fitted into both sides' => ['field=photo&k_id=1&fit=1', 'image/png', [40, 20]],
            'a JPEG fitted into its width' => ['field=scan&k_id=1&fit=1', 'image/jpeg', [50, 200]],
            'the request chooses no size' => ['field=photo&k_id=1&fit=1&width=5000&height=5000', 'image/png', [40, 20]],
            'without fit the stored picture' => ['field=photo&k_id=1', 'image/png', null],
            'a field that does not fit' => ['field=plain&k_id=1&fit=1', 'image/jpeg', null],
            'a smaller GIF is not enlarged' => ['field=photo&k_id=3&fit=1', 'image/gif', null],
            'a smaller PNG is not enlarged' => ['field=scan&k_id=3&fit=1', 'image/png', null],
            'bytes GD cannot read' => ['field=photo&k_id=4&fit=1', 'image/png', null],
            'a picture too large to decode' => ['field=scan&k_id=4&fit=1', 'image/png', null],
        ];
        foreach ($cases as $what => [$query, $mime, $size]) {
            $answer = $server->get('pfile.php?' . $query);
            self::assertSame(200, $answer['status'], $what . ': ' . substr($answer['body'], 0, 200));
            self::assertSame([$mime], $answer['headers']['content-type'], $what);
            self::assertSame(["sandbox; default-src 'none'"], $answer['headers']['content-security-policy'], $what);
            self::assertSame(['nosniff'], $answer['headers']['x-content-type-options'], $what);
            self::assertSame([(string)strlen($answer['body'])], $answer['headers']['content-length'], $what);
            parse_str($query, $asked);
            $record = $records[(int)$asked['k_id']];
            $stored = $asked['field'] === 'photo' ? $record[1] : $record[2][1];
            if ($size === null) {
                self::assertSame($stored, $answer['body'], $what);
                continue;
            }
            $info = getimagesizefromstring($answer['body']);
            self::assertSame($size, [$info[0], $info[1]], $what);
        }
        self::assertStringContainsString('too large to be resized', (string)file_get_contents($server->errorLog));

        // The fitted copy keeps the stored file's road: another user's record is not found.
        foreach (['field=photo&k_id=2&fit=1', 'field=scan&k_id=2&fit=1', 'field=owner&k_id=1&fit=1'] as $query) {
            self::assertSame(404, $server->get('pfile.php?' . $query)['status'], $query);
        }
    }

    /** Catches a call into GD that PHP without it would end in a fatal error. */
    public function testWithoutGdThePictureStaysAsStored(): void
    {
        $lib = dirname(__DIR__, 2) . '/template/lib';
        $code = "define('VARNISTO_RUNTIME', true); require '$lib/Request.php'; require '$lib/PictureFit.php';" .
            "echo function_exists('imagecreatetruecolor') ? 'gd' : var_export(\\Varnisto\\PictureFit::fitted(" .
            "base64_decode(\$argv[1]), 10, 10, 'x'), true);";
        exec(escapeshellarg(PHP_BINARY) . ' -n -d log_errors=0 -r ' . escapeshellarg($code) . ' ' .
            escapeshellarg(base64_encode(Pictures::of('png', 200, 100))) . ' 2>&1', $output, $status);
        self::assertSame([0, 'NULL'], [$status, end($output)]);
        self::assertStringContainsString('PHP has no GD library', implode("\n", $output), 'the log says why');
        self::assertSame([10, 5], array_slice(getimagesizefromstring(
            (string)PictureFit::fitted(Pictures::of('png', 200, 100), 10, 10, 'x')), 0, 2), 'with GD it is fitted');
    }

}
