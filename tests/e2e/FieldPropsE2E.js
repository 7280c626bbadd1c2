'use strict';
// End to end: the field properties the fields grid sets (caption, the pages that show a field,
// read-only, default value, edit tag, aggregate) as the generated application honours them.
// A copy of the demo project gets the properties through the model (varnisto_e2e_site --set)
// and generates through the program; PHP serves it.
// Usage: node FieldPropsE2E.js <base folder> <demo folder> <varnisto_e2e_site>

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const { check, finish, lintPhp, scriptParts, startPhp, Browser, sqliteDatabase, sql: runSql } = require('./e2eSupport');

const baseFolder = path.resolve(process.argv[2]);
const demoFolder = path.resolve(process.argv[3]);
const siteTool = path.resolve(process.argv[4]);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-fields-e2e-'));
const project = path.join(work, 'demo', 'demo.qrx');
const dbFile = path.join(work, 'demo', 'demo.db');
const runs = scriptParts(['pages', 'defaults-code', 'defaults-open', 'tags']);

// The products' fields as the tests set them; EXTRA adds --set lines.
function productSets(extra = []) {
    return [
        'ProductName.Caption=Product', "ProductName.DefaultValue='New ' . date('Y')", 'ProductName.Aggregate=COUNT',
        'ProductName.EditTag=TEXTAREA',
        'UnitPrice.Caption=Price', 'UnitPrice.ReadOnly=true', 'UnitPrice.DefaultValue=2 * 21 // the usual price ?',
        'UnitPrice.Aggregate=TOTAL',
        'UnitsInStock.ShowOnList=false', 'UnitsInStock.Aggregate=AVERAGE', 'UnitsInStock.EditTag=SELECT',
        'Discontinued.EditTag=CHECKBOX', 'Discontinued.Aggregate=TOTAL', ...extra,
    ].map((set) => 'products.' + set);
}

// Generates the demo copy with the given --set lines into work/NAME; the run's status and text.
function generate(name, sets) {
    const out = path.join(work, name);
    const args = ['--base', baseFolder, '--out', out, '--project', project];
    for (const set of sets) args.push('--set', set);
    const run = spawnSync(siteTool, args, { encoding: 'utf8', env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' } });
    return { out, run: { status: run.status, lines: (run.stdout + run.stderr).split('\n').filter((l) => l !== '') } };
}

function sql(file, statement) {
    return runSql(sqliteDatabase(file), statement);
}

function phpFilesIn(folder) {
    return fs.existsSync(folder) ? fs.readdirSync(folder).filter((n) => n.endsWith('.php')) : [];
}

// The form control (input, textarea or select) posted as NAME, or null.
function control(body, name) {
    const m = body.match(new RegExp('<(input|textarea|select)\\b[^>]*\\bname="' + name + '"[^>]*>', 'i'));
    return m ? m[0] : null;
}

function headerCells(body) {
    const head = body.slice(body.indexOf('<thead>'), body.indexOf('</thead>'));
    // The action column's header is a screen-reader text, not a field.
    return [...head.matchAll(/<th\b(?![^>]*varnisto-actions)[^>]*>([\s\S]*?)<\/th>/g)]
        // The sort indicator of the column the rows are ordered by is not part of the caption.
        .map((m) => m[1].replace(/<span class="varnisto-sort">[\s\S]*?<\/span>/g, '').replace(/<[^>]*>/g, '').trim())
        .filter((t) => t !== '');
}

// The pages of the demo with the products' properties: captions, totals, defaults, read-only.
async function pageChecks() {
    const year = String(new Date().getFullYear());
    const { out, run } = generate('app', productSets());

    await check('the generation succeeds and every file passes php -l', () => {
        assert.strictEqual(run.status, 0, run.lines.join('\n'));
        lintPhp(phpFilesIn(out).map((f) => path.join(out, f)));
    });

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
            assert.ok(new RegExp('<textarea\\b[^>]*name="x_ProductName"[^>]*>New ' + year + '</textarea>').test(add), add);
            const shown = add.match(/<[a-z]+\b[^>]*\bid="[^"]*UnitPrice"[^>]*>([^<]*)/i);
            assert.ok(shown && (/\bvalue="42"/.test(shown[0]) || shown[1].trim() === '42'), 'the read-only value');
            assert.strictEqual(control(add, 'x_UnitPrice'), null, 'a read-only field has an input');
            assert.ok(/type="checkbox"/.test(control(add, 'x_Discontinued') || ''), 'Discontinued');
            assert.ok(/type="text"/.test(control(add, 'x_UnitsInStock') || ''), 'SELECT is a text box for now');
        });
        await check('a posted value of a read-only field is ignored; its default is stored', async () => {
            const token = await browser.token('productsadd.php');
            await browser.request('productsadd.php', { token, x_ProductName: 'Posted',
                x_UnitPrice: '999', x_UnitsInStock: '5', x_Discontinued: '0' });
            const rows = sql(dbFile, "SELECT UnitPrice, UnitsInStock FROM products WHERE ProductName = 'Posted'");
            assert.strictEqual(rows.length, 1);
            assert.strictEqual(Number(rows[0].UnitPrice), 42);
            assert.strictEqual(rows[0].UnitsInStock, 5);
        });
        await check('an edit leaves a read-only field as it was', async () => {
            const id = sql(dbFile, "SELECT ProductID FROM products WHERE ProductName = 'Posted'")[0].ProductID;
            const token = await browser.token('productsedit.php?k_ProductID=' + id);
            await browser.request('productsedit.php', { token, k_ProductID: String(id),
                x_ProductName: 'Edited', x_UnitPrice: '1', x_UnitsInStock: '6', x_Discontinued: '1' });
            const row = sql(dbFile, 'SELECT ProductName, UnitPrice, Discontinued FROM products WHERE ProductID = ' + id)[0];
            assert.strictEqual(row.ProductName, 'Edited');
            assert.strictEqual(Number(row.UnitPrice), 42);
            assert.strictEqual(row.Discontinued, 1);
        });
    } finally {
        php.kill();
    }
}

