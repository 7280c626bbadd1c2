'use strict';
// End to end over HTTP on one database: the hostile fixture (and on SQLite the shipped demo
// project) generated through the program's own road, served by php -S and driven as a browser
// would: every page kind, sort, search and paging, add, copy, edit, delete through the form the
// modal posts, a constraint failure, forged posts, escaping, the security headers and the files
// that must not be served.
// Usage: node ApplicationE2E.js <SQLite|PostgreSQL|MariaDB> <base folder> <demo folder> <varnisto_e2e_site>

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const hostile = require('../fixtures/hostile');
const { check, finish, scriptParts, demoSite, generateSite, readSite, param, serverDatabase, sqliteDatabase, sql, startPhp, Browser,
    postForms, tableRows } = require('./e2eSupport');

const [kind, baseFolder, demoFolder, siteTool] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-app-e2e-'));
const PG_SCHEMA = 'e2e_hostile';

function pagesOf(meta) {
    return meta.pages || {};
}

// Checks every page must pass, whatever it shows.
function assertSafePage(label, response) {
    const h = response.headers;
    const csp = h.get('content-security-policy') || '';
    assert.ok(/script-src[^;]*'self'/.test(csp), label + ': CSP without script-src \'self\': ' + csp);
    assert.ok(!/script-src[^;]*'unsafe-inline'/.test(csp), label + ': CSP allows inline script: ' + csp);
    assert.ok(/frame-ancestors[^;]*'self'/.test(csp), label + ': CSP without frame-ancestors \'self\': ' + csp);
    assert.strictEqual(h.get('x-frame-options'), 'SAMEORIGIN', label);
    assert.strictEqual(h.get('x-content-type-options'), 'nosniff', label);
    assert.strictEqual(h.get('referrer-policy'), 'same-origin', label);
    for (const marker of hostile.RAW_MARKERS)
        assert.ok(!response.body.includes(marker), label + ': unescaped ' + marker);
    assert.ok(!/<script\b(?![^>]*\bsrc=)[^>]*>/i.test(response.body), label + ': an inline script');
    for (const tag of response.body.matchAll(/<[a-z][^>]*>/gi)) {
        const bare = tag[0].replace(/"[^"]*"/g, '""').replace(/'[^']*'/g, "''");
        assert.ok(!/\son[a-z]+\s*=/i.test(bare), label + ': an inline event handler in ' + tag[0]);
    }
}

function assertNoError(label, response) {
    assert.strictEqual(response.status, 200, label + ' answered ' + response.status + '\n' + response.body.slice(0, 800));
    assert.ok(!/Fatal error|Warning: |Notice: |Deprecated: |Stack trace/.test(response.body), label + ' shows a PHP message');
}

function names(rows, column) {
    return rows.map((r) => r[column]);
}

async function prepare() {
    if (kind === 'SQLite') {
        const db = sqliteDatabase(path.join(work, 'hostile.db'));
        sql(db, hostile.statements('sqlite'));
        return { db, source: [['sqlite', db.file]], table: (n) => hostile.quote('sqlite', n) };
    }
    const db = serverDatabase(kind);
    if (db.dialect === 'pgsql') {
        sql(db, [`DROP SCHEMA IF EXISTS ${PG_SCHEMA} CASCADE`, `CREATE SCHEMA ${PG_SCHEMA}`,
            ...hostile.statements('pgsql', PG_SCHEMA)]);
        return { db, source: [['postgres', PG_SCHEMA]],
            table: (n) => PG_SCHEMA + '.' + hostile.quote('pgsql', n) };
    }
    sql(db, hostile.statements('mysql'));
    return { db, source: [['mariadb', 'yes']], table: (n) => hostile.quote('mysql', n) };
}

