'use strict';
// The generated application in a real browser: puppeteer-core drives the system's chromium
// headless against php -S. The delete modal opens and its form deletes the record, a save shows
// its flash message, an empty required field gets its is-invalid message, and no page logs a
// console error or a blocked script or style. On SQLite the shipped demo project; on PostgreSQL
// and MariaDB a customers table of the demo's shape on the server, generated the same way.
// Usage: node BrowserE2E.js <SQLite|PostgreSQL|MariaDB> <base folder> <demo folder> <varnisto_e2e_site>
// VARNISTO_CHROMIUM names the browser (default /usr/bin/chromium).

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { check, finish, scriptParts, demoSite, generateSite, readSite, param, serverDatabase, sqliteDatabase, sql,
    startPhp } = require('./e2eSupport');
const browserSupport = require('./browserSupport');

const [kind, baseFolder, demoFolder, siteTool] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-browser-e2e-'));
// On SQLite the pages' checks and the writes' run as parts of their own, each on a copy of the
// shared demo site.
const runs = scriptParts(['pages', 'writes']);
// The server fixture's names: its own schema on PostgreSQL, its own table on MariaDB.
const PG_SCHEMA = 'e2e_browser';
const SERVER_TABLE = 'browser_customers';

// The server fixture: the demo customers' key, required name and city, with a few rows.
function serverStatements(dialect) {
    const q = (name) => (dialect === 'mysql' ? '`' + name + '`' : '"' + name + '"');
    const table = (dialect === 'pgsql' ? q(PG_SCHEMA) + '.' : '') + q(SERVER_TABLE);
    const id = dialect === 'mysql' ? 'int AUTO_INCREMENT PRIMARY KEY' : 'serial PRIMARY KEY';
    const engine = dialect === 'mysql' ? ' ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci' : '';
    const start = dialect === 'pgsql'
        ? [`DROP SCHEMA IF EXISTS ${q(PG_SCHEMA)} CASCADE`, `CREATE SCHEMA ${q(PG_SCHEMA)}`]
        : [`DROP TABLE IF EXISTS ${table}`];
    return [...start,
        `CREATE TABLE ${table} (${q('CustomerID')} ${id}, ${q('CompanyName')} varchar(60) NOT NULL, ` +
            `${q('City')} varchar(40))${engine}`,
        `INSERT INTO ${table} (${q('CompanyName')}, ${q('City')}) VALUES ('Harbour Books', 'Turku'), ` +
            `('Northwind Kiosk', 'Oulu'), ('Café Lumière', 'Vaasa'), ('<b>Bold</b> & Co', NULL)`];
}

// The site to drive and its database: { db, site, table(name) quoted for SQL, q(column), customers }.
function prepare() {
    if (kind === 'SQLite') {
        const { site, dbFile } = demoSite(work, baseFolder, demoFolder, siteTool);
        const q = (name) => '"' + name + '"';
        return { db: sqliteDatabase(dbFile), site, q, table: q, customers: 'customers' };
    }
    const site = path.join(work, 'site');
    const db = serverDatabase(kind);
    sql(db, serverStatements(db.dialect));
    const q = (name) => (db.dialect === 'mysql' ? '`' + name + '`' : '"' + name + '"');
    const source = db.dialect === 'pgsql' ? ['postgres', PG_SCHEMA] : ['mariadb', 'yes'];
    generateSite(siteTool, baseFolder, site, [source, ['only', SERVER_TABLE]]);
    const table = (name) => (db.dialect === 'pgsql' ? q(PG_SCHEMA) + '.' : '') + q(name);
    return { db, site, q, table, customers: SERVER_TABLE };
}

function cleanUp(db) {
    if (db.dialect === 'pgsql') sql(db, [`DROP SCHEMA IF EXISTS "${PG_SCHEMA}" CASCADE`]);
    if (db.dialect === 'mysql') sql(db, [`DROP TABLE IF EXISTS \`${SERVER_TABLE}\``]);
}

