'use strict';
// End to end: the demo project with English and German chosen, generated through the program
// (varnisto_e2e_site) and served by php -S. The list speaks the session's language with its
// number format (grouped) and dates, a German add page reads "3,25", a language post without the form token
// changes nothing, and in chromium the top bar's choice holds on the next pages.
// Usage: node LanguagesE2E.js <base folder> <demo folder> <varnisto_e2e_site> [screenshot folder]

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const e2e = path.join(__dirname, '..', '..', 'e2e');
const { check, finish, generateSite, readSite, startPhp, Browser, postForms, sqliteDatabase, sql, param, tableRows } =
    require(path.join(e2e, 'e2eSupport'));

const [baseFolder, demoFolder, siteTool, shots] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-lang-e2e-'));
const folder = path.join(work, 'demo');
fs.mkdirSync(folder);
for (const file of ['demo.qrx', 'demo.db']) fs.copyFileSync(path.join(demoFolder, file), path.join(folder, file));
// The project chooses English and German, English by default.
const project = path.join(folder, 'demo.qrx');
const text = fs.readFileSync(project, 'utf8');
assert.ok(text.includes('<Properties InlineDelete="True"/>'), 'the demo project has properties of its own now');
fs.writeFileSync(project, text.replace('<Properties InlineDelete="True"/>',
    '<Properties InlineDelete="True" MultiLanguage="True" Languages="en-US.xml,de-DE.xml" DefaultLanguage="en-US.xml"/>'));
const db = sqliteDatabase(path.join(folder, 'demo.db'));
sql(db, 'UPDATE products SET UnitPrice = 2.5 WHERE ProductID = 1');
sql(db, 'UPDATE products SET UnitPrice = 1234.5 WHERE ProductID = 2');
const grouped = sql(db, 'SELECT ProductName AS name FROM products WHERE ProductID = 2')[0].name;

