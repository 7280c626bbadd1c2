'use strict';
// End to end over HTTP, through the program's own generation road: a copy of the demo with the
// Date/Time Picker and the CAPTCHA enabled, two global scripts (one served from a second loopback
// port), a badge view tag and a slider edit tag. With a browser (VARNISTO_CHROMIUM and
// puppeteer-core on NODE_PATH) the picker opens and fills the field without a policy violation;
// screenshots go to the work folder's "shots".
// Usage: node ExtensionsE2E.js <SQLite|PostgreSQL> <base folder> <demo folder> <varnisto_e2e_site>

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const { check, finish, generateSite, serverDatabase, sqliteDatabase, sql, startPhp, postForms, Browser } =
    require('./e2eSupport');

const [kind, baseFolder, demoFolder, siteTool] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-ext-e2e-'));
const PG_SCHEMA = 'ext_e2e_demo';
const captchaReader = path.join(__dirname, '..', 'runtime', 'CaptchaReader.php');

function readCaptcha(body) {
    const picture = body.match(/src="(data:image\/png;base64,[^"]+)"/);
    assert.ok(picture, 'the add page shows no CAPTCHA picture');
    const run = spawnSync('php', [captchaReader, picture[1]], { encoding: 'utf8' });
    assert.strictEqual(run.status, 0, run.stderr);
    return run.stdout.trim();
}

function scriptsOf(body) {
    return [...body.matchAll(/<script src="([^"]+)"><\/script>/g)].map((m) => m[1]);
}

function tagOptions(remote) {
    const write = (name, text) => {
        const file = path.join(work, name);
        fs.writeFileSync(file, text);
        return file;
    };
    const badge = write('badge.html', '<span class="badge varnisto-badge" data-colour="{{settings.colour}}">{{value}}</span>');
    const slider = write('slider.html', '<input type="range" class="custom-range" name="{{name}}" value="{{value}}" ' +
        'min="{{settings.min}}" max="{{settings.max}}">');
    return (object) => [
        ['setting', 'GlobalScripts=js/flatpickr.min.js|' + remote + '|js/own-global.js|javascript:alert(1)'],
        ['setting', 'GlobalStylesheets=css/flatpickr.min.css'],
        ['extension', 'DateTimePicker=datetimepicker.xml'],
        ['extension', 'CAPTCHA=captcha.xml'],
        ['set', object('orders') + '.TblAddCaptcha=true'],
        ['set', object('orders') + '.OrderDate.UseDatePicker=true'],
        ['set', object('orders') + '.OrderDate.ValidationType=DATE'],
        ['set', object('orders') + '.ShipCity.ViewTemplate={"id":"badge","name":"Badge","colour":"#ff0000"}'],
        ['tag', object('orders') + '.ShipCity.ViewTemplate=' + badge],
        ['set', object('orders') + '.ShipCity.EditTemplate={"id":"slider","name":"Slider","min":0,"max":10}'],
        ['tag', object('orders') + '.ShipCity.EditTemplate=' + slider],
    ];
}