// Default values that are no one PHP expression, and the problem the run names: code after
// the expression, and an expression left open.
const BAD_DEFAULTS = {
    'defaults-code': [
        ['a statement', "1; system('id')", '";"'],
        ['a bracket closed early', "1); system('id'); (1", 'without its opening bracket'],
        ['the end of PHP', "'a' ?> <b>", '"?>"']],
    'defaults-open': [
        ['an open bracket', "max(1, 2", 'not closed'],
        ['an open string', "'abc", 'does not end']],
};

// Default values that are no one PHP expression stop the generation.
async function defaultValueChecks(cases) {
    for (const [name, expression, problem] of cases) {
        await check('a default value holding ' + name + ' stops the run before any file is written', () => {
            const bad = generate('bad-' + name.replace(/\W+/g, '-'), productSets(['Discontinued.DefaultValue=' + expression]));
            assert.strictEqual(bad.run.status, 1, bad.run.lines.join('\n'));
            assert.ok(bad.run.lines.some((l) => l.startsWith('Error: ') && l.includes(problem)), bad.run.lines.join('\n'));
            assert.deepStrictEqual(phpFilesIn(bad.out), [], 'files written');
        });
    }
}

// The edit tags the add page has no own control for yet.
async function editTagChecks() {
    const tags = generate('tags', ['ProductName.EditTag=PASSWORD', 'UnitPrice.EditTag=HIDDEN',
        'UnitsInStock.EditTag=CHECKBOX', 'Discontinued.EditTag=RADIO'].map((set) => 'products.' + set));
    await check('edit tags: password, hidden; CHECKBOX off a Boolean and RADIO are text boxes for now', async () => {
        assert.strictEqual(tags.run.status, 0, tags.run.lines.join('\n'));
        const server = await startPhp(work, tags.out);
        try {
            const add = (await new Browser(server.url).request('productsadd.php')).body;
            assert.ok(/type="password"/.test(control(add, 'x_ProductName') || ''), add);
            assert.ok(/type="hidden"/.test(control(add, 'x_UnitPrice') || ''), add);
            assert.ok(/type="text"/.test(control(add, 'x_UnitsInStock') || ''), add);
            assert.ok(/type="checkbox"/.test(control(add, 'x_Discontinued') || ''), 'a Boolean field stays a check box');
        } finally {
            server.php.kill();
        }
    });
}

async function main() {
    fs.mkdirSync(path.dirname(project));
    for (const file of ['demo.qrx', 'demo.db']) fs.copyFileSync(path.join(demoFolder, file), path.join(work, 'demo', file));
    if (runs('pages')) await pageChecks();
    for (const [part, cases] of Object.entries(BAD_DEFAULTS)) if (runs(part)) await defaultValueChecks(cases);
    if (runs('tags')) await editTagChecks();
}

main().then(() => finish(work), (e) => {
    console.log('FAIL ' + (e && e.stack || e));
    process.exit(1);
});
