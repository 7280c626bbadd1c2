'use strict';
// End to end: the field properties the fields grid sets (caption, the pages that show a field,
// read-only, default value, edit tag, aggregate) as the generated application honours them.
// The staged generator writes the demo application from a hand-written script; PHP serves it.
// Usage: node FieldPropsE2E.js <base folder> <demo.db>

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync, execFileSync } = require('child_process');
const { check, failureCount, startPhp, Browser } = require('./e2eSupport');

const baseFolder = path.resolve(process.argv[2]);
const demoDb = path.resolve(process.argv[3]);
const generator = path.join(baseFolder, 'node', 'node_modules', 'varnisto', 'varnisto.js');
const templateFile = path.join(baseFolder, 'tpl20210.zip');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-fields-e2e-'));

function field(Name, AdoType, options = {}) {
    return { Name, AdoType, FldVar: '', Caption: '', IsPrimaryKey: false, NotNull: false, Supported: true,
        ShowOnList: true, ShowOnView: true, ShowOnAdd: true, ShowOnEdit: true, Sortable: true, SortPosition: 0,
        SortOrder: '', QuickSearch: false, EditTag: 'TEXT', ReadOnly: false, DefaultValue: '', Aggregate: '',
        ...options };
}

function script(folder, dbFile, productFields) {
    return {
        FormatVersion: 1, GenAll: false, TemplateFile: templateFile,
        TemplateCacheFolder: path.join(work, 'cache'), ProjectFolder: folder + '/',
        Project: { ProjectName: 'Fields', SecurityMode: 'None', OutputNameMode: 'Original', OutputNameAffix: '',
            LowercaseOutputNames: true, StartPage: '' },
        Database: { DbType: 'SQLITE', DbName: 'demo', DbPath: '', DbPhyPath: dbFile, DbUID: '', DbPWD: '' },
        Objects: [{ TblName: 'products', TblType: 'TABLE', TblVar: '', TblGen: true, TblCaption: 'Products',
            TblView: true, TblAdd: true, TblCopy: false, TblEdit: true, TblDelete: true, TblBasicSearch: false,
            TblDefault: true, TblFilter: '', UserIdField: '', PrimaryKey: 'ProductID', Fields: productFields,
            OutputPages: [] }],
        OtherFiles: [],
    };
}

function productFields(changes = {}) {
    const key = { IsPrimaryKey: true, NotNull: true, ShowOnAdd: false, ShowOnEdit: false };
    return [
        field('ProductID', 3, key),
        field('ProductName', 202, { Caption: 'Product', NotNull: true, DefaultValue: "'New ' . date('Y')",
            Aggregate: 'COUNT', EditTag: 'TEXTAREA' }),
        field('UnitPrice', 131, { Caption: 'Price', ReadOnly: true, DefaultValue: '2 * 21 // the usual price ?',
            Aggregate: 'TOTAL' }),
        field('UnitsInStock', 3, { ShowOnList: false, Aggregate: 'AVERAGE', EditTag: 'SELECT' }),
        field('Discontinued', 11, { EditTag: 'CHECKBOX', Aggregate: 'TOTAL' }),
        ...(changes.extra || []),
    ];
}

function runGenerator(file) {
    const run = spawnSync('node', [generator, file], { cwd: os.tmpdir(), encoding: 'utf8' });
    return { status: run.status, lines: (run.stdout + run.stderr).split('\n').filter((l) => l !== '') };
}

function generate(name, fields, dbFile) {
    const out = path.join(work, name);
    const file = path.join(work, name + '.json');
    fs.writeFileSync(file, JSON.stringify(script(out, dbFile, fields), null, 1), { mode: 0o600 });
    return { out, run: runGenerator(file) };
}

function sql(dbFile, statement) {
    return JSON.parse(execFileSync('sqlite3', ['-json', dbFile, statement], { encoding: 'utf8' }) || '[]');
}

function headerCells(body) {
    const head = body.slice(body.indexOf('<thead>'), body.indexOf('</thead>'));
    return [...head.matchAll(/<th>(?:<a [^>]*>)?([^<]*)/g)].map((m) => m[1]).filter((t) => t !== '');
}

