'use strict';
// Files in binary columns end to end over HTTP on one database: a table of its own beside a copy
// of the demo (SQLite), in a schema (PostgreSQL) or under a prefix (MariaDB), whose BLOB fields
// get the FILE edit tag and the IMAGE view tag through the program. Its file page streams the
// stored bytes, found by the whole key, with their type (a picture inline, anything else as an
// attachment) and no sniffing; a field not in the description, a missing key, an unknown record
// and a method other than GET are refused; an upload stores the file's bytes.
// Usage: node FieldFilesE2E.js <SQLite|PostgreSQL|MariaDB> <base folder> <demo folder> <varnisto_e2e_site>

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { check, finish, readSite, param, sql, startPhp, Browser, postForms, fieldSettings, tableTestRun, dropTableSite,
    generatedTableSite, postMultipart } = require('./e2eSupport');

const run = tableTestRun('files');
const { kind, work } = run;
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
    'base64');
// Markup that a sniffing browser would take for a page: it must come as an attachment.
const DOCUMENT = Buffer.from('<html><script>alert(1)</script></html>\x00\xff', 'latin1');

function binaryLiteral(dialect, bytes) {
    const hex = bytes.toString('hex');
    return dialect === 'pgsql' ? `decode('${hex}', 'hex')` : `X'${hex}'`;
}

function hexOf(dialect, column) {
    return dialect === 'pgsql' ? `encode(${column}, 'hex')` : `LOWER(HEX(${column}))`;
}

function statements(dialect, table) {
    const blob = dialect === 'pgsql' ? 'BYTEA' : dialect === 'mysql' ? 'LONGBLOB' : 'BLOB';
    return [
        `CREATE TABLE ${table} (id INTEGER NOT NULL, part INTEGER NOT NULL, name VARCHAR(40), photo ${blob}, ` +
            `doc ${blob}, docname VARCHAR(100), PRIMARY KEY (id, part))`,
        `INSERT INTO ${table} (id, part, name, photo, doc, docname) VALUES (1, 1, 'first', ` +
            `${binaryLiteral(dialect, PNG)}, ${binaryLiteral(dialect, DOCUMENT)}, '../report "1".html')`,
        `INSERT INTO ${table} (id, part, name) VALUES (1, 2, 'empty')`,
    ];
}

function sets(object) {
    return fieldSettings(object, (set, list) => {
        set('photo', 'EditTag', 'FILE');
        set('photo', 'ViewTag', 'IMAGE');
        set('doc', 'EditTag', 'FILE');
        set('doc', 'FileNameField', 'docname');
        list.push(['setting', 'UploadFolder=uploads/']);
    });
}

async function fetchBytes(url, options = {}) {
    const response = await fetch(url, { redirect: 'manual', ...options });
    return { status: response.status, headers: response.headers, body: Buffer.from(await response.arrayBuffer()) };
}

async function main() {
    const fixture = await generatedTableSite({ ...run, statements, sets });
    if (!fixture) return;
    const { db, site, table, object } = fixture;
    const meta = readSite(site).objects[object];
    await check('the description keeps the binary fields with their file page', () => {
        const photo = meta.fields.find((f) => f.name === 'photo');
        assert.ok(photo && photo.upload, JSON.stringify(meta.fields.map((f) => f.name)));
        assert.strictEqual(photo.upload.binary, true);
        assert.strictEqual(photo.upload.page, meta.pages.file);
        assert.deepStrictEqual(photo.upload.key, { id: 'k_' + param(meta, 'id'), part: 'k_' + param(meta, 'part') });
        assert.strictEqual(meta.fields.find((f) => f.name === 'doc').upload.nameField, 'docname');
        assert.ok(fs.existsSync(path.join(site, meta.pages.file)), meta.pages.file);
    });
    const server = await startPhp(work, site);
    const fileUrl = (field, key) => {
        const query = new URLSearchParams({ field: param(meta, field) });
        for (const [name, value] of Object.entries(key)) query.set('k_' + param(meta, name), String(value));
        return new URL(meta.pages.file + '?' + query, server.url).toString();
    };
    try {
        await check('a picture is streamed inline with its type', async () => {
            const response = await fetchBytes(fileUrl('photo', { id: 1, part: 1 }));
            assert.strictEqual(response.status, 200, response.body.toString().slice(0, 500));
            assert.strictEqual(response.headers.get('content-type'), 'image/png');
            assert.ok(/^inline/.test(response.headers.get('content-disposition')));
            assert.strictEqual(response.headers.get('x-content-type-options'), 'nosniff');
            assert.ok(response.body.equals(PNG), 'the stored bytes');
        });
        await check('anything else comes as an attachment under its safe stored name', async () => {
            const response = await fetchBytes(fileUrl('doc', { id: 1, part: 1 }));
            assert.strictEqual(response.status, 200);
            assert.strictEqual(response.headers.get('content-type'), 'application/octet-stream');
            assert.strictEqual(response.headers.get('content-disposition'), 'attachment; filename="report_1_.html"');
            assert.ok(response.body.equals(DOCUMENT), 'the stored bytes');
        });
        // [what, field, key, status]
        const refused = [
            ['a field that is no binary file field', 'name', { id: 1, part: 1 }, 404],
            ['a field the description does not hold', 'photo2', { id: 1, part: 1 }, 404],
            ['a part of the key missing', 'photo', { id: 1 }, 400],
            ['an unknown record', 'photo', { id: 9, part: 1 }, 404],
            ['a record without a file', 'photo', { id: 1, part: 2 }, 404],
        ];
        for (const [what, field, key, status] of refused) {
            await check(what + ' answers ' + status, async () => {
                const url = field === 'photo2' ? fileUrl('photo', key).replace(/field=[^&]*/, 'field=photo2')
                    : fileUrl(field, key);
                const response = await fetchBytes(url);
                assert.strictEqual(response.status, status, response.body.toString().slice(0, 300));
                assert.ok(!response.body.includes(PNG), 'no bytes of the file');
            });
        }
        await check('a post to the file page is refused', async () => {
            const response = await fetchBytes(fileUrl('photo', { id: 1, part: 1 }), { method: 'POST' });
            assert.strictEqual(response.status, 405);
        });
        await check('an upload on the add page stores the file\'s bytes and its name', async () => {
            const browser = new Browser(server.url);
            const page = await browser.request(meta.pages.add);
            assert.strictEqual(page.status, 200, page.body.slice(0, 500));
            const fields = { ...postForms(page.body)[0].fields, ['x_' + param(meta, 'id')]: '2',
                ['x_' + param(meta, 'part')]: '1', ['x_' + param(meta, 'name')]: 'uploaded' };
            const response = await postMultipart(browser, meta.pages.add, fields,
                { ['x_' + param(meta, 'doc')]: { content: DOCUMENT, fileName: 'notes.txt', type: 'text/html' } });
            assert.strictEqual(response.status, 303, response.body.slice(0, 2000));
            const row = sql(db, `SELECT ${hexOf(db.dialect, 'doc')} AS doc, docname FROM ${table} WHERE id = 2`)[0];
            assert.strictEqual(row.doc, DOCUMENT.toString('hex'));
            assert.strictEqual(row.docname, 'notes.txt');
        });
    } finally {
        server.php.kill();
        dropTableSite(run, fixture);
    }
}

main().then(() => finish(work), (e) => {
    console.log('FAIL ' + (e && e.stack || e));
    process.exit(1);
});
