'use strict';
// End to end for the generator: the model writes the generation script of a copy of the shipped
// demo project (varnisto_e2e_site --script), the staged generator runs on it and on variants of
// it, and what it writes, refuses and caches is checked. The pages themselves are driven over
// HTTP by ApplicationE2E.js.
// Usage: node GeneratorE2E.js <base folder> <demo folder> <varnisto_e2e_site>

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { spawnSync } = require('child_process');
const { check, finish, lintPhp, startPhp, Browser, phpArray } = require('./e2eSupport');

const baseFolder = path.resolve(process.argv[2]);
const demoFolder = path.resolve(process.argv[3]);
const siteTool = path.resolve(process.argv[4]);
const generator = path.join(baseFolder, 'node', 'node_modules', 'varnisto', 'varnisto.js');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-e2e-'));

// ---- the script, as the model writes it

let modelScript = null;
function writeModelScript(project) {
    const file = path.join(work, 'model-script.json');
    const run = spawnSync(siteTool, ['--base', baseFolder, '--out', path.join(work, 'unused'), '--project', project,
        '--script', file], { encoding: 'utf8', env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' } });
    assert.strictEqual(run.status, 0, run.stdout + run.stderr);
    modelScript = JSON.parse(fs.readFileSync(file, 'utf8'));
}

// The model's script for FOLDER, with the template cache of this run and CHANGES applied.
function demoScript(folder, changes = {}) {
    const script = JSON.parse(JSON.stringify(modelScript));
    script.ProjectFolder = folder + '/';
    script.Project.ProjectFolder = folder + '/';
    script.Project.DestinationFolder = folder;
    script.TemplateCacheFolder = path.join(work, 'cache');
    for (const object of script.Objects)
        for (const page of object.OutputPages || []) page.FullPath = path.join(folder, page.FileName);
    return changes.apply ? (changes.apply(script), script) : script;
}

function object(script, name) {
    const found = script.Objects.find((o) => o.TblName === name);
    assert.ok(found, 'no object ' + name + ' in the script');
    return found;
}

function writeScript(name, script) {
    const file = path.join(work, name + '.json');
    fs.writeFileSync(file, typeof script === 'string' ? script : JSON.stringify(script, null, 1), { mode: 0o600 });
    return file;
}

function runGenerator(scriptFile) {
    const run = spawnSync('node', [generator, scriptFile], { cwd: os.tmpdir(), encoding: 'utf8' });
    return { status: run.status, lines: (run.stdout + run.stderr).split('\n').filter((l) => l !== '') };
}

function phpFiles(folder) {
    return fs.readdirSync(folder, { withFileTypes: true, recursive: true })
        .filter((e) => e.isFile() && e.name.endsWith('.php'))
        .map((e) => path.relative(folder, path.join(e.parentPath || e.path, e.name)));
}

// A zip whose entry names are written exactly as given (packers clean such names).
function rawZip(entries, comment) {
    const locals = [];
    const centrals = [];
    let offset = 0;
    for (const [name, content] of entries) {
        const nameBuf = Buffer.from(name);
        const data = Buffer.from(content);
        const crc = zlib.crc32(data);
        const local = Buffer.alloc(30);
        local.writeUInt32LE(0x04034b50, 0); local.writeUInt16LE(20, 4); local.writeUInt32LE(crc, 14);
        local.writeUInt32LE(data.length, 18); local.writeUInt32LE(data.length, 22); local.writeUInt16LE(nameBuf.length, 26);
        const central = Buffer.alloc(46);
        central.writeUInt32LE(0x02014b50, 0); central.writeUInt16LE(20, 4); central.writeUInt16LE(20, 6);
        central.writeUInt32LE(crc, 16); central.writeUInt32LE(data.length, 20); central.writeUInt32LE(data.length, 24);
        central.writeUInt16LE(nameBuf.length, 28); central.writeUInt32LE(offset, 42);
        locals.push(local, nameBuf, data);
        centrals.push(central, nameBuf);
        offset += 30 + nameBuf.length + data.length;
    }
    const centralBuf = Buffer.concat(centrals);
    const commentBuf = Buffer.from(comment);
    const end = Buffer.alloc(22);
    end.writeUInt32LE(0x06054b50, 0); end.writeUInt16LE(entries.length, 8); end.writeUInt16LE(entries.length, 10);
    end.writeUInt32LE(centralBuf.length, 12); end.writeUInt32LE(offset, 16); end.writeUInt16LE(commentBuf.length, 20);
    return Buffer.concat([...locals, centralBuf, end, commentBuf]);
}

// ---- the cases

async function main() {
    assert.ok(fs.existsSync(generator), 'generator not staged: ' + generator);
    const demo = path.join(work, 'demo');
    fs.mkdirSync(demo);
    for (const file of ['demo.qrx', 'demo.db']) fs.copyFileSync(path.join(demoFolder, file), path.join(demo, file));
    const dbFile = path.join(demo, 'demo.db');
    writeModelScript(path.join(demo, 'demo.qrx'));
    const out = path.join(work, 'app');
    const run = runGenerator(writeScript('demo', demoScript(out, { apply: (s) => {
        for (const page of object(s, 'products').OutputPages) if (page.Id === 'delete') page.Output = false;
    } })));

    await check('a clean generation exits 0 with progress markers and no error line', () => {
        assert.strictEqual(run.status, 0, run.lines.join('\n'));
        assert.ok(!run.lines.some((l) => l.startsWith('Error: ')), run.lines.join('\n'));
        assert.ok(run.lines.some((l) => /^\x1b\[32m100%\x1b\[0m /.test(l)), run.lines.join('\n'));
    });
    await check('pages follow the options: a view gets list and view only; a deselected page is not written', () => {
        const files = fs.readdirSync(out);
        for (const f of ['customerslist.php', 'customersview.php', 'customersadd.php', 'customersedit.php',
            'customersdelete.php', 'ordertotalslist.php', 'productslist.php', 'index.php', 'config.php',
            '.htaccess'])
            assert.ok(files.includes(f), f + ' missing');
        for (const f of ['ordertotalsedit.php', 'ordertotalsadd.php', 'ordertotalsdelete.php', 'productsdelete.php'])
            assert.ok(!files.includes(f), f + ' written');
        const products = phpArray(path.join(out, 'meta', 'products.php'));
        assert.ok(!('delete' in products.pages), 'the description offers the deselected page');
    });
    await check('every generated PHP file passes php -l', () => {
        const files = phpFiles(out);
        assert.ok(files.some((f) => f.startsWith('lib' + path.sep)), 'no runtime copied: ' + files.join(' '));
        lintPhp(files.map((f) => path.join(out, f)));
    });
    await check('config.php, meta/ and lib/ are readable by owner and group only and start with the guard', () => {
        const guarded = phpFiles(out).filter((f) => f === 'config.php' || /^(meta|lib|events)\//.test(f));
        for (const f of guarded) {
            assert.strictEqual(fs.statSync(path.join(out, f)).mode & 0o777, 0o640, f);
            const text = fs.readFileSync(path.join(out, f), 'utf8');
            assert.ok(text.includes("defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);") ||
                f === 'lib/bootstrap.php', f + ' has no guard');
        }
        const htaccess = fs.readFileSync(path.join(out, '.htaccess'), 'utf8');
        for (const denied of [/config\\?\.php/, /\bmeta\b/, /\blib\b/, /\bevents\b/, /\bdb\b/, /\bsqlite3?\b/])
            assert.ok(denied.test(htaccess), '.htaccess does not name ' + denied);
    });
    await check('the configuration holds the database file as an absolute path', () => {
        assert.strictEqual(phpArray(path.join(out, 'config.php')).dsn, 'sqlite:' + dbFile);
    });
    await check('a SQLite database inside the output folder gives one warning naming it', () => {
        const folder = path.join(work, 'inside');
        fs.mkdirSync(folder);
        fs.copyFileSync(dbFile, path.join(folder, 'demo.db'));
        const inside = runGenerator(writeScript('inside', demoScript(folder, { apply: (s) => {
            s.Database.DbPhyPath = path.join(folder, 'demo.db');
        } })));
        assert.strictEqual(inside.status, 0, inside.lines.join('\n'));
        const warnings = inside.lines.filter((l) => l.startsWith('Warning: '));
        assert.strictEqual(warnings.length, 1, inside.lines.join('\n'));
        assert.ok(warnings[0].includes('demo.db'), warnings[0]);
    });

    const { php, url } = await startPhp(work, out);
    try {
        await check('the start page and a list page answer', async () => {
            const browser = new Browser(url);
            const start = await browser.request('index.php');
            assert.ok(start.status === 200 || start.status === 302 || start.status === 303, 'index ' + start.status);
            const list = await browser.request('customerslist.php');
            assert.strictEqual(list.status, 200);
            assert.ok(list.body.includes('Northwind Kiosk'));
        });
    } finally {
        php.kill();
    }

    await check('the second run uses the cached templates; a new archive comment unpacks again', () => {
        const again = runGenerator(writeScript('again', demoScript(path.join(work, 'again'))));
        const unpacked = run.lines.map((l) => l.match(/^Unpacked the templates ([\d.]+\d)/)).find(Boolean);
        assert.ok(unpacked, 'the first run did not unpack: ' + run.lines.join('\n'));
        const version = unpacked[1];
        assert.ok(again.lines.some((l) => l.startsWith('Using the cached templates ' + version)), again.lines.join('\n'));
        fs.writeFileSync(path.join(work, 'cache', '.varnisto-template'), '2020.0.0.0');
        const fresh = runGenerator(writeScript('fresh', demoScript(path.join(work, 'fresh'))));
        assert.ok(fresh.lines.some((l) => l.startsWith('Unpacked the templates ' + version)), fresh.lines.join('\n'));
    });
    await check('GenAll writes a deselected page', () => {
        const folder = path.join(work, 'all');
        const all = runGenerator(writeScript('all', demoScript(folder, { apply: (s) => { s.GenAll = true; } })));
        assert.strictEqual(all.status, 0);
        assert.ok(fs.existsSync(path.join(folder, 'productsdelete.php')));
    });

    await check('page file names place the affix as the output name mode says', () => {
        const { pageFileName } = require(generator);
        const cases = [
            [{ OutputNameMode: 'Original', OutputNameAffix: 'x' }, 'Ordersview.php'],
            [{ OutputNameMode: 'Prefix', OutputNameAffix: 'p_' }, 'p_Ordersview.php'],
            [{ OutputNameMode: 'Infix', OutputNameAffix: '_' }, 'Orders_view.php'],
            [{ OutputNameMode: 'Suffix', OutputNameAffix: '2' }, 'Ordersview2.php'],
            [{ OutputNameMode: 'Suffix', OutputNameAffix: 'X', LowercaseOutputNames: true }, 'ordersviewx.php'],
        ];
        for (const [project, expected] of cases) assert.strictEqual(pageFileName(project, 'Orders', 'view'), expected);
    });
    for (const [dbType, dsn] of [['MySQL', "'mysql:host="], ['PostgreSQL', "'pgsql:host="]]) {
        await check('a ' + dbType + ' project writes a PDO configuration that passes php -l', () => {
            const folder = path.join(work, 'db-' + dbType);
            const result = runGenerator(writeScript('db', demoScript(folder, { apply: (s) => {
                Object.assign(s.Database, { DbType: dbType, DbHost: '127.0.0.1', DbPort: '5432', DbName: 'demo',
                    DbUID: 'u', DbPWD: "p'w\\" });
            } })));
            assert.strictEqual(result.status, 0, result.lines.join('\n'));
            const config = path.join(folder, 'config.php');
            assert.ok(fs.readFileSync(config, 'utf8').includes(dsn));
            assert.strictEqual(spawnSync('php', ['-l', config]).status, 0);
        });
    }

    fs.writeFileSync(path.join(work, 'dotdot.zip'), rawZip([['pages.json', '{}'], ['../evil.txt', 'x']], '9'));
    fs.writeFileSync(path.join(work, 'absolute.zip'), rawZip([['/tmp/evil.txt', 'x']], '9'));
    const failing = [
        ['a script that is not JSON', () => '{ not json'],
        ['an Oracle database', (s) => { s.Database.DbType = 'Oracle'; }],
        ['a SQL Server database', (s) => { s.Database.DbType = 'Microsoft SQL Server'; }],
        ['a hard-coded login without its password', (s) => { s.Project.SecurityMode = 'Hard Code'; }],
        ['a permission list that cannot be read', (s) => {
            Object.assign(s.Project, { SecurityMode: 'Hard Code', AdminLoginName: 'admin', AdminPassword: 'pw' });
            s.Objects[0].Permissions = '0,"Default",eight';
        }],
        ['a table filter that is not one expression', (s) => { s.Objects[0].TblFilter = '"City = \'Oulu\'"; echo 1'; }],
        ['a parent user ID field without the user ID field', (s) => {
            Object.assign(s.Project, { SecurityMode: 'Hard Code', AdminLoginName: 'admin', AdminPassword: 'pw' });
            s.Database.ParentUserIdField = 'ReportsTo';
        }],
        ['a missing template package', (s) => { s.TemplateFile = path.join(work, 'none.zip'); }],
        ['a package entry with ..', (s) => { s.TemplateFile = path.join(work, 'dotdot.zip'); s.TemplateCacheFolder = path.join(work, 'c1'); }],
        ['a package entry with an absolute name', (s) => { s.TemplateFile = path.join(work, 'absolute.zip'); s.TemplateCacheFolder = path.join(work, 'c2'); }],
    ];
    for (const [name, change] of failing) {
        await check('a bad script fails with an Error line and writes nothing: ' + name, () => {
            const folder = path.join(work, 'bad-' + name.replace(/\W+/g, '_'));
            const script = demoScript(folder);
            const changed = change(script);
            const result = runGenerator(writeScript('bad', typeof changed === 'string' ? changed : script));
            assert.notStrictEqual(result.status, 0);
            assert.ok(result.lines.some((l) => l.startsWith('Error: ')), result.lines.join('\n'));
            assert.ok(!fs.existsSync(folder), 'project folder written');
            assert.ok(!fs.existsSync(path.join(work, 'evil.txt')) && !fs.existsSync('/tmp/evil.txt'));
        });
    }
    await check('a relative script path is refused', () => {
        const result = runGenerator('demo.json');
        assert.notStrictEqual(result.status, 0);
        assert.ok(result.lines.some((l) => l.startsWith('Error: ')));
    });

    finish(work);
}

main().catch((e) => { console.log(e.stack || e); process.exit(1); });