async function main() {
    assert.ok(fs.existsSync(generator), 'generator not staged: ' + generator);
    const dbFile = path.join(work, 'demo.db');
    fs.copyFileSync(demoDb, dbFile);
    const year = String(new Date().getFullYear());
    const { out, run } = generate('app', productFields({ extra: [] }), dbFile);

    await check('the generation succeeds and every file passes php -l', () => {
        assert.strictEqual(run.status, 0, run.lines.join('\n'));
        for (const f of fs.readdirSync(out).filter((n) => n.endsWith('.php'))) {
            const lint = spawnSync('php', ['-l', path.join(out, f)], { encoding: 'utf8' });
            assert.strictEqual(lint.status, 0, f + ': ' + lint.stdout + lint.stderr);
        }
    });

    for (const [name, expression, problem] of [
        ['a statement', "1; system('id')", '";"'],
        ['a bracket closed early', "1); system('id'); (1", 'without its opening bracket'],
        ['the end of PHP', "'a' ?> <b>", '"?>"'],
        ['an open bracket', "max(1, 2", 'not closed'],
        ['an open string', "'abc", 'does not end']]) {
        await check('a default value holding ' + name + ' stops the run before any file is written', () => {
            const bad = generate('bad-' + name.replace(/\W+/g, '-'), productFields({ extra: [
                field('Discontinued', 11, { DefaultValue: expression, FldVar: 'Discontinued2' })] }), dbFile);
            assert.strictEqual(bad.run.status, 1, bad.run.lines.join('\n'));
            assert.ok(bad.run.lines.some((l) => l.startsWith('Error: ') && l.includes(problem)), bad.run.lines.join('\n'));
            assert.ok(!fs.existsSync(bad.out), 'files written');
        });
    }

    const { php, url } = await startPhp(work, out);
    try {
        const browser = new Browser(url);
        await check('the list page shows the captions and leaves out the field taken off the list', async () => {
            const list = await browser.request('productslist.php');
            assert.strictEqual(list.status, 200);
            assert.deepStrictEqual(headerCells(list.body), ['ProductID', 'Product', 'Price', 'Discontinued']);
        });
        await check('the list footer totals the numbers and ignores an aggregate the type cannot have', async () => {
            const list = (await browser.request('productslist.php')).body;
            const foot = list.slice(list.indexOf('<tfoot>'), list.indexOf('</tfoot>'));
            const expectedTotal = sql(dbFile, 'SELECT SUM(UnitPrice) AS s FROM products')[0].s;
            const expectedCount = sql(dbFile, 'SELECT COUNT(ProductName) AS n FROM products')[0].n;
            assert.ok(foot.includes('Total: ' + expectedTotal), foot);
            assert.ok(foot.includes('Count: ' + expectedCount), foot);
            assert.strictEqual((foot.match(/varnisto-aggregate/g) || []).length, 2, foot);
        });
        await check('the add page starts from the default values and shows the read-only field without input', async () => {
            const add = (await browser.request('productsadd.php')).body;
            assert.ok(add.includes('<textarea id="f_x_ProductName" name="x_ProductName" rows="4" cols="40">New ' + year +
                '</textarea>'), add);
            assert.ok(add.includes('<span class="varnisto-readonly" id="f_x_UnitPrice">42</span>'), add);
            assert.ok(!add.includes('name="x_UnitPrice"'));
            assert.ok(add.includes('type="checkbox" id="f_x_Discontinued"'));
            assert.ok(add.includes('type="text" id="f_x_UnitsInStock"'), 'SELECT is a text box for now');
        });
        await check('a posted value of a read-only field is ignored; its default is stored', async () => {
            const token = await browser.token('productsadd.php');
            await browser.request('productsadd.php', { varnisto_token: token, x_ProductName: 'Posted',
                x_UnitPrice: '999', x_UnitsInStock: '5', x_Discontinued: '0' });
            const rows = sql(dbFile, "SELECT UnitPrice, UnitsInStock FROM products WHERE ProductName = 'Posted'");
            assert.strictEqual(rows.length, 1);
            assert.strictEqual(Number(rows[0].UnitPrice), 42);
            assert.strictEqual(rows[0].UnitsInStock, 5);
        });
        await check('an edit leaves a read-only field as it was', async () => {
            const id = sql(dbFile, "SELECT ProductID FROM products WHERE ProductName = 'Posted'")[0].ProductID;
            const token = await browser.token('productsedit.php?k_ProductID=' + id);
            await browser.request('productsedit.php', { varnisto_token: token, k_ProductID: String(id),
                x_ProductName: 'Edited', x_UnitPrice: '1', x_UnitsInStock: '6', x_Discontinued: '1' });
            const row = sql(dbFile, 'SELECT ProductName, UnitPrice, Discontinued FROM products WHERE ProductID = ' + id)[0];
            assert.strictEqual(row.ProductName, 'Edited');
            assert.strictEqual(Number(row.UnitPrice), 42);
            assert.strictEqual(row.Discontinued, 1);
        });
    } finally {
        php.kill();
    }

    const tags = generate('tags', [field('ProductID', 3, { IsPrimaryKey: true, ShowOnAdd: false, ShowOnEdit: false }),
        field('ProductName', 202, { EditTag: 'PASSWORD' }), field('UnitPrice', 131, { EditTag: 'HIDDEN' }),
        field('UnitsInStock', 3, { EditTag: 'CHECKBOX' }), field('Discontinued', 11, { EditTag: 'RADIO' })], dbFile);
    await check('edit tags: password, hidden; CHECKBOX off a Boolean and RADIO are text boxes for now', async () => {
        assert.strictEqual(tags.run.status, 0, tags.run.lines.join('\n'));
        const server = await startPhp(work, tags.out);
        try {
            const add = (await new Browser(server.url).request('productsadd.php')).body;
            assert.ok(add.includes('type="password" id="f_x_ProductName"'), add);
            assert.ok(add.includes('<input type="hidden" name="x_UnitPrice"'), add);
            assert.ok(add.includes('type="text" id="f_x_UnitsInStock"'), add);
            assert.ok(add.includes('type="checkbox" id="f_x_Discontinued"'), 'a Boolean field stays a check box');
        } finally {
            server.php.kill();
        }
    });
}

main().then(() => {
    fs.rmSync(work, { recursive: true, force: true });
    console.log(failureCount() === 0 ? 'all checks passed' : failureCount() + ' check(s) failed');
    process.exit(failureCount() === 0 ? 0 : 1);
}, (e) => {
    console.log('FAIL ' + (e && e.stack || e));
    process.exit(1);
});
