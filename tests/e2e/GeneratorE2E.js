'use strict';
// End to end: the staged generator writes the demo application from a hand-written generation
// script, PHP serves it on 127.0.0.1, and its pages read and change a copy of the demo database.
// Usage: node GeneratorE2E.js <base folder> <demo.db>

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { spawnSync, execFileSync } = require('child_process');
const { check, failureCount, startPhp, Browser } = require('./e2eSupport');

const baseFolder = path.resolve(process.argv[2]);
const demoDb = path.resolve(process.argv[3]);
const generator = path.join(baseFolder, 'node', 'node_modules', 'varnisto', 'varnisto.js');
const templateFile = path.join(baseFolder, 'tpl20210.zip');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-e2e-'));

// ---- the script

function field(Name, AdoType, options = {}) {
    return { Name, AdoType, FldVar: '', Caption: '', IsPrimaryKey: false, NotNull: false, Supported: true,
        ShowOnList: true, ShowOnView: true, ShowOnAdd: true, ShowOnEdit: true, Sortable: true, SortPosition: 0,
        SortOrder: '', QuickSearch: false, EditTag: 'TEXT', ...options };
}

function table(TblName, Fields, options = {}) {
    return { TblName, TblType: 'TABLE', TblVar: '', TblGen: true, TblCaption: '', TblView: true, TblAdd: true,
        TblCopy: true, TblEdit: true, TblDelete: true, TblBasicSearch: true, TblDefault: false, TblFilter: '',
        UserIdField: '', PrimaryKey: '', Fields, OutputPages: [], ...options };
}

