'use strict';
// The project's user style sheet on the generated demo (SQLite; the head of a page does not
// depend on the database): generated through the program with the Silver theme and a user
// sheet, every page kind links that sheet after the theme's, the sheet is served, and in
// chromium its rule and a theme value are the computed styles of a list page.
// Usage: node UserStyleBrowserE2E.js <base folder> <demo folder> <varnisto_e2e_site>
// VARNISTO_CHROMIUM names the browser (default /usr/bin/chromium); VARNISTO_SCREENSHOTS, when
// set, names a folder for a picture of the page.

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { check, finish, generateSite, readSite, startPhp } = require('./e2eSupport');
const browserSupport = require('./browserSupport');

const [baseFolder, demoFolder, siteTool] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-userstyle-'));

function sheetLinks(body) {
    return [...body.matchAll(/<link rel="stylesheet" href="([^"]*)">/g)].map((m) => m[1]);
}

async function main() {
    const folder = path.join(work, 'demo');
    fs.mkdirSync(folder);
    for (const file of ['demo.qrx', 'demo.db']) fs.copyFileSync(path.join(demoFolder, file), path.join(folder, file));
    const sheet = path.join(work, 'userstyle-site.css');
    fs.writeFileSync(sheet, 'body { background-color: #ff0000 !important; }\n');
    const site = path.join(work, 'site');
    const output = generateSite(siteTool, baseFolder, site, [['project', path.join(folder, 'demo.qrx')],
        ['theme', 'Silver'], ['setting', 'UserStyleSheetFile=' + sheet]]);

    const { app, objects } = readSite(site);
    await check('the user sheet is listed after the theme sheet and copied', async () => {
        assert.deepStrictEqual(app.styles.slice(-2), ['css/varnisto.css', 'css/userstyle-site.css'], output);
        assert.strictEqual(fs.readFileSync(path.join(site, 'css', 'userstyle-site.css'), 'utf8'),
            fs.readFileSync(sheet, 'utf8'));
    });

    const server = await startPhp(work, site);
    await check('every page kind links the user sheet last, and the sheet is served', async () => {
        const customers = objects.customers;
        assert.ok(customers, Object.keys(objects).join(', '));
        const pages = ['index.php', ...Object.values(customers.pages || {}).map((p) => p.fileName || p)]
            .filter((p) => typeof p === 'string' && p.endsWith('.php'));
        assert.ok(pages.length >= 4, JSON.stringify(customers.pages));
        for (const page of pages) {
            const query = /(view|edit|delete)\.php$/.test(page) ? '?k_CustomerID=ALFKI' : '';
            const response = await fetch(server.url + page + query, { redirect: 'manual' });
            if (response.status !== 200) continue; // a page that redirects has no head of its own
            const links = sheetLinks(await response.text());
            assert.strictEqual(links[links.length - 1], 'css/userstyle-site.css', page + ': ' + links.join(', '));
        }
        const served = await fetch(server.url + 'css/userstyle-site.css');
        assert.strictEqual(served.status, 200);
        assert.ok((await served.text()).includes('#ff0000'));
    });

    await check('in chromium the user rule and the theme\'s body colour are the computed styles', async () => {
        const chrome = await browserSupport.launch(work);
        try {
            const page = await browserSupport.watchedPage(chrome);
            await page.goto(server.url + 'customerslist.php', { waitUntil: 'load' });
            const style = await page.evaluate(() => {
                const body = getComputedStyle(document.body);
                return { background: body.backgroundColor, color: body.color };
            });
            assert.strictEqual(style.background, 'rgb(255, 0, 0)');
            assert.strictEqual(style.color, 'rgb(33, 37, 41)'); // Silver's #212529
            if (process.env.VARNISTO_SCREENSHOTS)
                await page.screenshot({ path: path.join(process.env.VARNISTO_SCREENSHOTS, 'userstyle-list.png') });
            assert.deepStrictEqual(page.problems, []);
        } finally {
            await chrome.close();
        }
    });

    // A missing sheet warns; a sheet named like one of the style build's stops the run.
    await check('a missing user sheet warns, a style build name stops the run', async () => {
        const missing = generateSite(siteTool, baseFolder, path.join(work, 'site2'), [
            ['project', path.join(folder, 'demo.qrx')], ['setting', 'UserStyleSheetFile=' + path.join(work, 'none.css')]]);
        assert.strictEqual((missing.match(/Warning: The user style sheet/g) || []).length, 1, missing);
        const clash = path.join(work, 'clash');
        fs.mkdirSync(clash);
        fs.writeFileSync(path.join(clash, 'AdminLTE.css'), 'body{}');
        const out = path.join(work, 'site3');
        assert.throws(() => generateSite(siteTool, baseFolder, out, [['project', path.join(folder, 'demo.qrx')],
            ['setting', 'UserStyleSheetFile=' + path.join(clash, 'AdminLTE.css')]]), /Error: The user style sheet/);
        assert.ok(!fs.existsSync(path.join(out, 'meta')), 'files were written');
    });
    server.php.kill();
}

main().then(() => finish(work), (e) => {
    console.error(e);
    process.exit(1);
});
