'use strict';
// End to end on PostgreSQL or MariaDB: a products table of its own, connected by the program
// with English and German chosen, generated through its own road and served by php -S. The
// German list shows "2,5", a grouped "1.234,5" and German dates; "3,25" and "3.1.2024" typed
// on the German add page store 3.25 and 2024-01-03; an impossible date writes nothing; a
// language post without the form token changes nothing.
// Usage: node LanguagesServerE2E.js <PostgreSQL|MariaDB> <base folder> <varnisto_e2e_site>

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const e2e = path.join(__dirname, '..', '..', 'e2e');
const { check, finish, generateSite, readSite, startPhp, Browser, postForms, serverDatabase, sql, param, tableRows } =
    require(path.join(e2e, 'e2eSupport'));

const [kind, baseFolder, siteTool] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-lang-server-e2e-'));
const PG_SCHEMA = 'lang_e2e';
const TABLE = 'lang_e2e_products';

function prepare(db) {
    const site = path.join(work, 'site');
    const pg = db.dialect === 'pgsql';
    const table = pg ? PG_SCHEMA + '.' + TABLE : TABLE;
    const id = pg ? 'SERIAL PRIMARY KEY' : 'INTEGER AUTO_INCREMENT PRIMARY KEY';
    const statements = [
        `CREATE TABLE ${table} (id ${id}, name VARCHAR(40) NOT NULL, price DECIMAL(10, 2), baked DATE)`,
        `INSERT INTO ${table} (name, price, baked) VALUES ('Rye Bread', 2.5, '2024-01-02'), ` +
            "('Wedding Cake', 1234.5, NULL)",
    ];
    sql(db, pg ? [`DROP SCHEMA IF EXISTS ${PG_SCHEMA} CASCADE`, `CREATE SCHEMA ${PG_SCHEMA}`, ...statements]
        : [`DROP TABLE IF EXISTS ${table}`, ...statements]);
    const source = pg ? [['postgres', PG_SCHEMA]] : [['mariadb', 'yes'], ['only', TABLE]];
    generateSite(siteTool, baseFolder, site, [...source, ['languages', 'en-US.xml,de-DE.xml:en-US.xml']]);
    return { site, table };
}

async function main() {
    const db = serverDatabase(kind);
    const { site, table } = prepare(db);
    const { app, objects } = readSite(site);
    const products = objects[TABLE];
    await check('the descriptions carry both languages', () => {
        assert.deepStrictEqual(app.languages.map((l) => l.id), ['en-US', 'de-DE']);
        assert.ok(products, Object.keys(objects).join(', '));
    });
    if (!products) return;
    const pages = products.pages;
    const listed = products.fields.filter((f) => f.list).map((f) => f.name);
    const cell = (body, name, field) => {
        const row = tableRows(body).find((r) => r.includes(name));
        assert.ok(row, 'no row of ' + name);
        return row[listed.indexOf(field)]; // the record actions follow the fields
    };
    const server = await startPhp(work, site);
    const browser = new Browser(server.url);
    try {
        await check('in English: "2.5", "1,234.5" and 01/02/2024', async () => {
            const { status, body } = await browser.request(pages.list);
            assert.strictEqual(status, 200, body.slice(0, 500));
            assert.match(cell(body, 'Rye Bread', 'price'), /^2\.50?$/);
            assert.match(cell(body, 'Wedding Cake', 'price'), /^1,234\.50?$/);
            assert.strictEqual(cell(body, 'Rye Bread', 'baked'), '01/02/2024');
        });
        await check('a language post without the form token changes nothing', async () => {
            assert.strictEqual((await browser.request(pages.list, { varnisto_language: 'de-DE' })).status, 403);
            assert.ok((await browser.request(pages.list)).body.includes('<html lang="en-US"'));
        });
        await check('in German: "2,5", "1.234,5" and 02.01.2024', async () => {
            const form = postForms((await browser.request(pages.list)).body)
                .find((f) => 'varnisto_language' in f.fields);
            assert.ok(form, 'no language form in the top bar');
            const chosen = await browser.request(pages.list, { ...form.fields, varnisto_language: 'de-DE' });
            assert.strictEqual(chosen.status, 303);
            const { body } = await browser.request(pages.list);
            assert.ok(body.includes('<html lang="de-DE"') && body.includes('Hinzufügen'), 'German page');
            assert.match(cell(body, 'Rye Bread', 'price'), /^2,50?$/);
            assert.match(cell(body, 'Wedding Cake', 'price'), /^1\.234,50?$/);
            assert.strictEqual(cell(body, 'Rye Bread', 'baked'), '02.01.2024');
        });
        await check('"3,25" and "3.1.2024" on the German add page store 3.25 and 2024-01-03', async () => {
            const form = postForms((await browser.request(pages.add)).body)
                .find((f) => 'token' in f.fields && !('varnisto_language' in f.fields));
            const x = (field) => 'x_' + param(products, field);
            const count = () => Number(sql(db, `SELECT COUNT(*) AS n FROM ${table}`)[0].n);
            const bad = await browser.request(pages.add, { ...form.fields, [x('name')]: 'Roll', [x('price')]: '3,25',
                [x('baked')]: '31.02.2024' });
            assert.strictEqual(bad.status, 200);
            assert.ok(bad.body.includes('Bitte geben Sie ein Datum ein.'), bad.body.slice(0, 300));
            assert.strictEqual(count(), 2);
            const good = await browser.request(pages.add, { ...form.fields, [x('name')]: 'Roll', [x('price')]: '3,25',
                [x('baked')]: '3.1.2024' });
            assert.strictEqual(good.status, 303, good.body.slice(0, 300));
            const [row] = sql(db, `SELECT price, baked FROM ${table} WHERE name = 'Roll'`);
            assert.strictEqual(Number(row.price), 3.25);
            assert.strictEqual(String(row.baked).slice(0, 10), '2024-01-03');
            const list = (await browser.request(good.location)).body;
            assert.match(cell(list, 'Roll', 'price'), /^3,25$/);
        });
    } finally {
        server.php.kill();
        sql(db, db.dialect === 'pgsql' ? `DROP SCHEMA IF EXISTS ${PG_SCHEMA} CASCADE` : `DROP TABLE IF EXISTS ${table}`);
    }
}

main().then(() => finish(work), (e) => {
    console.error(e);
    process.exit(1);
});