async function main() {
    const site = path.join(folder, 'site');
    generateSite(siteTool, baseFolder, site, [['project', project]]);
    const { app, objects } = readSite(site);
    const products = objects.products;
    const pages = products.pages;
    const priceColumn = () => products.fields.filter((f) => f.list).findIndex((f) => f.name === 'UnitPrice');

    await check('the descriptions carry both languages, their phrases and locales', () => {
        assert.deepStrictEqual(app.languages.map((l) => l.id), ['en-US', 'de-DE']);
        assert.strictEqual(app.defaultLanguage, 'en-US');
        assert.strictEqual(app.multiLanguage, true);
        for (const id of ['en-US', 'de-DE']) {
            assert.ok(fs.existsSync(path.join(site, 'meta', 'lang', id + '.php')), id);
            assert.ok(fs.existsSync(path.join(site, 'meta', 'locale', id + '.php')), id);
        }
    });

    const server = await startPhp(work, site);
    const browser = new Browser(server.url);
    const priceOf = (body, name) => {
        const row = tableRows(body).find((r) => r.includes(name));
        assert.ok(row, 'no row of ' + name);
        return row[priceColumn()]; // the record actions follow the fields
    };
    await check('in English the list speaks English and shows 2.50', async () => {
        const { status, body } = await browser.request(pages.list);
        assert.strictEqual(status, 200, body.slice(0, 500));
        assert.ok(body.includes('<html lang="en-US"'), 'lang');
        assert.ok(/>Add</.test(body) && body.includes('Records 1 to'), 'English phrases');
        assert.strictEqual(priceOf(body, 'Rye Bread'), '2.50');
        assert.strictEqual(priceOf(body, grouped), '1,234.50');
        const orders = (await browser.request(objects.orders.pages.list)).body;
        assert.match(orders, /<td>\d{2}\/\d{2}\/\d{4}\b/, 'American dates');
        assert.doesNotMatch(orders, /<td>\d{4}-\d{2}-\d{2}/, 'no ISO date left');
    });

    await check('a language post without the form token changes nothing', async () => {
        await browser.request(pages.list);
        const refused = await browser.request(pages.list, { varnisto_language: 'de-DE' });
        assert.strictEqual(refused.status, 403);
        const wrong = await browser.request(pages.list, { varnisto_language: 'de-DE', token: 'x'.repeat(64) });
        assert.strictEqual(wrong.status, 403);
        const { body } = await browser.request(pages.list);
        assert.ok(body.includes('<html lang="en-US"'), 'still English');
    });

    await check('choosing German keeps German on the next pages, with "2,50"', async () => {
        const { body } = await browser.request(pages.list);
        const form = postForms(body).find((f) => 'varnisto_language' in f.fields);
        assert.ok(form, 'no language form in the top bar');
        const chosen = await browser.request(pages.list + '?page=', { ...form.fields, varnisto_language: 'de-DE' });
        assert.strictEqual(chosen.status, 303);
        assert.ok(/^[\w.-]+\.php(\?|$)/.test(chosen.location), chosen.location);
        const list = (await browser.request(pages.list)).body;
        assert.ok(list.includes('<html lang="de-DE"'), 'lang');
        assert.ok(list.includes('Hinzufügen') && list.includes('Datensätze 1 bis'), 'German phrases');
        assert.strictEqual(priceOf(list, 'Rye Bread'), '2,50');
        assert.strictEqual(priceOf(list, grouped), '1.234,50');
        const orders = (await browser.request(objects.orders.pages.list)).body;
        assert.match(orders, /<td>\d{2}\.\d{2}\.\d{4}\b/, 'German dates');
        assert.doesNotMatch(orders, /<td>\d{4}-\d{2}-\d{2}/, 'no ISO date left');
        const add = (await browser.request(pages.add)).body;
        assert.ok(add.includes('Speichern') && add.includes('Abbrechen'), 'German form');
        const foreign = await browser.request(pages.list, { ...form.fields, varnisto_language: 'xx-XX' });
        assert.strictEqual(foreign.status, 400);
    });

    await check('"3,25" typed on the German add page stores 3.25; "3.2.5" asks again', async () => {
        const addBody = (await browser.request(pages.add)).body;
        const form = postForms(addBody).find((f) => 'token' in f.fields && !('varnisto_language' in f.fields));
        const name = 'x_' + param(products, 'ProductName');
        const price = 'x_' + param(products, 'UnitPrice');
        const bad = await browser.request(pages.add, { ...form.fields, [name]: 'Lang bread', [price]: '3.2.5' });
        assert.ok(bad.body.includes('Bitte geben Sie eine Zahl ein.'), bad.body.slice(0, 300));
        assert.strictEqual(sql(db, "SELECT COUNT(*) AS n FROM products WHERE ProductName = 'Lang bread'")[0].n, 0);
        const good = await browser.request(pages.add, { ...form.fields, [name]: 'Lang bread', [price]: '3,25' });
        assert.strictEqual(good.status, 303, good.body.slice(0, 300));
        const rows = sql(db, "SELECT UnitPrice FROM products WHERE ProductName = 'Lang bread'");
        assert.strictEqual(Number(rows[0].UnitPrice), 3.25);
        const list = (await browser.request(good.location)).body;
        assert.ok(list.includes('Der Datensatz wurde hinzugefügt.'), 'German flash');
        assert.strictEqual(priceOf(list, 'Lang bread'), '3,25');
    });

    if (process.env.VARNISTO_CHROMIUM && fs.existsSync(process.env.VARNISTO_CHROMIUM)) {
        const browserSupport = require(path.join(e2e, 'browserSupport'));
        const chrome = await browserSupport.launch(work);
        try {
            await check('in chromium the top bar\'s German holds on the next pages', async () => {
                const page = await browserSupport.watchedPage(chrome);
                await page.goto(server.url + pages.list, { waitUntil: 'load' });
                await page.select('#varnisto-language', 'de-DE');
                await Promise.all([page.waitForNavigation({ waitUntil: 'load' }),
                    page.click('.varnisto-language button[type=submit]')]);
                assert.strictEqual(await page.$eval('html', (h) => h.lang), 'de-DE');
                await page.goto(server.url + pages.add, { waitUntil: 'load' });
                assert.strictEqual(await page.$eval('html', (h) => h.lang), 'de-DE');
                assert.ok((await page.content()).includes('Speichern'));
                if (shots) {
                    fs.mkdirSync(shots, { recursive: true });
                    for (const [name, url] of [['list', pages.list], ['add', pages.add],
                        ['orders', objects.orders.pages.list]]) {
                        await page.goto(server.url + url, { waitUntil: 'load' });
                        await new Promise((r) => setTimeout(r, 800));
                        await page.screenshot({ path: path.join(shots, 'de-DE-' + name + '.png') });
                    }
                }
                assert.deepStrictEqual(page.problems, []);
            });
        } finally {
            await chrome.close();
        }
    }
    server.php.kill();
}

main().then(() => finish(work), (e) => {
    console.error(e);
    process.exit(1);
});
