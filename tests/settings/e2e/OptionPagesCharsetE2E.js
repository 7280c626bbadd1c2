'use strict';
// End to end: a project whose charset is windows-1252, on a notes table of its own, generated
// through the program (varnisto_e2e_site) and served by php -S. The list sends "é" as the byte
// E9 and says windows-1252 in its header and meta tag; a character the charset lacks arrives as
// a numeric reference; an "é" posted in windows-1252 (and one typed into the search) is read as
// UTF-8, so the database holds UTF-8; a script's post (UTF-8, asking for JSON) is not converted.
// Usage: node OptionPagesCharsetE2E.js <SQLite|PostgreSQL|MariaDB> <base folder> <varnisto_e2e_site>

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const e2e = path.join(__dirname, '..', '..', 'e2e');
const { check, finish, generateSite, readSite, startPhp, Browser, serverDatabase, sqliteDatabase, sql, param } =
    require(path.join(e2e, 'e2eSupport'));

const [kind, baseFolder, siteTool] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-optpage-charset-e2e-'));
const PG_SCHEMA = 'optpage_e2e';
const TABLE = 'optpage_e2e_notes';

function prepare(db) {
    const site = path.join(work, 'site');
    const pg = db.dialect === 'pgsql';
    const table = pg ? PG_SCHEMA + '.' + TABLE : TABLE;
    const id = { pgsql: 'SERIAL PRIMARY KEY', mysql: 'INTEGER AUTO_INCREMENT PRIMARY KEY',
        sqlite: 'INTEGER PRIMARY KEY AUTOINCREMENT' }[db.dialect];
    const statements = [`CREATE TABLE ${table} (id ${id}, title VARCHAR(60) NOT NULL)`,
        `INSERT INTO ${table} (title) VALUES ('Café'), ('Łódź')`];
    const source = { pgsql: [['postgres', PG_SCHEMA]], mysql: [['mariadb', 'yes'], ['only', TABLE]],
        sqlite: [['sqlite', db.file]] }[db.dialect];
    sql(db, pg ? [`DROP SCHEMA IF EXISTS ${PG_SCHEMA} CASCADE`, `CREATE SCHEMA ${PG_SCHEMA}`, ...statements]
        : [`DROP TABLE IF EXISTS ${table}`, ...statements]);
    generateSite(siteTool, baseFolder, site, [...source, ['setting', 'Charset=windows-1252']]);
    return { site, table };
}

// A request whose body is sent as given (bytes, not re-encoded) and whose answer is read as bytes.
async function raw(browser, page, body, accept) {
    const options = { redirect: 'manual', headers: { cookie: browser.cookie } };
    if (accept) options.headers.accept = accept;
    if (body !== undefined) {
        options.method = 'POST';
        options.body = body;
        options.headers['content-type'] = 'application/x-www-form-urlencoded';
    }
    const response = await fetch(new URL(page, browser.base), options);
    return { status: response.status, headers: response.headers, bytes: Buffer.from(await response.arrayBuffer()) };
}

async function main() {
    const db = kind === 'SQLite' ? sqliteDatabase(path.join(work, 'notes.db')) : serverDatabase(kind);
    const { site, table } = prepare(db);
    const { app, objects } = readSite(site);
    const notes = objects[TABLE];
    assert.ok(notes, Object.keys(objects).join(', '));
    assert.strictEqual(app.charset, 'windows-1252');
    const server = await startPhp(work, site);
    const browser = new Browser(server.url);
    try {
        await check('the list is sent in windows-1252 and says so', async () => {
            const { status, headers, bytes } = await raw(browser, notes.pages.list);
            assert.strictEqual(status, 200, bytes.toString('latin1').slice(0, 400));
            assert.strictEqual(headers.get('content-type'), 'text/html; charset=windows-1252');
            const text = bytes.toString('latin1');
            assert.ok(text.includes('<meta charset="windows-1252">'), 'meta tag');
            assert.ok(bytes.includes(Buffer.from([0x43, 0x61, 0x66, 0xE9])), '"Café" as 43 61 66 E9');
            assert.ok(!bytes.includes(Buffer.from([0xC3, 0xA9])), 'no UTF-8 "é" left');
            // "Ł" is not in windows-1252; "ó" and "ź": F3 and a reference.
            assert.ok(bytes.includes(Buffer.from('&#x141;\xF3d&#x17A;', 'latin1')), text.slice(0, 3000));
        });
        await check('a search typed on the page in windows-1252 finds the row', async () => {
            const { bytes } = await raw(browser, notes.pages.list + '?q=Caf%E9');
            const text = bytes.toString('latin1');
            assert.ok(text.includes('Caf\xE9'), 'found');
            assert.ok(!text.includes('&#x141;'), 'only the match');
        });
        await check('an "è" posted in windows-1252 is stored as UTF-8', async () => {
            const token = await browser.token(notes.pages.add);
            const body = 'token=' + encodeURIComponent(token) + '&x_' + param(notes, 'title') + '=Cr%E8me';
            const posted = await raw(browser, notes.pages.add, body);
            assert.strictEqual(posted.status, 303, posted.bytes.toString('latin1').slice(0, 2000));
            const rows = sql(db, `SELECT title FROM ${table} ORDER BY id`);
            assert.deepStrictEqual(rows.map((r) => r.title || r.TITLE), ['Café', 'Łódź', 'Crème']);
        });
        await check('a script\'s post (UTF-8, asking for JSON) is read as it is', async () => {
            const token = await browser.token(notes.pages.add);
            const body = 'token=' + encodeURIComponent(token) + '&x_' + param(notes, 'title') + '=Br%C3%BBl%C3%A9e';
            const posted = await raw(browser, notes.pages.add, body, 'application/json');
            assert.ok(posted.status < 400, String(posted.status));
            const rows = sql(db, `SELECT title FROM ${table} ORDER BY id`);
            assert.strictEqual(rows.map((r) => r.title || r.TITLE)[3], 'Brûlée');
        });
        await check('the stored "è" is shown again as the byte E8', async () => {
            const { bytes } = await raw(browser, notes.pages.list);
            assert.ok(bytes.includes(Buffer.from('Cr\xE8me', 'latin1')), 'the new row in windows-1252');
        });
    } finally {
        server.php.kill();
    }
}

main().then(() => finish(work), (e) => { console.error(e); process.exit(1); });