function demoScript(folder, dbFile, changes = {}) {
    const key = { IsPrimaryKey: true, NotNull: true, ShowOnAdd: false, ShowOnEdit: false };
    const script = {
        FormatVersion: 1, GenAll: false, TemplateFile: templateFile,
        TemplateCacheFolder: path.join(work, 'cache'), ProjectFolder: folder + '/',
        Project: { ProjectName: 'Demo', SecurityMode: 'None', OutputNameMode: 'Original', OutputNameAffix: '',
            LowercaseOutputNames: true, StartPage: '' },
        Database: { DbType: 'SQLITE', DbName: 'demo', DbPath: '', DbPhyPath: dbFile, DbUID: '', DbPWD: '',
            UserLevelField: '', UserLevels: '', UserIdField: '' },
        Objects: [
            table('customers', [field('CustomerID', 3, key),
                field('CompanyName', 202, { Caption: 'Company', QuickSearch: true, SortPosition: 1, NotNull: true }),
                field('ContactName', 202, { QuickSearch: true }), field('City', 202), field('Country', 202),
                field('Phone', 202, { Sortable: false })], { TblCaption: 'Customers', TblDefault: true }),
            table('orderdetails', [field('OrderID', 3, { IsPrimaryKey: true }), field('ProductID', 3, { IsPrimaryKey: true }),
                field('UnitPrice', 131), field('Quantity', 3)]),
            table('products', [field('ProductID', 3, key), field('ProductName', 202), field('UnitPrice', 131),
                field('UnitsInStock', 3), field('Discontinued', 11, { EditTag: 'CHECKBOX' })],
                { OutputPages: [{ Id: 'delete', Output: false, NoHeaderFooter: false }] }),
            table('ordertotals', [field('OrderID', 3), field('CompanyName', 202), field('OrderDate', 133),
                field('Total', 5)], { TblType: 'VIEW' }),
            table('order', [field('a "b"', 3, key), field('select', 202), field('näyttö', 202)]),
            table('Käyttäjä', [field('id', 3, key), field('nimi', 202)]),
            table('custom', [], { TblType: 'CUSTOMVIEW' }),
        ],
        OtherFiles: [],
    };
    return changes.apply ? (changes.apply(script), script) : script;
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

function sql(dbFile, statement) {
    return JSON.parse(execFileSync('sqlite3', ['-json', dbFile, statement], { encoding: 'utf8' }) || '[]');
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
    const dbFile = path.join(work, 'demo.db');
    fs.copyFileSync(demoDb, dbFile);
    sql(dbFile, 'CREATE TABLE "order" ("a ""b""" INTEGER PRIMARY KEY, "select" TEXT, "näyttö" TEXT);' +
        'INSERT INTO "order" VALUES (1, \'first\', \'ääni\');' +
        'CREATE TABLE "Käyttäjä" (id INTEGER PRIMARY KEY, nimi TEXT); INSERT INTO "Käyttäjä" VALUES (1, \'Aino\');');
    const out = path.join(work, 'app');
    const run = runGenerator(writeScript('demo', demoScript(out, dbFile)));

    await check('a clean generation exits 0 with progress markers and no error line', () => {
        assert.strictEqual(run.status, 0, run.lines.join('\n'));
        assert.ok(!run.lines.some((l) => l.startsWith('Error: ')), run.lines.join('\n'));
        assert.ok(run.lines.some((l) => /^\x1b\[32m100%\x1b\[0m /.test(l)));
    });
    await check('a custom view is skipped with one warning line', () => {
        assert.strictEqual(run.lines.filter((l) => l.startsWith('Warning: ')).length, 1);
    });
    await check('pages follow the options: no key gives list and add only; a deselected page is not written', () => {
        const files = fs.readdirSync(out);
        for (const f of ['customerslist.php', 'customersview.php', 'customersadd.php', 'customersedit.php',
            'customersdelete.php', 'ordertotalslist.php', 'ordertotalsadd.php', 'orderlist.php', 'index.php',
            'config.php', 'common.php', 'header.php', 'footer.php'])
            assert.ok(files.includes(f), f + ' missing');
        for (const f of ['ordertotalsedit.php', 'ordertotalsview.php', 'ordertotalsdelete.php', 'productsdelete.php'])
            assert.ok(!files.includes(f), f + ' written');
    });
    await check('every generated file passes php -l', () => {
        for (const f of fs.readdirSync(out).filter((n) => n.endsWith('.php'))) {
            const lint = spawnSync('php', ['-l', path.join(out, f)], { encoding: 'utf8' });
            assert.strictEqual(lint.status, 0, f + ': ' + lint.stdout + lint.stderr);
        }
    });
    await check('the configuration holds the database file as an absolute path', () => {
        assert.ok(fs.readFileSync(path.join(out, 'config.php'), 'utf8').includes("'" + dbFile + "'"));
    });

    const { php, url } = await startPhp(work, out);
    try {
        const browser = new Browser(url);
        const count = () => sql(dbFile, 'SELECT COUNT(*) AS n FROM customers')[0].n;

        await check('the start page goes to the default table and its list shows the rows', async () => {
            const start = await browser.request('index.php');
            assert.strictEqual(start.location, 'customerslist.php');
            const list = await browser.request('customerslist.php');
            assert.strictEqual(list.status, 200);
            for (const name of ['Northwind Kiosk', 'Harbour Books', 'Caf\u00e9 Lumi\u00e8re', 'Bergstr\u00f6m &amp; S\u00f6ner'])
                assert.ok(list.body.includes(name), name);
        });
        await check('quick search binds the text and sorting follows a sortable header only', async () => {
            const found = await browser.request('customerslist.php?q=' + encodeURIComponent("Lumi%' OR 1=1 --"));
            assert.ok(!found.body.includes('Harbour Books'));
            const searched = await browser.request('customerslist.php?q=harbour');
            assert.ok(searched.body.includes('Harbour Books') && !searched.body.includes('Northwind Kiosk'));
            const desc = await browser.request('customerslist.php?order=CompanyName&dir=DESC');
            assert.ok(desc.body.indexOf('Northwind Kiosk') < desc.body.indexOf('Harbour Books'));
            const bad = await browser.request('customerslist.php?order=Phone&dir=DESC');
            assert.ok(bad.body.indexOf('Bergstr') < bad.body.indexOf('Northwind Kiosk'), 'unsortable column sorted');
        });
        await check('an add posted with the token inserts the row', async () => {
            const token = await browser.token('customersadd.php');
            const before = count();
            const posted = await browser.request('customersadd.php', { varnisto_token: token, x_CompanyName: 'Added Oy',
                x_ContactName: 'Anna', x_City: 'Oulu', x_Country: 'Finland', x_Phone: '1' });
            assert.strictEqual(posted.status, 303);
            assert.strictEqual(count(), before + 1);
            assert.strictEqual(sql(dbFile, "SELECT City FROM customers WHERE CompanyName = 'Added Oy'")[0].City, 'Oulu');
        });
        await check('an edit changes the row and a delete removes it', async () => {
            const id = sql(dbFile, "SELECT CustomerID FROM customers WHERE CompanyName = 'Added Oy'")[0].CustomerID;
            let token = await browser.token('customersedit.php?k_CustomerID=' + id);
            await browser.request('customersedit.php', { varnisto_token: token, k_CustomerID: String(id),
                x_CompanyName: 'Edited Oy', x_ContactName: 'Anna', x_City: 'Kemi', x_Country: 'Finland', x_Phone: '2' });
            assert.strictEqual(sql(dbFile, 'SELECT City FROM customers WHERE CustomerID = ' + id)[0].City, 'Kemi');
            token = await browser.token('customersdelete.php?k_CustomerID=' + id);
            await browser.request('customersdelete.php', { varnisto_token: token, k_CustomerID: String(id) });
            assert.strictEqual(sql(dbFile, 'SELECT COUNT(*) AS n FROM customers WHERE CustomerID = ' + id)[0].n, 0);
        });
        await check('posts without the token or with a wrong one change nothing', async () => {
            const before = count();
            const plain = new Browser(url);
            const add = await plain.request('customersadd.php', { x_CompanyName: 'Forged' });
            assert.strictEqual(add.status, 403);
            await browser.token('customersadd.php');
            const del = await browser.request('customersdelete.php', { varnisto_token: 'f'.repeat(64), k_CustomerID: '1' });
            assert.strictEqual(del.status, 403);
            const edit = await browser.request('customersedit.php', { k_CustomerID: '1', x_CompanyName: 'Forged' });
            assert.strictEqual(edit.status, 403);
            assert.strictEqual(count(), before);
            assert.strictEqual(sql(dbFile, 'SELECT CompanyName FROM customers WHERE CustomerID = 1')[0].CompanyName, 'Northwind Kiosk');
        });
        await check('a value holding <script> is shown escaped', async () => {
            const token = await browser.token('customersadd.php');
            await browser.request('customersadd.php', { varnisto_token: token, x_CompanyName: '<script>alert(1)</script>' });
            const list = await browser.request('customerslist.php');
            assert.ok(list.body.includes('&lt;script&gt;alert(1)&lt;/script&gt;'));
            assert.ok(!list.body.includes('<script>alert'));
        });
        await check('a composite key finds and edits one order detail', async () => {
            const token = await browser.token('orderdetailsedit.php?k_OrderID=1&k_ProductID=2');
            await browser.request('orderdetailsedit.php', { varnisto_token: token, k_OrderID: '1', k_ProductID: '2',
                x_OrderID: '1', x_ProductID: '2', x_UnitPrice: '6.20', x_Quantity: '9' });
            assert.deepStrictEqual(sql(dbFile, 'SELECT ProductID, Quantity FROM orderdetails WHERE OrderID = 1 ORDER BY ProductID'),
                [{ ProductID: 1, Quantity: 4 }, { ProductID: 2, Quantity: 9 }]);
        });
        await check('tables named order, with quotes and non-ASCII names list and add', async () => {
            const list = await browser.request('orderlist.php');
            assert.ok(list.body.includes('first') && list.body.includes('a &quot;b&quot;'), list.body.slice(0, 300));
            const token = await browser.token('orderadd.php');
            await browser.request('orderadd.php', { varnisto_token: token, x_select: 'second', 'x_n_ytt_': 'öö' });
            assert.strictEqual(sql(dbFile, 'SELECT "näyttö" AS v FROM "order" WHERE "select" = \'second\'')[0].v, 'öö');
            const other = await browser.request('k_ytt_j_list.php');
            assert.ok(other.body.includes('Aino'));
        });
        await check('a view without a key lists its rows', async () => {
            const list = await browser.request('ordertotalslist.php');
            assert.ok(list.body.includes('46.6'));
        });
    } finally {
        php.kill();
    }

    await check('the second run uses the cached templates; a new archive comment unpacks again', () => {
        const again = runGenerator(writeScript('again', demoScript(path.join(work, 'again'), dbFile)));
        assert.ok(again.lines.some((l) => l.startsWith('Using the cached templates 2021.0.3.0')), again.lines.join('\n'));
        fs.writeFileSync(path.join(work, 'cache', '.varnisto-template'), '2020.0.0.0');
        const fresh = runGenerator(writeScript('fresh', demoScript(path.join(work, 'fresh'), dbFile)));
        assert.ok(fresh.lines.some((l) => l.startsWith('Unpacked the templates 2021.0.3.0')), fresh.lines.join('\n'));
    });
    await check('GenAll writes a deselected page', () => {
        const folder = path.join(work, 'all');
        const all = runGenerator(writeScript('all', demoScript(folder, dbFile, { apply: (s) => { s.GenAll = true; } })));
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
            const result = runGenerator(writeScript('db', demoScript(folder, dbFile, { apply: (s) => {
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
        ['a security mode other than None', (s) => { s.Project.SecurityMode = 'Hard Code'; }],
        ['user levels', (s) => { s.Database.UserLevels = '0,"Default",8'; }],
        ['a table filter', (s) => { s.Objects[0].TblFilter = '"City = \'Oulu\'"'; }],
        ['a user ID field', (s) => { s.Objects[0].UserIdField = 'CustomerID'; }],
        ['a missing template package', (s) => { s.TemplateFile = path.join(work, 'none.zip'); }],
        ['a package entry with ..', (s) => { s.TemplateFile = path.join(work, 'dotdot.zip'); s.TemplateCacheFolder = path.join(work, 'c1'); }],
        ['a package entry with an absolute name', (s) => { s.TemplateFile = path.join(work, 'absolute.zip'); s.TemplateCacheFolder = path.join(work, 'c2'); }],
    ];
    for (const [name, change] of failing) {
        await check('a bad script fails with an Error line and writes nothing: ' + name, () => {
            const folder = path.join(work, 'bad-' + name.replace(/\W+/g, '_'));
            const script = demoScript(folder, dbFile);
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

    fs.rmSync(work, { recursive: true, force: true });
    if (failureCount() > 0) {
        console.log(failureCount() + ' case(s) failed');
        process.exit(1);
    }
}

main().catch((e) => { console.log(e.stack || e); process.exit(1); });