function prepare(remote) {
    const site = path.join(work, 'site');
    const options = tagOptions(remote);
    if (kind === 'SQLite') {
        const folder = path.join(work, 'demo');
        fs.mkdirSync(folder);
        for (const file of ['demo.qrx', 'demo.db']) fs.copyFileSync(path.join(demoFolder, file), path.join(folder, file));
        return { db: sqliteDatabase(path.join(folder, 'demo.db')), site, table: (n) => n,
            output: generateSite(siteTool, baseFolder, site, [['project', path.join(folder, 'demo.qrx')],
                ...options((n) => n)]) };
    }
    const db = serverDatabase(kind);
    const q = (n) => '"' + n + '"';
    const table = (n) => PG_SCHEMA + '.' + q(n);
    sql(db, [`DROP SCHEMA IF EXISTS ${PG_SCHEMA} CASCADE`, `CREATE SCHEMA ${PG_SCHEMA}`,
        `CREATE TABLE ${table('customers')} (${q('CustomerID')} SERIAL PRIMARY KEY, ${q('CompanyName')} VARCHAR(80) NOT NULL)`,
        `CREATE TABLE ${table('employees')} (${q('EmployeeID')} SERIAL PRIMARY KEY, ${q('LastName')} VARCHAR(40) NOT NULL)`,
        `CREATE TABLE ${table('orders')} (${q('OrderID')} SERIAL PRIMARY KEY, ${q('CustomerID')} INTEGER NOT NULL, ` +
            `${q('EmployeeID')} INTEGER, ${q('OrderDate')} DATE NOT NULL, ${q('ShipCity')} VARCHAR(40))`,
        `INSERT INTO ${table('customers')} (${q('CompanyName')}) VALUES ('Northwind Kiosk')`,
        `INSERT INTO ${table('employees')} (${q('LastName')}) VALUES ('Virtanen'), ('Laine')`,
        `INSERT INTO ${table('orders')} (${q('CustomerID')}, ${q('EmployeeID')}, ${q('OrderDate')}, ${q('ShipCity')}) ` +
            "VALUES (1, 1, '2021-02-03', 'Tampere')"]);
    process.on('exit', () => {
        try {
            sql(db, `DROP SCHEMA IF EXISTS ${PG_SCHEMA} CASCADE`);
        } catch (e) {
            // the server went away
        }
    });
    return { db, site, table,
        output: generateSite(siteTool, baseFolder, site, [['postgres', PG_SCHEMA], ['only', 'orders,customers'],
            ...options((n) => n)]) };
}

async function browserChecks(url) {
    if (!process.env.VARNISTO_CHROMIUM) {
        console.log('browser checks skipped: VARNISTO_CHROMIUM is not set');
        return;
    }
    const { launch, watchedPage } = require('./browserSupport');
    const shots = path.join(work, 'shots');
    fs.mkdirSync(shots, { recursive: true });
    const browser = await launch(work);
    try {
        await check('in the browser the picker opens and fills the field, with no policy violation', async () => {
            const page = await watchedPage(browser);
            await page.goto(url + 'ordersadd.php', { waitUntil: 'networkidle0' });
            await page.click('input[name="x_OrderDate"]');
            await page.waitForSelector('.flatpickr-calendar.open', { timeout: 5000 });
            await new Promise((resolve) => setTimeout(resolve, 500));
            await page.screenshot({ path: path.join(shots, 'picker-open.png') });
            await page.click('.flatpickr-calendar.open .flatpickr-day:not(.prevMonthDay):not(.nextMonthDay)');
            const value = await page.$eval('input[name="x_OrderDate"]', (i) => i.value);
            assert.match(value, /^\d{4}-\d{2}-\d{2}$/);
            const colour = await (await page.goto(url + 'orderslist.php', { waitUntil: 'networkidle0' }),
                page.$eval('.varnisto-badge', (b) => getComputedStyle(b).backgroundColor));
            assert.strictEqual(colour, 'rgb(255, 0, 0)');
            await page.screenshot({ path: path.join(shots, 'badge-list.png') });
            assert.deepStrictEqual(page.problems, [], page.problems.join('\n'));
        });
    } finally {
        await browser.close();
    }
    // VARNISTO_SHOTS keeps the screenshots beyond the run (the work folder goes when all passed).
    if (process.env.VARNISTO_SHOTS) fs.cpSync(shots, process.env.VARNISTO_SHOTS, { recursive: true });
}