async function hostileChecks(db, table, site) {
    const { app, objects } = readSite(site);
    const meta = objects[hostile.TABLE];
    const people = objects[hostile.PEOPLE];
    await check('the descriptions name the hostile objects with their pages', () => {
        assert.ok(meta && people, 'objects: ' + Object.keys(objects).join(', '));
        for (const page of ['list', 'view', 'add', 'edit', 'delete']) assert.ok(pagesOf(meta)[page], page);
        assert.ok(app.menu.some((m) => m.url === pagesOf(meta).list), JSON.stringify(app.menu));
    });
    if (!meta || !people) return;
    const pages = pagesOf(meta);
    const c = hostile.COLUMNS;
    const p = { id: param(meta, c.id), name: param(meta, c.name), note: param(meta, c.note),
        local: param(meta, c.local), group: param(meta, c.group) };
    const T = table(hostile.TABLE);
    const q = (n) => hostile.quote(db.dialect, n);
    const rowOf = (name) => sql(db, `SELECT * FROM ${T} WHERE ${q(c.name)} = '${name.replace(/'/g, "''")}'`)[0];
    const count = () => Number(sql(db, `SELECT COUNT(*) AS n FROM ${T}`)[0].n);
    const key = (row) => 'k_' + p.id + '=' + encodeURIComponent(row[c.id]);
    const first = rowOf('row 01');
    const markup = rowOf(hostile.MARKUP[0]);
    const server = await startPhp(work, site);
    const browser = new Browser(server.url);
    try {
        await check('every page kind answers, escaped and with the security headers', async () => {
            const urls = [['index', 'index.php'], ['list', pages.list], ['list of ' + hostile.PEOPLE, pagesOf(people).list],
                ['view', pages.view + '?' + key(markup)], ['add', pages.add],
                ['copy', pages.add + '?copy=1&' + key(markup)], ['edit', pages.edit + '?' + key(markup)],
                ['delete', pages.delete + '?' + key(markup)],
                ['view of ' + hostile.PEOPLE, pagesOf(people).view + '?k_' + param(people, 'id') + '=2']];
            for (const [label, url] of urls) {
                const response = await browser.request(url);
                if (label === 'index' && response.status >= 300 && response.status < 400) {
                    assert.ok(response.location, 'a redirect without a location');
                    continue;
                }
                assertNoError(label, response);
                assertSafePage(label, response);
            }
        });
        await check('the list shows the markup and the names escaped', async () => {
            const body = (await browser.request(pages.list)).body;
            assert.ok(body.includes('&lt;script&gt;alert(1)&lt;/script&gt;'), 'escaped script text missing');
            assert.ok(body.includes('a &quot;b&quot;') || body.includes('a &#34;b&#34;'), 'the quoted column caption');
            const view = (await browser.request(pages.view + '?' + key(markup))).body;
            assert.ok(view.includes('&quot;&gt;&lt;img src=x onerror=alert(2)&gt;') ||
                view.includes('&#34;&gt;&lt;img src=x onerror=alert(2)&gt;'), 'escaped img text missing on view');
            const other = (await browser.request(pagesOf(people).list)).body;
            assert.ok(other.includes('Aino'), 'the non-ASCII table lists its rows');
        });
        await check('the view and copy pages show the record of the whole key', async () => {
            const view = (await browser.request(pages.view + '?' + key(first))).body;
            assert.ok(view.includes('row 01') && !view.includes('row 02'), 'view of row 01');
            const copy = postForms((await browser.request(pages.add + '?copy=1&' + key(first))).body)
                .find((f) => ('x_' + p.name) in f.fields);
            assert.ok(copy, 'no add form on the copy page');
            assert.strictEqual(copy.fields['x_' + p.name], 'row 01');
            const missing = await browser.request(pages.view + '?k_' + p.id + '=999999');
            assert.ok(missing.status === 404 || (missing.status >= 300 && missing.status < 400) ||
                !missing.body.includes('row 01'), 'a missing key shows a record');
        });
        await check('paging: page 1 holds the page size, page 2 the rest, no row twice', async () => {
            const size = app.pageSize || 20;
            const one = tableRows((await browser.request(pages.list + '?page=1')).body);
            const two = tableRows((await browser.request(pages.list + '?page=2')).body);
            const total = hostile.PLAIN.length + hostile.MARKUP.length;
            assert.strictEqual(one.length, size, 'page 1 rows');
            assert.strictEqual(two.length, total - size, 'page 2 rows');
            const texts = [...one, ...two].map((r) => r.join('|'));
            assert.strictEqual(new Set(texts).size, total, 'a row shown twice');
            const beyond = await browser.request(pages.list + '?page=99');
            assert.strictEqual(beyond.status, 200);
            for (const odd of ['page=abc', 'page=-3', 'sort[]=x', 'dir=sideways', 'q[]=a', 'sort=nosuchfield']) {
                const response = await browser.request(pages.list + '?' + odd);
                assert.ok(response.status === 200 || response.status === 400, odd + ': ' + response.status);
                assert.ok(!/Fatal error|Warning: |Stack trace/.test(response.body), odd + ' shows a PHP message');
            }
        });
        await check('sort follows the header both ways; search folds case and binds its text', async () => {
            const find = async (query) => tableRows((await browser.request(pages.list + '?' + query)).body)
                .map((r) => r.find((cell) => /^row \d\d$|École/.test(cell))).filter(Boolean);
            const sorted = async (dir) => (await find('q=ROW&sort=' + p.name + '&dir=' + dir)).slice(0, 3);
            assert.deepStrictEqual(await sorted('ASC'), ['row 01', 'row 02', 'row 03']);
            assert.deepStrictEqual(await sorted('DESC'), ['row 22', 'row 21', 'row 20']);
            assert.deepStrictEqual(await find('q=05'), ['row 05']);
            assert.deepStrictEqual(await find('q=' + encodeURIComponent('07 05') + '&qt=OR&sort=' + p.name + '&dir=ASC'),
                ['row 05', 'row 07'], 'the words of a search are OR-ed');
            assert.deepStrictEqual(await find('q=' + encodeURIComponent("x'OR'1'='1")), [], 'the search text reaches the SQL');
            assert.deepStrictEqual(await find('q=' + encodeURIComponent('%')), [], 'a % in the search is a wildcard');
            if (db.dialect !== 'pgsql') // PostgreSQL folds non-ASCII letters as its database's locale says
                assert.deepStrictEqual(await find('q=' + encodeURIComponent('école')), ['École d\'été']);
        });
        await check('an add stores the row, leaves a column with a default to the database and flashes', async () => {
            const before = count();
            const token = await browser.token(pages.add);
            const posted = await browser.request(pages.add, { token, ['x_' + p.name]: 'added <b>row</b>',
                ['x_' + p.note]: "it's \"noted\"", ['x_' + p.local]: 'äö', ['x_' + p.group]: '' });
            assert.strictEqual(posted.status, 303, posted.body.slice(0, 800));
            assert.ok(posted.location && posted.location.includes(pages.list), 'redirect to ' + posted.location);
            assert.strictEqual(count(), before + 1);
            const row = rowOf('added <b>row</b>');
            assert.strictEqual(row[c.note], "it's \"noted\"");
            assert.strictEqual(row[c.local], 'äö');
            assert.strictEqual(Number(row[c.group]), 7, 'the database default');
            const list = await browser.request(posted.location);
            assert.ok(/class="[^"]*\balert\b[^"]*"/.test(list.body), 'no flash message after the add');
            const again = await browser.request(posted.location);
            assert.ok(!/class="[^"]*\balert-success\b/.test(again.body), 'the flash shows twice');
        });
        await check('an empty required field is refused next to the field, before any SQL', async () => {
            const before = count();
            const token = await browser.token(pages.add);
            const posted = await browser.request(pages.add, { token, ['x_' + p.name]: '', ['x_' + p.note]: 'kept note' });
            assert.notStrictEqual(posted.status, 303);
            assert.ok(posted.body.includes('is-invalid') && posted.body.includes('invalid-feedback'), 'no field message');
            assert.ok(posted.body.includes('kept note'), 'the typed input is lost');
            assert.strictEqual(count(), before);
        });
        await check('a duplicate key shows the form again with the typed input and a message', async () => {
            const before = count();
            const token = await browser.token(pages.add);
            const posted = await browser.request(pages.add, { token, ['x_' + p.name]: 'row 01',
                ['x_' + p.note]: 'typed & kept', ['x_' + p.group]: '3' });
            assert.notStrictEqual(posted.status, 303, 'a failed insert redirected');
            assert.ok(posted.status === 200 || posted.status === 409 || posted.status === 422, 'status ' + posted.status);
            const form = postForms(posted.body).find((f) => ('x_' + p.name) in f.fields);
            assert.ok(form, 'the form is not shown again');
            assert.strictEqual(form.fields['x_' + p.note], 'typed & kept');
            assert.ok(/class="[^"]*\b(alert-danger|invalid-feedback)\b/.test(posted.body), 'no message');
            assert.ok(!/UNIQUE|duplicate|SQLSTATE|violates/i.test(posted.body), 'the database\'s own text is shown');
            assert.strictEqual(count(), before);
        });
        await check('an edit writes the posted fields and keeps a field the post leaves out', async () => {
            const row = rowOf('row 02');
            const token = await browser.token(pages.edit + '?' + key(row));
            const posted = await browser.request(pages.edit, { token, ['k_' + p.id]: String(row[c.id]),
                ['x_' + p.name]: 'row 02 edited', ['x_' + p.group]: '5' });
            assert.strictEqual(posted.status, 303, posted.body.slice(0, 800));
            const after = sql(db, `SELECT * FROM ${T} WHERE ${q(c.id)} = ${Number(row[c.id])}`)[0];
            assert.strictEqual(after[c.name], 'row 02 edited');
            assert.strictEqual(Number(after[c.group]), 5);
            assert.strictEqual(after[c.local], 'ääni', 'a left-out field changed');
            assert.strictEqual(after[c.note], row[c.note], 'a left-out field changed');
        });
        await check('an edit that breaks a constraint changes nothing and shows the input again', async () => {
            const row = rowOf('row 03');
            const token = await browser.token(pages.edit + '?' + key(row));
            const posted = await browser.request(pages.edit, { token, ['k_' + p.id]: String(row[c.id]),
                ['x_' + p.name]: 'row 04', ['x_' + p.note]: 'edited note' });
            assert.notStrictEqual(posted.status, 303);
            assert.ok(posted.body.includes('edited note'), 'the typed input is lost');
            assert.deepStrictEqual(rowOf('row 03'), row);
        });
        await check('the delete page is the form the modal posts, and posting it deletes the record', async () => {
            const row = rowOf('row 10');
            const list = (await browser.request(pages.list)).body;
            assert.ok(/class="[^"]*\bmodal\b/.test(list), 'the list has no delete modal');
            const page = await browser.request(pages.delete + '?' + key(row));
            const form = postForms(page.body).find((f) => 'token' in f.fields && ('k_' + p.id) in f.fields);
            assert.ok(form, 'no delete form with the token and the key');
            const before = count();
            const posted = await browser.request(new URL(form.action || pages.delete, server.url + pages.delete).href,
                form.fields);
            assert.strictEqual(posted.status, 303, posted.body.slice(0, 500));
            assert.strictEqual(count(), before - 1);
            assert.strictEqual(rowOf('row 10'), undefined);
        });
        await check('forged posts and state changes by GET change nothing', async () => {
            const before = sql(db, `SELECT * FROM ${T} ORDER BY ${q(c.id)}`);
            const stranger = new Browser(server.url);
            const row = rowOf('row 11');
            const token = await browser.token(pages.edit + '?' + key(row));
            const keyField = { ['k_' + p.id]: String(row[c.id]) };
            const attempts = [
                ['add without a token', stranger, pages.add, { ['x_' + p.name]: 'forged' }],
                ['add with a wrong token', browser, pages.add, { token: 'f'.repeat(64), ['x_' + p.name]: 'forged' }],
                ['add with an empty token', browser, pages.add, { token: '', ['x_' + p.name]: 'forged' }],
                ['edit with another session\'s token', stranger, pages.edit, { token, ...keyField, ['x_' + p.name]: 'forged' }],
                ['delete without a token', browser, pages.delete, keyField],
                ['delete with a wrong token', browser, pages.delete, { token: token + 'x', ...keyField }],
            ];
            for (const [label, who, url, form] of attempts) {
                const response = await who.request(url, form);
                assert.strictEqual(response.status, 403, label + ': ' + response.status);
            }
            for (const url of [pages.delete + '?' + key(row) + '&token=' + token + '&confirm=1',
                pages.add + '?token=' + token + '&x_' + p.name + '=forged',
                pages.edit + '?' + key(row) + '&token=' + token + '&x_' + p.name + '=forged']) {
                const response = await browser.request(url);
                assert.ok(response.status < 500, url + ': ' + response.status);
            }
            assert.deepStrictEqual(sql(db, `SELECT * FROM ${T} ORDER BY ${q(c.id)}`), before);
        });
        await check('config.php, meta/, lib/ and events/ answer 404 and show nothing of themselves', async () => {
            const files = ['config.php', 'meta/app.php', 'meta/' + meta.file, 'lib/bootstrap.php'];
            const walk = (dir) => fs.readdirSync(path.join(site, dir), { withFileTypes: true }).flatMap((e) =>
                e.isDirectory() ? walk(dir + '/' + e.name) : e.name.endsWith('.php') ? [dir + '/' + e.name] : []);
            for (const dir of ['lib', 'events']) if (fs.existsSync(path.join(site, dir))) files.push(...walk(dir));
            assert.ok(files.length > 6, 'no runtime files: ' + files.join(' '));
            for (const file of new Set(files)) {
                const response = await new Browser(server.url).request(file);
                assert.strictEqual(response.status, 404, file);
                assert.ok(!response.body.includes('<?php') && !response.body.includes('dsn'), file + ' shows its code');
            }
        });
        await check('the session cookie is HttpOnly and SameSite=Lax', async () => {
            const fresh = new Browser(server.url);
            const response = await fresh.request(pages.add);
            const cookie = response.setCookies.find((line) => /^[^=]+=[^;]+/.test(line));
            assert.ok(cookie, 'the add page set no cookie');
            assert.ok(/;\s*HttpOnly/i.test(cookie) && /;\s*SameSite=Lax/i.test(cookie), cookie);
        });
        await check('the database is whole after the SQL text in the data was shown and searched', () => {
            assert.ok(rowOf(hostile.MARKUP[2]), 'the row holding SQL text is gone');
            assert.strictEqual(sql(db, `SELECT COUNT(*) AS n FROM ${table(hostile.PEOPLE)}`)[0].n, 2);
        });
    } finally {
        server.php.kill();
    }
}

