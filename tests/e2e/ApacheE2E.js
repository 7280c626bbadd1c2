'use strict';
// The generated application under Apache as its owner deploys it: a site with upload fields,
// generated through the program (with the web server group when the test runs as root, since
// Apache then serves as www-data), served by Apache 2.4 with mod_php bound to 127.0.0.1 on a
// port of its own, with a configuration of its own that allows the site's .htaccess files no
// more than AllowOverride FileInfo AuthConfig Limit Indexes. The pages answer, the connection,
// the descriptions, the runtime, the router and the upload folders are refused, no .htaccess
// directive is refused by Apache, and an uploaded file reaches the browser only through the
// file page with its headers. The same requests go to php -S through the site's router.
// Usage: node ApacheE2E.js <base folder> <demo folder> <varnisto_e2e_site>

const assert = require('assert');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { spawn, spawnSync } = require('child_process');
const { check, finish, freePort, generateSite, readSite, param, sqliteDatabase, sql, startPhp, Browser, postForms,
    postMultipart } = require('./e2eSupport');

const [baseFolder, , siteTool] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-apache-'));
const TABLE = 'apache_docs';
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
    'base64');
const MODULES = '/usr/lib/apache2/modules';
// Apache does not serve as root: the test's root runs it as the web server's user of Debian.
const asRoot = process.getuid() === 0;
const SERVER_USER = 'www-data';

function apacheConfig(site, port) {
    const php = fs.readdirSync(MODULES).find((m) => /^libphp[0-9.]*\.so$/.test(m));
    assert.ok(php, 'no PHP module in ' + MODULES + ' (libapache2-mod-php)');
    const load = (name, file) => `LoadModule ${name} ${MODULES}/${file}`;
    return [
        'ServerRoot /etc/apache2', 'ServerName 127.0.0.1', `Listen 127.0.0.1:${port}`,
        `PidFile ${work}/httpd.pid`, `DefaultRuntimeDir ${work}`, `Mutex file:${work} default`,
        `ErrorLog ${work}/error.log`, 'LogLevel warn',
        load('mpm_prefork_module', 'mod_mpm_prefork.so'), load('authz_core_module', 'mod_authz_core.so'),
        load('authz_host_module', 'mod_authz_host.so'), load('mime_module', 'mod_mime.so'),
        load('dir_module', 'mod_dir.so'), load('rewrite_module', 'mod_rewrite.so'), load('php_module', php),
        ...(asRoot ? [`User ${SERVER_USER}`, `Group ${SERVER_USER}`] : []),
        'TypesConfig /etc/mime.types', `DocumentRoot ${site}`, 'DirectoryIndex index.php',
        '<Directory />', '    AllowOverride None', '    Require all denied', '</Directory>',
        `<Directory ${site}>`, '    AllowOverride FileInfo AuthConfig Limit Indexes', '    Require all granted',
        '</Directory>',
        '<FilesMatch "\\.php$">', '    SetHandler application/x-httpd-php', '</FilesMatch>',
        'StartServers 2', 'MinSpareServers 1', 'MaxSpareServers 4', '',
    ].join('\n');
}

async function startApache(site) {
    const port = await freePort();
    const config = path.join(work, 'httpd.conf');
    fs.writeFileSync(config, apacheConfig(site, port));
    const syntax = spawnSync('apache2', ['-f', config, '-t'], { encoding: 'utf8' });
    assert.strictEqual(syntax.status, 0, syntax.stdout + syntax.stderr);
    // A process group of its own: on SIGTERM Apache signals its whole group, which would
    // otherwise be the test runner's.
    const apache = spawn('apache2', ['-f', config, '-DFOREGROUND'], { stdio: 'ignore', detached: true });
    process.on('exit', () => apache.kill());
    const url = 'http://127.0.0.1:' + port + '/';
    for (let i = 0; i < 100; ++i) {
        try {
            await fetch(url + 'css/varnisto-print.css');
            return { apache, url };
        } catch (e) {
            await new Promise((r) => setTimeout(r, 50));
        }
    }
    apache.kill();
    throw new Error('Apache did not start: ' + fs.readFileSync(path.join(work, 'error.log'), 'utf8'));
}

// The folders the web server's user reads through (mkdtemp makes them its owner's only) and the
// database folder it writes to.
function shareWithTheServer(dataFolder) {
    fs.chmodSync(work, 0o755);
    if (!asRoot) return;
    const www = spawnSync('id', ['-g', SERVER_USER], { encoding: 'utf8' });
    assert.strictEqual(www.status, 0, 'no user ' + SERVER_USER);
    const gid = Number(www.stdout.trim());
    for (const entry of [dataFolder, ...fs.readdirSync(dataFolder).map((f) => path.join(dataFolder, f))]) {
        fs.chownSync(entry, -1, gid);
        fs.chmodSync(entry, fs.statSync(entry).isDirectory() ? 0o2775 : 0o664);
    }
}

