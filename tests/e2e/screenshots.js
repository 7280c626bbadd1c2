'use strict';
// Screenshots of the generated demo: the list, view, add, edit, delete, start and error pages,
// with the default theme and with each theme named, generated through the program and shown
// by chromium headless. Not a test: it saves the pictures for a person to look at.
// Usage: NODE_PATH=<build>/tests/e2e/npm/node_modules node screenshots.js <base folder> <demo folder>
//        <varnisto_e2e_site> <output folder> [theme ...]

const fs = require('fs');
const os = require('os');
const path = require('path');
const { generateSite, readSite, sqliteDatabase, sql, param, startPhp } = require('./e2eSupport');
const browserSupport = require('./browserSupport');

const [baseFolder, demoFolder, siteTool, output, ...themes] = process.argv.slice(2);

async function shoot(theme, work) {
    const folder = path.join(work, 'demo-' + (theme || 'default'));
    fs.mkdirSync(folder);
    for (const file of ['demo.qrx', 'demo.db']) fs.copyFileSync(path.join(demoFolder, file), path.join(folder, file));
    const site = path.join(folder, 'site');
    generateSite(siteTool, baseFolder, site, [['project', path.join(folder, 'demo.qrx')], ...(theme ? [['theme', theme]] : [])]);
    const { objects } = readSite(site);
    const customers = objects.customers;
    const key = 'k_' + param(customers, 'CustomerID') + '=1';
    const db = sqliteDatabase(path.join(folder, 'demo.db'));
    sql(db, "UPDATE customers SET ContactName = '<b>not bold</b>' WHERE CustomerID = 2");
    const server = await startPhp(work, site);
    const chrome = await browserSupport.launch(work);
    const label = theme || 'default';
    try {
        const page = await browserSupport.watchedPage(chrome);
        const shots = [['index', 'index.php'], ['list', customers.pages.list], ['view', customers.pages.view + '?' + key],
            ['add', customers.pages.add], ['edit', customers.pages.edit + '?' + key],
            ['delete', customers.pages.delete + '?' + key], ['error', customers.pages.view + '?k_CustomerID=99999']];
        for (const [name, url] of shots) {
            await page.goto(server.url + url, { waitUntil: 'load' });
            // AdminLTE slides the sidebar in; the picture is of the page at rest.
            await new Promise((r) => setTimeout(r, 800));
            const file = path.join(output, label + '-' + name + '.png');
            await page.screenshot({ path: file });
            console.log(file + (page.problems.length ? '  problems: ' + page.problems.join('; ') : ''));
            page.problems.length = 0;
        }
        // The states that need a click: the delete modal, a refused empty field, the flash.
        await page.goto(server.url + customers.pages.list, { waitUntil: 'load' });
        const opener = await page.$('a[href*="' + customers.pages.delete + '"], [data-toggle="modal"]');
        if (opener) {
            await opener.click();
            await page.waitForSelector('.modal.show', { visible: true, timeout: 3000 }).catch(() => null);
            await new Promise((r) => setTimeout(r, 400));
            await page.screenshot({ path: path.join(output, label + '-list-modal.png') });
        }
        await page.goto(server.url + customers.pages.add, { waitUntil: 'load' });
        await Promise.all([page.waitForNavigation({ timeout: 3000 }).catch(() => null),
            page.click('form [type="submit"].btn-primary').catch(() => null)]);
        await new Promise((r) => setTimeout(r, 800));
        await page.screenshot({ path: path.join(output, label + '-add-invalid.png') });
        await page.type('[name="x_' + param(customers, 'CompanyName') + '"]', 'Screenshot Oy');
        await Promise.all([page.waitForNavigation({ timeout: 3000 }).catch(() => null),
            page.click('form [type="submit"].btn-primary').catch(() => null)]);
        await new Promise((r) => setTimeout(r, 800));
        await page.screenshot({ path: path.join(output, label + '-list-flash.png') });
    } finally {
        await chrome.close();
        server.php.kill();
    }
}

async function main() {
    fs.mkdirSync(output, { recursive: true });
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-screens-'));
    for (const theme of ['', ...themes]) await shoot(theme, work);
    fs.rmSync(work, { recursive: true, force: true });
}

main().catch((e) => { console.log(e.stack || e); process.exit(1); });