// The shipped demo project as a user opens it: its own file, its own database beside it (a copy
// of the shared demo site).
async function demoChecks() {
    let demo = null;
    await check('the demo project generates through the program', () => {
        demo = demoSite(work, baseFolder, demoFolder, siteTool);
    });
    if (!demo || !fs.existsSync(path.join(demo.site, 'meta', 'app.php'))) return;
    const { site } = demo;
    const db = sqliteDatabase(demo.dbFile);
    const { objects } = readSite(site);
    const server = await startPhp(work, site);
    try {
        const browser = new Browser(server.url);
        await check('every list page of the demo answers with its rows', async () => {
            for (const meta of Object.values(objects)) {
                if (!meta.pages || !meta.pages.list) continue;
                const response = await browser.request(meta.pages.list);
                assertNoError(meta.name, response);
                assertSafePage(meta.name, response);
                const rows = Number(sql(db, `SELECT COUNT(*) AS n FROM "${meta.name}"`)[0].n);
                assert.strictEqual(tableRows(response.body).length, Math.min(rows, 20), meta.name + ' rows');
            }
        });
        await check('the demo view with an untyped expression column shows its totals', async () => {
            const totals = objects.ordertotals;
            assert.ok(totals, 'ordertotals is not generated');
            assert.ok(totals.fields.some((f) => f.name === 'Total'), 'the Total column is dropped');
            const body = (await browser.request(totals.pages.list)).body;
            assert.ok(body.includes('46.6') || body.includes('46.60'), 'the total of order 1');
        });
        await check('the demo list sorts and searches', async () => {
            const customers = objects.customers;
            const list = customers.pages.list;
            const desc = (await browser.request(list + '?sort=' + param(customers, 'CompanyName') + '&dir=DESC')).body;
            assert.ok(desc.indexOf('Northwind Kiosk') < desc.indexOf('Harbour Books'), 'DESC order');
            const asc = (await browser.request(list + '?sort=' + param(customers, 'CompanyName') + '&dir=ASC')).body;
            assert.ok(asc.indexOf('Northwind Kiosk') > asc.indexOf('Harbour Books'), 'ASC order');
            const found = tableRows((await browser.request(list + '?q=' + encodeURIComponent('CAFÉ'))).body);
            assert.strictEqual(found.length, 1, 'CAFÉ finds Café Lumière: ' + JSON.stringify(found));
        });
    } finally {
        server.php.kill();
    }
}

// On SQLite the hostile fixture's checks and the demo's run as parts of their own.
const runs = scriptParts(['hostile', 'demo']);

async function hostilePart() {
    const { db, source, table } = await prepare();
    const site = path.join(work, 'hostile-site');
    let generated = false;
    await check('the hostile fixture generates through the program on ' + kind, () => {
        generateSite(siteTool, baseFolder, site, [...source, ['only', hostile.TABLE + ',' + hostile.PEOPLE]]);
        generated = true;
    });
    if (generated) await hostileChecks(db, table, site);
    if (kind === 'MariaDB') sql(db, hostile.statements('mysql').slice(0, 2));
    if (kind === 'PostgreSQL') sql(db, [`DROP SCHEMA IF EXISTS ${PG_SCHEMA} CASCADE`]);
}

async function main() {
    if (runs('hostile')) await hostilePart();
    if (kind === 'SQLite' && runs('demo')) await demoChecks();
    finish(work);
}

main().catch((e) => { console.log('FAIL ' + (e && e.stack || e)); process.exit(1); });
