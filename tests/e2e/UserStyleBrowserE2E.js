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

// Every page of the generated site as { kind, url }: the start page, each object's pages (a
// record's pages by the first record's links on its list), the charts, and the login page
// when the site has one.
async function everyPage(base, site, objects) {
    const pages = [{ kind: 'index', url: 'index.php' }];
    if (fs.existsSync(path.join(site, 'login.php'))) pages.push({ kind: 'login', url: 'login.php' });
    const reportKinds = ['summary', 'crosstab'];
    for (const meta of Object.values(objects)) {
        const own = meta.pages || {};
        for (const [kind, file] of Object.entries(own)) {
            if (['view', 'edit', 'delete'].includes(kind)) continue;
            pages.push({ kind: reportKinds.includes(kind) ? 'report' : kind, url: file });
        }
        for (const chart of meta.charts || []) pages.push({ kind: 'chart', url: chart.page });
        if (!own.list) continue;
        const list = await (await fetch(base + own.list)).text();
        for (const kind of ['view', 'edit', 'delete']) {
            if (!own[kind]) continue;
            const link = list.match(new RegExp('href="(' + own[kind].replace('.', '\\.') + '\\?[^"]+)"'));
            assert.ok(link, 'no ' + kind + ' link on ' + own.list);
            pages.push({ kind, url: link[1].replace(/&amp;/g, '&') });
        }
    }
    return pages;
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
        const pages = await everyPage(server.url, site, objects);
        const kinds = new Set(pages.map(({ kind }) => kind));
        for (const kind of ['index', 'list', 'view', 'add', 'edit', 'delete', 'report', 'chart', 'dashboard'])
            assert.ok(kinds.has(kind), 'no ' + kind + ' page in ' + JSON.stringify(pages));
        for (const { url } of pages) {
            const response = await fetch(server.url + url, { redirect: 'manual' });
            assert.strictEqual(response.status, 200, url);
            const links = sheetLinks(await response.text());
            assert.strictEqual(links[links.length - 1], 'css/userstyle-site.css', url + ': ' + links.join(', '));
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
