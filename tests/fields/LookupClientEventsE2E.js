'use strict';
// A field's client events (the Lookup Table panel's "Client side events") in chromium: the demo
// project with events on a text field and on a lookup's drop-down, generated through the
// program's own road and served by php -S. The handlers run on their controls' events from the
// script file the add and edit pages link, under the pages' script policy; the list page links
// none. A screenshot of the add form is saved.
// Usage: node LookupClientEventsE2E.js <base folder> <demo folder> <varnisto_e2e_site> [screenshot folder]

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const e2e = path.join(__dirname, '..', 'e2e');
const browserSupport = require(path.join(e2e, 'browserSupport'));
const { check, finish, generateSite, readSite, param, startPhp, Browser } = require(path.join(e2e, 'e2eSupport'));

const [baseFolder, demoFolder, siteTool, shots] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-field-events-'));

const xmlAttribute = (text) => text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;')
    .replace(/\r/g, '&#13;').replace(/\n/g, '&#10;').replace(/\t/g, '&#9;');

function fieldEvents(field, code) {
    return `<CustomCode ScriptType="Client" ScriptCodeType="Field" ScriptName="Events" ScriptID="" ` +
        `TableName="orders" ItemName="${field}" Code="${xmlAttribute(code)}"/>`;
}

async function main() {
    const folder = path.join(work, 'demo');
    fs.mkdirSync(folder);
    for (const file of ['demo.qrx', 'demo.db']) fs.copyFileSync(path.join(demoFolder, file), path.join(folder, file));
    const project = path.join(folder, 'demo.qrx');
    const text = fs.readFileSync(project, 'utf8');
    assert.ok(text.includes('<Properties InlineDelete="True"/>'), 'the demo project has properties of its own now');
    fs.writeFileSync(project, text.replace('<Properties InlineDelete="True"/>', '<Properties InlineDelete="True"/>' +
        fieldEvents('ShipCity', '{ // keys = event types, values = handler functions\r\n' +
            '\t"input": function(e) {\r\n\t\tdocument.body.setAttribute("data-ship-city", this.value);\r\n\t}\r\n}') +
        fieldEvents('EmployeeID', '{\r\n\t"change": function(e) {\r\n' +
            '\t\tdocument.body.setAttribute("data-employee", e.target.options[e.target.selectedIndex].text);\r\n' +
            '\t}\r\n}')));
    const site = path.join(work, 'site');
    generateSite(siteTool, baseFolder, site, [['project', project]]);
    const orders = readSite(site).objects.orders;

    await check('the orders description names its fields\' script', () => {
        assert.strictEqual(orders.fieldScript, 'js/events/' + orders.metaName + '_fields.js');
        const script = fs.readFileSync(path.join(site, orders.fieldScript), 'utf8');
        assert.ok(script.includes('bind("x_' + param(orders, 'ShipCity') + '"'), script);
        assert.ok(!script.includes('\r'), 'line ends made plain');
    });
    const server = await startPhp(work, site);
    const http = new Browser(server.url);
    await check('the add and edit pages link the script, the list does not', async () => {
        const tag = '<script src="' + orders.fieldScript + '"></script>';
        assert.ok((await http.request(orders.pages.add)).body.includes(tag), 'add');
        const edit = await http.request(orders.pages.edit + '?k_' + param(orders, 'OrderID') + '=1');
        assert.strictEqual(edit.status, 200, edit.body.slice(0, 300));
        assert.ok(edit.body.includes(tag), 'edit');
        assert.ok(!(await http.request(orders.pages.list)).body.includes(tag), 'list');
    });
    const chrome = await browserSupport.launch(work);
    try {
        await check('in chromium the handlers run on their controls', async () => {
            const page = await browserSupport.watchedPage(chrome);
            await page.goto(server.url + orders.pages.add, { waitUntil: 'networkidle0' });
            await page.type('#x_' + param(orders, 'ShipCity'), 'Turku');
            assert.strictEqual(await page.$eval('body', (b) => b.getAttribute('data-ship-city')), 'Turku');
            const employee = '#x_' + param(orders, 'EmployeeID');
            const options = await page.$$eval(employee + ' option', (list) => list.map((o) => o.value));
            await page.select(employee, options[options.length - 1]);
            const chosen = await page.$eval(employee, (s) => s.options[s.selectedIndex].text);
            assert.strictEqual(await page.$eval('body', (b) => b.getAttribute('data-employee')), chosen);
            if (shots) {
                fs.mkdirSync(shots, { recursive: true });
                await page.screenshot({ path: path.join(shots, 'field-client-events.png') });
            }
            assert.deepStrictEqual(page.problems, []);
        });
    } finally {
        await chrome.close();
        server.php.kill();
    }
}

main().then(() => finish(work), (e) => {
    console.error(e);
    process.exit(1);
});
