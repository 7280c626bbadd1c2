'use strict';
// Client-side validation in chromium (puppeteer-core): on a table of its own beside a copy of
// the demo, a wrong value shows its message before any post and a right one is saved; a date
// field with the date picker offers the browser's date input; no console error and no blocked
// script. A screenshot of the form with two messages is saved when a folder is given.
// Usage: node FieldValidationBrowserE2E.js <base folder> <demo folder> <varnisto_e2e_site> [screenshot folder]

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const browserSupport = require('./browserSupport');
const { check, finish, generateSite, readSite, param, sqliteDatabase, sql, startPhp } = require('./e2eSupport');

const [baseFolder, demoFolder, siteTool, shots] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-validation-browser-'));
const TABLE = 'validation_browser_items';

function prepare() {
    const file = path.join(work, 'demo.db');
    fs.copyFileSync(path.join(demoFolder, 'demo.db'), file);
    const db = sqliteDatabase(file);
    sql(db, [`CREATE TABLE ${TABLE} (id INTEGER PRIMARY KEY, code VARCHAR(20), qty INTEGER, mail VARCHAR(60), ` +
        'born DATE)']);
    const set = (field, key, value) => ['set', `${TABLE}.${field}.${key}=${value}`];
    const site = path.join(work, 'site');
    generateSite(siteTool, baseFolder, site, [['sqlite', file], ['only', TABLE],
        set('code', 'ValidationType', 'REGEX'), set('code', 'ServerValidationArgs', "'/^[A-Z]{3}$/'"),
        set('code', 'ClientValidationArgs', '/^[A-Z]{3}$/'), set('code', 'ValidationMessage', 'Three capitals'),
        set('qty', 'ValidationType', 'RANGE'), set('qty', 'ValidationMin', '1'), set('qty', 'ValidationMax', '10'),
        set('mail', 'ValidationType', 'EMAIL'), set('mail', 'Required', 'True'),
        set('born', 'UseDatePicker', 'True')]);
    return { db, site, meta: readSite(site).objects[TABLE] };
}

// The messages the form shows now: field param -> text, for the fields marked invalid.
function shownMessages(page) {
    return page.$$eval('.varnisto-form .is-invalid', (inputs) => inputs.map((input) => {
        const feedback = input.nextElementSibling;
        const visible = feedback && window.getComputedStyle(feedback).display !== 'none';
        return [input.name, visible ? feedback.textContent : '(hidden)'];
    }));
}

async function main() {
    const { db, site, meta } = prepare();
    const server = await startPhp(work, site);
    const chrome = await browserSupport.launch(work);
    const count = () => Number(sql(db, `SELECT COUNT(*) AS n FROM ${TABLE}`)[0].n);
    const name = (field) => 'x_' + param(meta, field);
    try {
        const page = await browserSupport.watchedPage(chrome);
        let posts = 0;
        page.on('request', (request) => {
            if (request.method() === 'POST') ++posts;
        });
        await page.goto(server.url + meta.pages.add, { waitUntil: 'load' });
        await check('a date field offers the browser\'s date input', async () => {
            assert.strictEqual(await page.$eval('#' + name('born'), (input) => input.type), 'date');
        });
        await check('wrong values show their messages before any post', async () => {
            await page.type('#' + name('code'), 'abcd');
            await page.type('#' + name('qty'), '11');
            await page.type('#' + name('mail'), 'nobody@example.org');
            await page.click('button[type="submit"]');
            assert.deepStrictEqual(await shownMessages(page), [[name('code'), 'Three capitals'],
                [name('qty'), 'Please enter a number in the allowed range.']]);
            assert.strictEqual(posts, 0, 'nothing was posted');
            assert.strictEqual(await page.evaluate(() => document.activeElement.name), name('code'));
            if (shots) {
                fs.mkdirSync(shots, { recursive: true });
                await browserSupport.pageScreenshot(page, path.join(shots, 'validation-two-messages.png'));
            }
        });
        await check('an empty required field shows the required message', async () => {
            await page.$eval('#' + name('mail'), (input) => { input.value = ''; });
            await page.click('button[type="submit"]');
            const messages = Object.fromEntries(await shownMessages(page));
            assert.strictEqual(messages[name('mail')], 'This field is required.');
            assert.strictEqual(posts, 0);
        });
        await check('right values are saved, the date from the date input', async () => {
            const replace = async (field, value) => {
                await page.$eval('#' + name(field), (input) => { input.value = ''; });
                await page.type('#' + name(field), value);
            };
            await replace('code', 'XYZ');
            await replace('qty', '10');
            await replace('mail', 'nobody@example.org');
            await page.$eval('#' + name('born'), (input) => {
                input.value = '2024-07-04';
                input.dispatchEvent(new Event('change', { bubbles: true }));
            });
            assert.deepStrictEqual(await shownMessages(page), [], 'a corrected field clears its message');
            await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('button[type="submit"]')]);
            const row = sql(db, `SELECT code, qty, mail, born FROM ${TABLE}`)[0];
            assert.strictEqual(count(), 1);
            assert.deepStrictEqual([row.code, Number(row.qty), row.mail, row.born],
                ['XYZ', 10, 'nobody@example.org', '2024-07-04']);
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