// A GET of the path as written: fetch would take "." and ".." out before sending it.
function rawGet(url) {
    const { hostname, port, pathname } = new URL(url);
    const target = url.slice(url.indexOf('/', url.indexOf('//') + 2));
    return new Promise((resolve, reject) => {
        const request = http.get({ host: hostname, port, path: target || pathname }, (response) => {
            const chunks = [];
            response.on('data', (c) => chunks.push(c));
            response.on('end', () => resolve({ status: response.statusCode, body: Buffer.concat(chunks).toString() }));
        });
        request.on('error', reject);
    });
}

async function fetchBytes(url) {
    const response = await fetch(url, { redirect: 'manual' });
    return { status: response.status, headers: response.headers, body: Buffer.from(await response.arrayBuffer()) };
}

async function main() {
    const data = path.join(work, 'data');
    fs.mkdirSync(data);
    const file = path.join(data, 'docs.db');
    const db = sqliteDatabase(file);
    sql(db, [`CREATE TABLE ${TABLE} (id INTEGER PRIMARY KEY, title VARCHAR(40), doc VARCHAR(200), ` +
        'photo VARCHAR(200))', `INSERT INTO ${TABLE} (title) VALUES ('first')`]);
    const set = (field, key, value) => ['set', `${TABLE}.${field}.${key}=${value}`];
    const site = path.join(work, 'site');
    generateSite(siteTool, baseFolder, site, [['sqlite', file], ['only', TABLE], ['setting', 'UploadFolder=uploads/'],
        ...(asRoot ? [['setting', 'WebServerGroup=' + SERVER_USER]] : []),
        set('doc', 'EditTag', 'FILE'), set('photo', 'EditTag', 'FILE'), set('photo', 'ViewTag', 'IMAGE'),
        set('photo', 'UploadFolder', 'pictures/')]);
    shareWithTheServer(data);
    await check('a web server group that is no group of the computer stops the run before any file', () => {
        const elsewhere = path.join(work, 'unknown-group');
        assert.throws(() => generateSite(siteTool, baseFolder, elsewhere, [['sqlite', file], ['only', TABLE],
            ['setting', 'UploadFolder=uploads/'], ['setting', 'WebServerGroup=no-such-group-of-varnisto']]),
        /The web server group "no-such-group-of-varnisto" is no group of this computer/);
        assert.ok(!fs.existsSync(path.join(elsewhere, 'config.php')));
    });
    const meta = readSite(site).objects[TABLE];
    if (asRoot) {
        await check('the generated files take the web server group, the upload folders are writable by it', () => {
            const group = Number(spawnSync('id', ['-g', SERVER_USER], { encoding: 'utf8' }).stdout.trim());
            for (const name of ['config.php', 'meta/app.php', 'lib/bootstrap.php', 'uploads', 'pictures']) {
                const stat = fs.statSync(path.join(site, name));
                assert.strictEqual(stat.gid, group, name);
            }
            assert.strictEqual(fs.statSync(path.join(site, 'config.php')).mode & 0o777, 0o640);
            assert.strictEqual(fs.statSync(path.join(site, 'uploads')).mode & 0o2775, 0o2775);
        });
    }
    const { apache, url } = await startApache(site);
    const browser = new Browser(url);
    try {
        await check('the pages answer 200', async () => {
            for (const page of ['', 'index.php', meta.pages.list, meta.pages.add, meta.pages.view + '?k_id=1',
                'css/varnisto-print.css', 'js/varnisto.js']) {
                const response = await browser.request(page);
                assert.strictEqual(response.status, 200, page + ': ' + response.body.slice(0, 300));
            }
        });
        let stored = null;
        await check('an upload is stored under a name no one guesses; a page and a picture of a script are refused',
            async () => {
                for (const [name, content] of [['evil.html', '<script>x()</script>'], ['logo.svg', '<svg/>'],
                    ['x.phtml', '<?php echo 1;']]) {
                    const form = postForms((await browser.request(meta.pages.add)).body)[0];
                    const refused = await postMultipart(browser, meta.pages.add, { ...form.fields,
                        ['x_' + param(meta, 'title')]: name }, { ['x_' + param(meta, 'doc')]:
                        { content, fileName: name, type: 'text/html' } });
                    assert.strictEqual(refused.status, 200, name);
                    assert.ok(refused.body.includes('This type of file is not allowed.'), name);
                }
                const form = postForms((await browser.request(meta.pages.add)).body)[0];
                const added = await postMultipart(browser, meta.pages.add, { ...form.fields,
                    ['x_' + param(meta, 'title')]: 'second' }, {
                    ['x_' + param(meta, 'doc')]: { content: '<html>notes</html>', fileName: 'notes.txt',
                        type: 'text/html' },
                    ['x_' + param(meta, 'photo')]: { content: PNG, fileName: 'dot.png', type: 'image/png' } });
                assert.strictEqual(added.status, 303, added.body.slice(0, 1500));
                stored = sql(db, `SELECT id, doc, photo FROM ${TABLE} WHERE title = 'second'`)[0];
                assert.ok(/^[0-9a-f]{16}_notes\.txt$/.test(stored.doc), stored.doc);
                assert.ok(fs.existsSync(path.join(site, 'uploads', stored.doc)));
                assert.ok(fs.existsSync(path.join(site, 'pictures', stored.photo)));
            });
        // The runtime's files that are no PHP (a server hands those out as they are) and the
        // extensions' packages in vendor/ (written here as composer does) are refused too.
        fs.mkdirSync(path.join(site, 'vendor', 'composer'), { recursive: true });
        fs.writeFileSync(path.join(site, 'vendor', 'composer', 'installed.json'), '{"packages": []}');
        const denied = ['config.php', 'meta/app.php', 'meta/', 'lib/bootstrap.php', 'lib/', 'events/',
            'router.php', 'README.md', '.htaccess', 'uploads/', 'uploads/.htaccess', 'pictures/',
            'lib/js/varnisto.js', 'lib/ChartOptions.json', 'LIB/ChartOptions.json', 'lib./js/varnisto.js',
            'js/../lib/js/varnisto.js', 'vendor/', 'vendor/composer/installed.json', 'Vendor/composer/installed.json'];
        if (stored) {
            const doc = 'uploads/' + stored.doc;
            denied.push(doc, 'pictures/' + stored.photo, '%75ploads/' + stored.doc, doc.toUpperCase(),
                './uploads/../' + doc, 'uploads./' + stored.doc, meta.pages.list + '/../' + doc);
        }
        // The same requests refused by Apache and by php -S through the site's router.
        const php = await startPhp(work, site);
        try {
            for (const [server, base] of [['Apache', url], ['php -S', php.url]]) {
                await check(server + ' refuses what the runtime reads and the stored files', async () => {
                    for (const page of denied) {
                        const response = await rawGet(base + page);
                        assert.ok([403, 404].includes(response.status), page + ' answered ' + response.status);
                        assert.ok(!response.body.includes('notes</html>') && !response.body.includes("'dsn'"), page);
                    }
                });
            }
        } finally {
            php.php.kill();
        }
        await check('the list links the file page, which sends the files with their headers', async () => {
            assert.ok(stored, 'no upload stored');
            const list = await browser.request(meta.pages.list);
            const link = meta.pages.file + '?field=' + param(meta, 'doc') + '&amp;k_id=' + stored.id;
            assert.ok(list.body.includes('href="' + link + '"'), list.body.slice(0, 3000));
            assert.ok(!list.body.includes('uploads/') && !list.body.includes('pictures/'));
            const document = await fetchBytes(url + link.replace('&amp;', '&'));
            assert.strictEqual(document.status, 200);
            assert.strictEqual(document.body.toString(), '<html>notes</html>');
            assert.strictEqual(document.headers.get('content-disposition'), 'attachment; filename="notes.txt"');
            assert.strictEqual(document.headers.get('content-type'), 'application/octet-stream');
            assert.strictEqual(document.headers.get('x-content-type-options'), 'nosniff');
            assert.strictEqual(document.headers.get('content-security-policy'), "sandbox; default-src 'none'");
            const picture = await fetchBytes(url + meta.pages.file + '?field=' + param(meta, 'photo') + '&k_id=' +
                stored.id);
            assert.strictEqual(picture.headers.get('content-type'), 'image/png');
            assert.ok(/^inline/.test(picture.headers.get('content-disposition')));
            assert.ok(picture.body.equals(PNG));
        });
        await check('Apache took every directive of the .htaccess files', () => {
            const log = fs.readFileSync(path.join(work, 'error.log'), 'utf8');
            assert.ok(!/not allowed here|Invalid command|\.htaccess:/.test(log), log);
        });
    } finally {
        apache.kill();
    }
}

main().then(() => finish(work), (e) => {
    console.log('FAIL ' + (e && e.stack || e));
    process.exit(1);
});
