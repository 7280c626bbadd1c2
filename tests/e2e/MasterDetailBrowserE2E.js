'use strict';
// Master/detail in chromium (puppeteer-core, headless) on a copy of the demo project: two detail
// rows added on the master's add page are stored with it, the view page's detail tabs switch,
// the list's delete modal names the detail rows a cascade takes along (two levels down), and no
// page logs a console error or a blocked script.
// Usage: node MasterDetailBrowserE2E.js <base folder> <demo folder> <varnisto_e2e_site>
// VARNISTO_CHROMIUM names the browser (default /usr/bin/chromium).

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { check, generateSite, sqliteDatabase, sql, startPhp } = require('./e2eSupport');
const browserSupport = require('./browserSupport');

const [baseFolder, demoFolder, siteTool] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-md-browser-'));

async function main() {
    const folder = path.join(work, 'demo');
    fs.mkdirSync(folder);
    for (const file of ['demo.qrx', 'demo.db']) fs.copyFileSync(path.join(demoFolder, file), path.join(folder, file));
    const site = path.join(work, 'site');
    // An employee's orders beside the employees who report to them: two tabs on the view page.
    generateSite(siteTool, baseFolder, site, [['project', path.join(folder, 'demo.qrx')],
        ['relate', 'employees.EmployeeID:orders.EmployeeID:id'], ['relate', 'orders.OrderID:orderdetails.OrderID:id'],
        ['set', 'employees.TblDetailView=true']]);
    const db = sqliteDatabase(path.join(folder, 'demo.db'));
    const count = (statement) => Number(Object.values(sql(db, statement)[0])[0]);
    const server = await startPhp(work, site);
    const chrome = await browserSupport.launch(work);
    let failed = 0;
    const run = async (name, body) => {
        const before = require('./e2eSupport').failureCount();
        await check(name, body);
        failed += require('./e2eSupport').failureCount() - before;
    };
    try {
        const page = await browserSupport.watchedPage(chrome);
        const go = (url) => page.goto(server.url + url, { waitUntil: 'load' });

        await run('two detail rows added on the master\'s add page are stored with it', async () => {
            await go('ordersadd.php');
            const grid = '[data-varnisto-detail-grid="d_orderdetails_"]';
            await page.waitForSelector(grid);
            await page.click(grid + ' [data-varnisto-add-row]');
            const rows = await page.$$(grid + ' tbody tr');
            assert.strictEqual(rows.length, 2);
            // The master's own fields: the first choice of each list, a date and a city.
            await page.$$eval('form.varnisto-form select', (selects) => selects.forEach((s) => {
                const option = [...s.options].find((o) => o.value !== '');
                if (option) s.value = option.value;
            }));
            const date = await page.$('[name="x_OrderDate"]');
            if (date) await date.type('2021-06-01');
            await page.type('[name="x_ShipCity"]', 'Browser City');
            for (const [n, product, price, quantity] of [[0, '1', '3.50', '2'], [1, '5', '2.80', '9']]) {
                // The product is a lookup whose own form lists it: the grid offers the same list.
                await page.select(`[name="d_orderdetails_${n}_ProductID"]`, product);
                await page.type(`[name="d_orderdetails_${n}_UnitPrice"]`, price);
                await page.type(`[name="d_orderdetails_${n}_Quantity"]`, quantity);
            }
            await Promise.all([page.waitForNavigation({ waitUntil: 'load' }),
                page.click('form.varnisto-form button[type="submit"].btn-primary')]);
            assert.ok(page.url().includes('orderslist.php'), page.url() + '\n' + (await page.content()).slice(0, 1500));
            const order = count("SELECT MAX(OrderID) FROM orders WHERE ShipCity = 'Browser City'");
            assert.ok(order > 4, 'the order was not stored');
            assert.strictEqual(count(`SELECT COUNT(*) FROM orderdetails WHERE OrderID = ${order}`), 2);
            assert.strictEqual(count(`SELECT SUM(Quantity) FROM orderdetails WHERE OrderID = ${order}`), 11);
            assert.deepStrictEqual(page.problems, []);
        });

        await run('the detail tabs of the view page switch', async () => {
            await go('employeesview.php?k_EmployeeID=2');
            const tabs = await page.$$('.detail-tabs .nav-link');
            assert.strictEqual(tabs.length, 2);
            const shown = () => page.$$eval('.detail-tabs .tab-pane', (panes) =>
                panes.filter((p) => getComputedStyle(p).display !== 'none').map((p) => p.id));
            assert.deepStrictEqual(await shown(), ['detail-employees']);
            await tabs[1].click();
            await page.waitForFunction(() => document.querySelector('#detail-orders.active.show'));
            assert.deepStrictEqual(await shown(), ['detail-orders']);
            assert.deepStrictEqual(page.problems, []);
        });

        await run('the delete modal names the orders and their details that go with an employee', async () => {
            const orders = count('SELECT COUNT(*) FROM orders WHERE EmployeeID = 2');
            const lines = count('SELECT COUNT(*) FROM orderdetails WHERE OrderID IN (SELECT OrderID FROM orders WHERE EmployeeID = 2)');
            assert.ok(orders > 0 && lines > 0, 'the demo has orders of employee 2');
            await go('employeeslist.php');
            await page.click('[data-varnisto-delete][href*="k_EmployeeID=2"]');
            await page.waitForSelector('#varnisto-delete-modal.show', { visible: true, timeout: 3000 });
            const named = await page.$$eval('#varnisto-delete-modal .varnisto-delete-details p',
                (lines) => lines.map((l) => l.textContent));
            assert.strictEqual(named.length, 3, JSON.stringify(named));
            assert.ok(named[0].startsWith('It has ' + orders + ' '), JSON.stringify(named));
            assert.ok(named[1].startsWith('It has ' + lines + ' '), JSON.stringify(named));
            assert.strictEqual(named[2], 'They are deleted with it.');
            assert.deepStrictEqual(page.problems, []);
        });

        await run('the master/detail pages log no console error or blocked script', async () => {
            for (const url of ['customerslist.php', 'orderslist.php?master=customers&m_CustomerID=1',
                'customersview.php?k_CustomerID=1', 'ordersedit.php?k_OrderID=1', 'employeeslist.php']) {
                page.problems.length = 0;
                const response = await go(url);
                assert.ok(response.status() < 400, url + ' answered ' + response.status());
                assert.deepStrictEqual(page.problems, [], url);
            }
        });
    } finally {
        await chrome.close();
        server.php.kill();
    }
    if (failed === 0) fs.rmSync(work, { recursive: true, force: true });
    console.log(failed === 0 ? 'all checks passed' : failed + ' check(s) failed (files kept in ' + work + ')');
    process.exit(failed === 0 ? 0 : 1);
}

main().catch((e) => {
    console.log('FAIL ' + String(e && e.stack || e));
    process.exit(1);
});
