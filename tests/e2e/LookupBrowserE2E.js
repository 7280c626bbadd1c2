'use strict';
// Table lookups in chromium (puppeteer-core): a cascade on a countries-and-cities fixture lists
// only the chosen country's cities, a TEXT lookup with forced selection lists matches while
// typing, choosing a product on the shipped demo's order lines fills the unit price, and the
// add-option modal adds a customer and selects it; a multi-value CHECKBOX lookup saves two
// ticked cities, the view page shows both, and the search page's select of its options finds
// the row. Screenshots of the add forms are saved.
// Usage: node LookupBrowserE2E.js <base folder> <demo folder> <varnisto_e2e_site> [screenshot folder]

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const browserSupport = require('./browserSupport');
const { check, finish, scriptParts, demoSite, generateSite, readSite, param, sqliteDatabase, sql, startPhp } =
    require('./e2eSupport');

const [baseFolder, demoFolder, siteTool, shots] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-lookup-browser-'));

// Countries, their cities and places that choose both: the city filtered by the country.
const CASCADE = [
    'CREATE TABLE countries (Code VARCHAR(2) PRIMARY KEY, Name VARCHAR(40) NOT NULL)',
    'CREATE TABLE cities (CityID INTEGER PRIMARY KEY AUTOINCREMENT, CountryCode VARCHAR(2) NOT NULL, ' +
        'Name VARCHAR(40) NOT NULL)',
    'CREATE TABLE places (PlaceID INTEGER PRIMARY KEY AUTOINCREMENT, Country VARCHAR(2), City INTEGER, ' +
        'Nearest VARCHAR(40))',
    "INSERT INTO countries VALUES ('FI', 'Finland'), ('SE', 'Sweden'), ('FR', 'France')",
    "INSERT INTO cities (CountryCode, Name) VALUES ('FI', 'Helsinki'), ('FI', 'Tampere'), ('FI', 'Turku'), " +
        "('SE', 'Malmö'), ('SE', 'Göteborg'), ('FR', 'Lyon'), ('FR', 'Lille'), ('FR', 'Toulouse')",
    'CREATE TABLE trips (TripID INTEGER PRIMARY KEY AUTOINCREMENT, Title VARCHAR(40), Stops VARCHAR(200))',
    "INSERT INTO trips (Title, Stops) VALUES ('Southern', '6,8')",
];

function cascadeSets() {
    const sets = [];
    const set = (field, pairs) => {
        for (const [key, value] of pairs) sets.push(['set', `places.${field}.${key}=${value}`]);
    };
    set('Country', [['LookupKind', 'Table'], ['EditTag', 'SELECT'], ['LinkTable', 'countries'],
        ['LinkField', 'Code'], ['DisplayField1', 'Name']]);
    set('City', [['LookupKind', 'Table'], ['EditTag', 'SELECT'], ['LinkTable', 'cities'], ['LinkField', 'CityID'],
        ['DisplayField1', 'Name'], ['ParentField1', 'Country'], ['FilterField1', 'CountryCode']]);
    set('Nearest', [['LookupKind', 'Table'], ['EditTag', 'TEXT'], ['ForceSelection', 'True'],
        ['LinkTable', 'cities'], ['LinkField', 'Name'], ['DisplayField1', 'Name']]);
    // Trips stop in several cities, searched on the advanced search page through the options.
    sets.push(['set', 'trips.TblSearch=true']);
    for (const [key, value] of [['LookupKind', 'Table'], ['EditTag', 'CHECKBOX'], ['LinkTable', 'cities'],
        ['LinkField', 'CityID'], ['DisplayField1', 'Name'], ['AdvancedSearch', 'true']])
        sets.push(['set', `trips.Stops.${key}=${value}`]);
    return sets;
}

const runs = scriptParts(['places', 'demo']);

async function shot(page, name) {
    if (shots) {
        fs.mkdirSync(shots, { recursive: true });
        await browserSupport.pageScreenshot(page, path.join(shots, name));
    }
}

// Serves the site and runs `body(page, url)` on a watched page of a chromium of its own.
async function inChromium(site, body) {
    const server = await startPhp(work, site);
    const chrome = await browserSupport.launch(work);
    try {
        await body(await browserSupport.watchedPage(chrome), server.url);
    } finally {
        await chrome.close();
        server.php.kill();
    }
}

