'use strict';
// The project's user style sheet on the generated demo (SQLite; the head of a page does not
// depend on the database): generated through the program with the Silver theme, a user sheet
// and a hard-coded login, every page kind (the login page too) answers and links that sheet
// after the theme's, the sheet is served, and in chromium its rule and a theme value are the
// computed styles of a list page. A missing sheet and a sheet named like the style build's are
// the second part's.
// Usage: node UserStyleBrowserE2E.js <base folder> <demo folder> <varnisto_e2e_site>
// VARNISTO_CHROMIUM names the browser (default /usr/bin/chromium); VARNISTO_SCREENSHOTS, when
// set, names a folder for a picture of the page.

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { check, finish, scriptParts, generateSite, readSite, startPhp, Browser, postForms } = require('./e2eSupport');
const browserSupport = require('./browserSupport');

const [baseFolder, demoFolder, siteTool] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-userstyle-'));
const runs = scriptParts(['pages', 'warnings']);
const ADMIN = { name: 'admin', password: 'style-sheet' };

function sheetLinks(body) {
    return [...body.matchAll(/<link rel="stylesheet" href="([^"]*)">/g)].map((m) => m[1]);
}

// Signs the browser in as the site's administrator.
async function signIn(browser) {
    const login = postForms((await browser.request('login.php')).body)[0];
    assert.ok(login, 'no login form');
    const answer = await browser.request('login.php', { ...login.fields, username: ADMIN.name, password: ADMIN.password });
    assert.strictEqual(answer.status, 303, 'the login did not pass');
}

// Every page of the generated site as { kind, url }: the start page, each object's pages (a
// record's pages by the first record's links on its list, through the signed-in browser), the
// charts, and the login page when the site has one.
async function everyPage(browser, site, objects) {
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
        const list = (await browser.request(own.list)).body;
        for (const kind of ['view', 'edit', 'delete']) {
            if (!own[kind]) continue;
            const link = list.match(new RegExp('href="(' + own[kind].replace('.', '\\.') + '\\?[^"]+)"'));
            assert.ok(link, 'no ' + kind + ' link on ' + own.list);
            pages.push({ kind, url: link[1].replace(/&amp;/g, '&') });
        }
    }
    return pages;
}

function copyDemo() {
    const folder = path.join(work, 'demo');
    fs.mkdirSync(folder);
    for (const file of ['demo.qrx', 'demo.db']) fs.copyFileSync(path.join(demoFolder, file), path.join(folder, file));
    return path.join(folder, 'demo.qrx');
}

async function pageChecks(project) {
    const sheet = path.join(work, 'userstyle-site.css');
    fs.writeFileSync(sheet, 'body { background-color: #ff0000 !important; }\n');
    const site = path.join(work, 'site');
    const output = generateSite(siteTool, baseFolder, site, [['project', project], ['theme', 'Silver'],
        ['setting', 'UserStyleSheetFile=' + sheet], ['setting', 'SecurityMode=Hard Code'],
        ['setting', 'AdminLoginName=' + ADMIN.name], ['setting', 'AdminPassword=' + ADMIN.password]]);

    const { app, objects } = readSite(site);
    await check('the user sheet is listed after the theme sheet and copied', async () => {
        assert.deepStrictEqual(app.styles.slice(-2), ['css/varnisto.css', 'css/userstyle-site.css'], output);
        assert.strictEqual(fs.readFileSync(path.join(site, 'css', 'userstyle-site.css'), 'utf8'),
            fs.readFileSync(sheet, 'utf8'));
    });

    const server = await startPhp(work, site);
    const browser = new Browser(server.url);
    await check('every page kind answers and links the user sheet last, and the sheet is served', async () => {
        const visitor = new Browser(server.url);
        const login = await visitor.request('login.php');
        assert.strictEqual(login.status, 200, 'login.php');
        const loginLinks = sheetLinks(login.body);
        assert.strictEqual(loginLinks[loginLinks.length - 1], 'css/userstyle-site.css', 'login.php: ' + loginLinks.join(', '));
        await signIn(browser);
        const pages = await everyPage(browser, site, objects);
        const kinds = new Set(pages.map(({ kind }) => kind));
        for (const kind of ['index', 'login', 'list', 'view', 'add', 'edit', 'delete', 'report', 'chart', 'dashboard'])
            assert.ok(kinds.has(kind), 'no ' + kind + ' page in ' + JSON.stringify(pages));
        for (const { kind, url } of pages) {
            // Signed in, the login page sends the user on; it was read above as a visitor sees it.
            if (kind === 'login') continue;
            const response = await browser.request(url);
            assert.strictEqual(response.status, 200, url);
            const links = sheetLinks(response.body);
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
            for (const [name, value] of browser.cookies) await page.setCookie({ name, value, url: server.url });
            await page.goto(server.url + 'customerslist.php', { waitUntil: 'load' });
            assert.ok(page.url().endsWith('customerslist.php'), 'not signed in: ' + page.url());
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
    server.php.kill();
}

// A missing sheet warns; a sheet named like one of the style build's stops the run.
async function warningChecks(project) {
    await check('a missing user sheet warns, a style build name stops the run', async () => {
        const missing = generateSite(siteTool, baseFolder, path.join(work, 'site2'), [
            ['project', project], ['setting', 'UserStyleSheetFile=' + path.join(work, 'none.css')]]);
        assert.strictEqual((missing.match(/Warning: The user style sheet/g) || []).length, 1, missing);
        const clash = path.join(work, 'clash');
        fs.mkdirSync(clash);
        fs.writeFileSync(path.join(clash, 'AdminLTE.css'), 'body{}');
        const out = path.join(work, 'site3');
        assert.throws(() => generateSite(siteTool, baseFolder, out, [['project', project],
            ['setting', 'UserStyleSheetFile=' + path.join(clash, 'AdminLTE.css')]]), /Error: The user style sheet/);
        assert.ok(!fs.existsSync(path.join(out, 'meta')), 'files were written');
    });
}

async function main() {
    const project = copyDemo();
    if (runs('pages')) await pageChecks(project);
    if (runs('warnings')) await warningChecks(project);
}

main().then(() => finish(work), (e) => {
    console.error(e);
    process.exit(1);
});