async function main() {
    const { db, site, q, table, customers: customersName } = prepare();
    const { objects } = readSite(site);
    const customers = objects[customersName];
    assert.ok(customers, 'no ' + customersName + ' pages');
    const pages = customers.pages;
    const T = table(customersName);
    const count = (where) => Number(sql(db, `SELECT COUNT(*) AS n FROM ${T}` + (where ? ' WHERE ' + where : ''))[0].n);
    const server = await startPhp(work, site);
    const chrome = await browserSupport.launch(work);
    try {
        const page = await browserSupport.watchedPage(chrome);
        const go = async (url) => {
            const response = await page.goto(server.url + url, { waitUntil: 'load' });
            return response;
        };

        if (runs('pages')) {
            await check('every page loads without a console error or a blocked resource', async () => {
                const urls = ['index.php'];
                for (const meta of Object.values(objects)) {
                    for (const [kind, url] of Object.entries(meta.pages || {})) {
                        if (['view', 'edit', 'delete'].includes(kind)) {
                            if (!meta.key || meta.key.length === 0) continue;
                            const row = sql(db, `SELECT * FROM ${table(meta.name)} LIMIT 1`)[0];
                            urls.push(url + '?' + meta.key.map((k) => 'k_' + param(meta, k) + '=' +
                                encodeURIComponent(row[k])).join('&'));
                        } else {
                            urls.push(url);
                        }
                    }
                }
                for (const url of urls) {
                    page.problems.length = 0;
                    const response = await go(url);
                    assert.ok(response.status() < 400, url + ' answered ' + response.status());
                    assert.deepStrictEqual(page.problems, [], url);
                }
            });

            await check('the error page keeps the layout without a console error', async () => {
                page.problems.length = 0;
                const response = await go(pages.view + '?k_' + param(customers, 'CustomerID') + '=999999');
                assert.ok(response.status() < 500, 'status ' + response.status());
                assert.ok(await page.$('.main-sidebar, .content-wrapper'), 'no layout');
                assert.deepStrictEqual(page.problems, []);
            });
        }
        if (runs('writes')) {
            await check('a save redirects to the list and shows the flash message once', async () => {
                await go(pages.add);
                await page.type('[name="x_' + param(customers, 'CompanyName') + '"]', 'Browser Oy');
                await Promise.all([page.waitForNavigation({ waitUntil: 'load' }),
                    page.click('form button[type="submit"].btn-primary, form input[type="submit"].btn-primary')]);
                assert.ok(page.url().includes(pages.list), page.url());
                const flash = await page.$eval('.alert', (e) => e.textContent.trim()).catch(() => '');
                assert.ok(flash.length > 0, 'no flash message');
                assert.strictEqual(count(`${q('CompanyName')} = 'Browser Oy'`), 1);
                await go(pages.list);
                assert.strictEqual(await page.$('.alert-success'), null, 'the flash shows again');
                assert.deepStrictEqual(page.problems, []);
            });

            await check('an empty required field gets its is-invalid message and nothing is stored', async () => {
                const before = count();
                await go(pages.add);
                await page.type('[name="x_' + param(customers, 'City') + '"]', 'Kemi');
                const submit = 'form button[type="submit"].btn-primary, form input[type="submit"].btn-primary';
                // The script may stop the post in the page, or the server may answer with the form.
                await Promise.all([page.waitForNavigation({ waitUntil: 'load', timeout: 3000 }).catch(() => null),
                    page.click(submit)]);
                const name = '[name="x_' + param(customers, 'CompanyName') + '"]';
                await page.waitForSelector(name + '.is-invalid', { timeout: 3000 });
                const message = await page.$eval(name + ' ~ .invalid-feedback, .invalid-feedback',
                    (e) => ({ text: e.textContent.trim(), shown: getComputedStyle(e).display !== 'none' }));
                assert.ok(message.text.length > 0 && message.shown, JSON.stringify(message));
                assert.strictEqual(await page.$eval('[name="x_' + param(customers, 'City') + '"]', (e) => e.value), 'Kemi');
                assert.strictEqual(count(), before);
            });

            await check('the delete button opens the modal and its form deletes the record', async () => {
                const id = sql(db, `SELECT ${q('CustomerID')} AS id FROM ${T} WHERE ${q('CompanyName')} = 'Browser Oy'`)[0].id;
                await go(pages.list + '?q=' + encodeURIComponent('Browser Oy'));
                const opener = await page.$(`a[href*="${pages.delete}"][href*="=${id}"], [data-toggle="modal"], [data-bs-toggle="modal"]`);
                assert.ok(opener, 'no delete button');
                await opener.click();
                await page.waitForSelector('.modal.show', { visible: true, timeout: 3000 });
                const form = await page.$('.modal.show form[method="post" i]');
                assert.ok(form, 'the modal holds no form that posts');
                await Promise.all([page.waitForNavigation({ waitUntil: 'load' }),
                    page.click('.modal.show form [type="submit"]')]);
                assert.strictEqual(count(`${q('CustomerID')} = ${Number(id)}`), 0);
                assert.ok(page.url().includes(pages.list), page.url());
                assert.deepStrictEqual(page.problems, []);
            });
        }
    } finally {
        await chrome.close();
        server.php.kill();
        if (kind !== 'SQLite') cleanUp(db);
    }
    finish(work);
}

main().catch((e) => { console.log('FAIL ' + (e && e.stack || e)); process.exit(1); });