// The cascade, the type-ahead and the multi-value lookup on the countries-and-cities fixture.
async function placesChecks() {
    const cascadeDb = sqliteDatabase(path.join(work, 'places.db'));
    sql(cascadeDb, CASCADE);
    const cascadeSite = path.join(work, 'places-site');
    generateSite(siteTool, baseFolder, cascadeSite, [['sqlite', cascadeDb.file], ...cascadeSets()]);
    const { places, trips } = readSite(cascadeSite).objects;
    await inChromium(cascadeSite, async (page, url) => {
        const options = (selector) => page.$$eval(selector + ' option', (list) => list.map((o) => o.textContent));

        await check('the cascade lists only the chosen country\'s cities', async () => {
            await page.goto(url + places.pages.add, { waitUntil: 'load' });
            const country = '#x_' + param(places, 'Country');
            const city = '#x_' + param(places, 'City');
            assert.deepStrictEqual(await options(city), ['Please select'], 'no country, no cities');
            await page.select(country, 'SE');
            await page.waitForFunction((s) => document.querySelectorAll(s + ' option').length > 1, {}, city);
            assert.deepStrictEqual(await options(city), ['Please select', 'Göteborg', 'Malmö']);
            await page.select(country, 'FR');
            await page.waitForFunction((s) => [...document.querySelectorAll(s + ' option')]
                .some((o) => o.textContent === 'Lyon'), {}, city);
            assert.deepStrictEqual(await options(city), ['Please select', 'Lille', 'Lyon', 'Toulouse']);
            assert.deepStrictEqual(page.problems, []);
        });

        await check('the type-ahead of a TEXT lookup lists the matches', async () => {
            const nearest = '#x_' + param(places, 'Nearest');
            await page.type(nearest, 'tu');
            // The list of what "t" matched may show before the answer for "tu" arrives.
            await page.waitForFunction((s) => {
                const listed = [...document.querySelectorAll(s + '_list option')].map((o) => o.value.toLowerCase());
                return listed.length > 0 && listed.every((value) => value.includes('tu'));
            }, {}, nearest);
            const matches = await page.$$eval(nearest + '_list option', (list) => list.map((o) => o.value));
            assert.deepStrictEqual(matches, ['Turku']);
            await shot(page, 'lookup-cascade-add.png');
            const city = '#x_' + param(places, 'City');
            await page.select(city, (await page.$$eval(city + ' option', (l) => l.find((o) => o.textContent === 'Lyon').value)));
            await page.$eval(nearest, (e) => { e.value = 'Atlantis'; });
            await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('form button[type="submit"]')]);
            const refused = await page.$eval(nearest + ' ~ .invalid-feedback', (e) => e.textContent).catch(() => '');
            assert.ok(refused.includes('Please choose one of the offered values.'), 'a typed value not in the list');
            assert.strictEqual(Number(sql(cascadeDb, 'SELECT COUNT(*) AS n FROM places')[0].n), 0);
        });

        await check('a multi-value CHECKBOX lookup saves two cities, shows both and is searched', async () => {
            const stops = 'x_' + param(trips, 'Stops');
            const cityId = (name) => String(sql(cascadeDb, `SELECT CityID FROM cities WHERE Name = '${name}'`)[0].CityID);
            await page.goto(url + trips.pages.add, { waitUntil: 'load' });
            await page.type('#x_' + param(trips, 'Title'), 'Nordic');
            for (const name of ['Helsinki', 'Malmö']) {
                const id = await page.$eval(`input[name="${stops}[]"][value="${cityId(name)}"]`, (e) => e.id);
                await page.click(`label[for="${id}"]`);
            }
            await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('form button[type="submit"]')]);
            const saved = sql(cascadeDb, "SELECT TripID, Stops FROM trips WHERE Title = 'Nordic'");
            assert.strictEqual(saved.length, 1, 'the trip is saved');
            assert.deepStrictEqual(String(saved[0].Stops).split(',').sort(), [cityId('Helsinki'), cityId('Malmö')].sort());

            await page.goto(url + trips.pages.list, { waitUntil: 'load' });
            const view = await page.$$eval(`a[href*="${trips.pages.view}"]`, (links) => links.map((a) => a.href));
            const own = view.find((href) => new URL(href).searchParams.get('key') === String(saved[0].TripID)) ||
                view.find((href) => href.includes('=' + saved[0].TripID));
            assert.ok(own, 'a view link of the trip: ' + view.join(' '));
            await page.goto(own, { waitUntil: 'load' });
            const shown = await page.$eval('.content', (e) => e.textContent);
            assert.ok(shown.includes('Helsinki') && shown.includes('Malmö'), 'both labels on the view page');
            assert.ok(!shown.includes('Lyon'), 'only the trip\'s own stops');

            const search = async (name) => {
                await page.goto(url + trips.pages.search, { waitUntil: 'load' });
                await page.select('#as_' + param(trips, 'Stops'), cityId(name));
                await shot(page, 'lookup-search-options.png');
                await Promise.all([page.waitForNavigation({ waitUntil: 'load' }),
                    page.click('form[role="search"] button[type="submit"]')]);
                return page.$eval('.content', (e) => e.textContent);
            };
            const malmo = await search('Malmö');
            assert.ok(malmo.includes('Nordic') && !malmo.includes('Southern'), 'Malmö finds the Nordic trip only');
            const lyon = await search('Toulouse');
            assert.ok(lyon.includes('Southern') && !lyon.includes('Nordic'), 'Toulouse finds the Southern trip only');
            assert.deepStrictEqual(page.problems, []);
        });

    });
}