async function main() {
    // The second origin: a folder of its own on another loopback port.
    const remoteRoot = path.join(work, 'remote');
    fs.mkdirSync(remoteRoot);
    fs.writeFileSync(path.join(remoteRoot, 'remote.js'), 'window.varnistoRemoteLoaded = true;\n');
    const remoteServer = await startPhp(work, remoteRoot);
    const remote = remoteServer.url + 'remote.js';
    const { db, site, table, output } = prepare(remote);
    fs.writeFileSync(path.join(site, 'js', 'own-global.js'), 'window.varnistoOwnLoaded = true;\n');
    const { url } = await startPhp(work, site);
    const browser = new Browser(url);

    await check('the generator warns about the javascript: entry', () => {
        assert.match(output, /Warning: The global script entry "javascript:alert\(1\)"/);
    });
    await check('the global scripts stand in order on every page, after the runtime, the remote one allowed', async () => {
        for (const page of ['orderslist.php', 'ordersadd.php', 'index.php']) {
            const response = await browser.request(page);
            assert.strictEqual(response.status, 200, page);
            const scripts = scriptsOf(response.body);
            const at = (s) => scripts.indexOf(s);
            assert.ok(at('js/varnisto.js') >= 0 && at('js/varnisto.js') < at('js/flatpickr.min.js'), page);
            assert.ok(at('js/flatpickr.min.js') < at(remote) && at(remote) < at('js/own-global.js'), page);
            assert.strictEqual(scripts.filter((s) => s === 'js/flatpickr.min.js').length, 1, page);
            assert.ok(!response.body.includes('javascript:alert'), page);
            assert.ok(response.headers.get('content-security-policy').includes("script-src 'self' " +
                remoteServer.url.replace(/\/$/, '')), page);
        }
    });
    await check('a date field of the add page has the picker', async () => {
        const body = (await browser.request('ordersadd.php')).body;
        assert.match(body, /<input[^>]*name="x_OrderDate"[^>]*data-varnisto-picker="[^"]*dateFormat/);
        assert.match(body, /<link rel="stylesheet" href="css\/flatpickr.min.css">/);
    });
    await check('the badge shows in its colour', async () => {
        const body = (await browser.request('orderslist.php')).body;
        assert.match(body, /<span class="badge varnisto-badge" data-colour="#ff0000">Tampere<\/span>/);
    });
    await check('an add without the CAPTCHA answer inserts nothing; with it the row and the slider value', async () => {
        const column = (n) => (kind === 'SQLite' ? n : '"' + n + '"');
        const where = ` FROM ${table('orders')} WHERE ${column('OrderDate')} = '2024-05-06'`;
        const count = () => Number(sql(db, 'SELECT COUNT(*) AS n' + where)[0].n);
        const page = (await browser.request('ordersadd.php')).body;
        assert.match(page, /<input type="range" class="custom-range" name="x_ShipCity" value="" min="0" max="10">/);
        const form = postForms(page)[0];
        const fields = { ...form.fields, x_CustomerID: '1', x_EmployeeID: '2', x_OrderDate: '2024-05-06',
            x_ShipCity: '7' };
        delete fields.captcha;
        const refused = await browser.request(form.action || 'ordersadd.php', fields);
        assert.strictEqual(refused.status, 200);
        assert.strictEqual(count(), 0);
        const again = (await browser.request('ordersadd.php')).body;
        const second = postForms(again)[0];
        const answered = await browser.request(second.action || 'ordersadd.php',
            { ...second.fields, ...fields, captcha_id: second.fields.captcha_id, captcha: readCaptcha(again) });
        assert.strictEqual(answered.status, 303, [...answered.body.matchAll(/invalid-feedback[^>]*>([^<]*)|alert-danger[^>]*>([^<]*)/g)]
            .map((m) => m[1] || m[2]).join(' | '));
        assert.strictEqual(count(), 1);
        assert.strictEqual(String(sql(db, `SELECT ${column('ShipCity')} AS s` + where)[0].s), '7');
    });
    if (kind === 'SQLite') await browserChecks(url);
    finish(work);
}

main().catch((e) => {
    console.error(e && e.stack ? e.stack : String(e));
    process.exit(1);
});
