'use strict';
// Fixed choices and an upload in chromium (puppeteer-core): on a table of its own beside a copy
// of the demo, choosing a radio value and two check boxes and a file and saving shows their
// labels and the picture on the list, with no console error and no blocked script. A
// screenshot of the add form is saved when a folder is given.
// Usage: node FieldChoicesBrowserE2E.js <base folder> <demo folder> <varnisto_e2e_site> [screenshot folder]

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const browserSupport = require('./browserSupport');
const { check, finish, generateSite, readSite, param, sqliteDatabase, sql, startPhp, tableRows } =
    require('./e2eSupport');

const [baseFolder, demoFolder, siteTool, shots] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-choices-browser-'));
const TABLE = 'choice_browser_items';
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
    'base64');

async function main() {
    const file = path.join(work, 'demo.db');
    fs.copyFileSync(path.join(demoFolder, 'demo.db'), file);
    const db = sqliteDatabase(file);
    sql(db, [`CREATE TABLE ${TABLE} (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL, status INTEGER, ` +
        'tags VARCHAR(60), photo VARCHAR(200))']);
    const set = (field, key, value) => ['set', `${TABLE}.${field}.${key}=${value}`];
    const site = path.join(work, 'site');
    generateSite(siteTool, baseFolder, site, [['sqlite', file], ['only', TABLE], ['setting', 'UploadFolder=uploads/'],
        set('status', 'EditTag', 'RADIO'), set('status', 'LookupKind', 'Values'),
        set('status', 'UserValues', '"1","Open"|"2","Done"|"3","Archived"'),
        set('tags', 'EditTag', 'CHECKBOX'), set('tags', 'LookupKind', 'Values'),
        set('tags', 'UserValues', '"red","Red"|"green","Green"|"blue","Blue"'),
        set('photo', 'EditTag', 'FILE'), set('photo', 'ViewTag', 'IMAGE')]);
    const meta = readSite(site).objects[TABLE];
    const server = await startPhp(work, site);
    const chrome = await browserSupport.launch(work);
    const picture = path.join(work, 'sunrise.png');
    fs.writeFileSync(picture, PNG);
    try {
        const page = await browserSupport.watchedPage(chrome);
        await check('the choices and the file chosen in the form are stored and shown', async () => {
            await page.goto(server.url + meta.pages.add, { waitUntil: 'load' });
            const id = (field) => '#x_' + param(meta, field);
            await page.type(id('name'), 'browser');
            await page.click(`label[for="${id('status').slice(1)}_1"]`);
            await page.click(`label[for="${id('tags').slice(1)}_0"]`);
            await page.click(`label[for="${id('tags').slice(1)}_2"]`);
            const input = await page.$(id('photo'));
            await input.uploadFile(picture);
            if (shots) {
                fs.mkdirSync(shots, { recursive: true });
                await browserSupport.pageScreenshot(page, path.join(shots, 'choices-add-form.png'));
            }
            await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('button[type="submit"]')]);
            const row = sql(db, `SELECT status, tags, photo FROM ${TABLE} WHERE name = 'browser'`)[0];
            assert.ok(row, 'the record was added: ' + page.url());
            assert.strictEqual(Number(row.status), 2);
            assert.strictEqual(row.tags, 'red,blue');
            assert.ok(/^[0-9a-f]{16}_sunrise\.png$/.test(row.photo), row.photo);
            assert.ok(fs.existsSync(path.join(site, 'uploads', row.photo)));
            const rows = tableRows(await page.content());
            assert.ok(rows.some((r) => r.includes('Done') && r.includes('Red, Blue')), JSON.stringify(rows));
            const width = await page.$eval('img.varnisto-image', (img) => img.complete && img.naturalWidth);
            assert.strictEqual(width, 1, 'the picture loads');
            if (shots) await browserSupport.pageScreenshot(page, path.join(shots, 'choices-list.png'));
            assert.deepStrictEqual(page.problems, []);
        });
    } finally {
        await chrome.close();
        server.php.kill();
    }
}

main().then(() => finish(work), (e) => {
    console.log('FAIL ' + (e && e.stack || e));
    process.exit(1);
});