// The auto fill and the add-option modal on the shipped demo's orders.
async function demoChecks() {
    const { site, dbFile } = demoSite(work, baseFolder, demoFolder, siteTool);
    const demoDb = sqliteDatabase(dbFile);
    const { objects } = readSite(site);
    await inChromium(site, async (page, url) => {
        const lines = objects.orderdetails;
        const orders = objects.orders;
        await check('choosing a product fills the unit price', async () => {
            await page.goto(url + lines.pages.add, { waitUntil: 'load' });
            const product = '#x_' + param(lines, 'ProductID');
            const price = '#x_' + param(lines, 'UnitPrice');
            const chosen = sql(demoDb, 'SELECT ProductID, UnitPrice FROM products ORDER BY ProductID DESC LIMIT 1')[0];
            await page.select(product, String(chosen.ProductID));
            await page.waitForFunction((s) => document.querySelector(s).value !== '', {}, price);
            assert.strictEqual(Number(await page.$eval(price, (e) => e.value)), Number(chosen.UnitPrice));
            assert.deepStrictEqual(page.problems, []);
        });

        await check('the add-option modal adds a customer and selects it', async () => {
            await page.goto(url + orders.pages.add, { waitUntil: 'load' });
            const customer = '#x_' + param(orders, 'CustomerID');
            await page.click('[data-add-option="x_' + param(orders, 'CustomerID') + '_add"]');
            const modal = customer + '_add';
            await page.waitForSelector(modal + '.show', { visible: true });
            // Bootstrap focuses the modal itself when its opening ends; typing before then loses keys.
            await page.waitForFunction((s) => {
                const instance = window.jQuery(s).data('bs.modal');
                return instance && instance._isShown && !instance._isTransitioning;
            }, {}, modal);
            await page.type(modal + ' [data-name="x_CompanyName"]', 'Modal & Co');
            await page.type(modal + ' [data-name="x_City"]', 'Oulu');
            await shot(page, 'lookup-add-option-modal.png');
            await page.click(modal + ' [data-add-save]');
            await page.waitForFunction((s) => {
                const select = document.querySelector(s);
                return select.selectedOptions.length && select.selectedOptions[0].textContent === 'Modal & Co';
            }, {}, customer);
            const row = sql(demoDb, "SELECT CustomerID, City FROM customers WHERE CompanyName = 'Modal & Co'");
            assert.strictEqual(row.length, 1);
            assert.strictEqual(row[0].City, 'Oulu');
            assert.strictEqual(await page.$eval(customer, (e) => e.value), String(row[0].CustomerID));
            await page.waitForSelector(modal, { hidden: true });
            await shot(page, 'lookup-orders-add.png');
            assert.deepStrictEqual(page.problems, []);
        });
    });
}

async function main() {
    if (runs('places')) await placesChecks();
    if (runs('demo')) await demoChecks();
}

main().then(() => finish(work), (e) => {
    console.log('FAIL ' + (e && e.stack || e));
    process.exit(1);
});
