'use strict';
// Master/detail end to end over HTTP on one database: the shop (customers -> orders and
// orders -> orderdetails with integrity and cascade delete, employees -> employees by ReportsTo)
// generated through the program's own road (on SQLite from a copy of the demo project, on the
// servers from fixture tables of the same shape), served by php -S: details buttons and counts,
// the filtered detail list under its master's card, the view page's details, the detail grid
// of the edit page, the integrity refusals, the cascade delete, a self-relation and forged
// masters.
// Usage: node MasterDetailE2E.js <SQLite|PostgreSQL|MariaDB> <base folder> <demo folder> <varnisto_e2e_site>

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { check, finish, scriptParts, generateSite, serverDatabase, sqliteDatabase, sql, startPhp, Browser, postForms,
    tableRows } = require('./e2eSupport');

const [kind, baseFolder, demoFolder, siteTool] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-md-e2e-'));
const PG_SCHEMA = 'md_e2e';
const PREFIX = kind === 'SQLite' ? '' : 'md_';
const T = (name) => PREFIX + name;

const SERVER_TABLES = {
    pgsql: {
        id: 'SERIAL PRIMARY KEY', int: 'INTEGER', text: 'VARCHAR(80)', money: 'NUMERIC(10,2)',
    },
    mysql: {
        id: 'INTEGER AUTO_INCREMENT PRIMARY KEY', int: 'INTEGER', text: 'VARCHAR(80)', money: 'DECIMAL(10,2)',
    },
};

// The demo's shape and rows on a server, under names of this test's own.
function serverStatements(dialect) {
    const t = SERVER_TABLES[dialect];
    const q = (n) => (dialect === 'pgsql' ? PG_SCHEMA + '.' : '') + T(n);
    // PostgreSQL keeps the demo's mixed-case column names only when they are quoted.
    const quoted = (statement) => dialect !== 'pgsql' ? statement
        : statement.replace(/\b(EmployeeID|FirstName|ReportsTo|CustomerID|CompanyName|City|OrderID|ShipCity|ProductID|UnitPrice|Quantity)\b/g,
            '"$1"');
    return [
        `CREATE TABLE ${q('employees')} (EmployeeID ${t.id}, FirstName ${t.text} NOT NULL, ReportsTo ${t.int})`,
        `CREATE TABLE ${q('customers')} (CustomerID ${t.id}, CompanyName ${t.text} NOT NULL, City ${t.text})`,
        `CREATE TABLE ${q('orders')} (OrderID ${t.id}, CustomerID ${t.int} NOT NULL, ShipCity ${t.text})`,
        `CREATE TABLE ${q('orderdetails')} (OrderID ${t.int} NOT NULL, ProductID ${t.int} NOT NULL, ` +
            `UnitPrice ${t.money} NOT NULL, Quantity ${t.int} NOT NULL, PRIMARY KEY (OrderID, ProductID))`,
        `INSERT INTO ${q('employees')} (EmployeeID, FirstName, ReportsTo) VALUES (1, 'Aino', NULL), (2, 'Mikko', 1), ` +
            `(3, 'Sara', 1)`,
        `INSERT INTO ${q('customers')} (CustomerID, CompanyName, City) VALUES (1, 'Northwind Kiosk', 'Tampere'), ` +
            `(2, 'Harbour Books', 'Bristol'), (3, 'Café Lumière', 'Lyon'), (4, 'Bergström & Söner', 'Uppsala')`,
        `INSERT INTO ${q('orders')} (OrderID, CustomerID, ShipCity) VALUES (1, 1, 'Tampere'), (2, 2, 'Bristol'), ` +
            `(3, 3, 'Lyon'), (4, 1, 'Tampere')`,
        `INSERT INTO ${q('orderdetails')} VALUES (1, 1, 3.50, 4), (1, 2, 6.20, 2), (2, 3, 14.90, 1), ` +
            `(3, 5, 2.80, 10), (3, 2, 6.20, 3), (4, 4, 29.00, 1)`,
    ].map(quoted).concat(dialect === 'pgsql'
        ? ['employees', 'customers', 'orders'].map((n) =>
            `SELECT setval(pg_get_serial_sequence('${q(n)}', '${n === 'employees' ? 'EmployeeID'
                : n === 'customers' ? 'CustomerID' : 'OrderID'}'), 10)`)
        : []);
}

function dropServerTables(db) {
    if (db.dialect === 'pgsql') sql(db, [`DROP SCHEMA IF EXISTS ${PG_SCHEMA} CASCADE`]);
    else sql(db, ['orderdetails', 'orders', 'customers', 'employees'].map((n) => `DROP TABLE IF EXISTS ${T(n)}`));
}

// The database and what the site tool needs to generate the shop from it.
function prepare() {
    if (kind === 'SQLite') {
        const folder = path.join(work, 'demo');
        fs.mkdirSync(folder);
        for (const file of ['demo.db', 'demo.qrx']) fs.copyFileSync(path.join(demoFolder, file), path.join(folder, file));
        // The order's customer is typed, not picked, so that the integrity rule meets the value.
        return { db: sqliteDatabase(path.join(folder, 'demo.db')), source: [['project', path.join(folder, 'demo.qrx')],
            ['set', 'orders.CustomerID.LookupKind=']], table: (n) => n };
    }
    const db = serverDatabase(kind);
    dropServerTables(db);
    if (db.dialect === 'pgsql') sql(db, [`CREATE SCHEMA ${PG_SCHEMA}`]);
    sql(db, serverStatements(db.dialect));
    const objects = ['customers', 'orders', 'orderdetails', 'employees'].map(T);
    const source = [db.dialect === 'pgsql' ? ['postgres', PG_SCHEMA] : ['mariadb', 'yes'], ['only', objects.join(',')],
        ['relate', `${T('customers')}.CustomerID:${T('orders')}.CustomerID:id`],
        ['relate', `${T('orders')}.OrderID:${T('orderdetails')}.OrderID:id`],
        ['relate', `${T('employees')}.EmployeeID:${T('employees')}.ReportsTo:`]];
    for (const name of [T('customers'), T('orders'), T('employees')]) source.push(['set', name + '.TblDetailShowCount=true']);
    for (const name of [T('orders'), T('orderdetails')])
        for (const option of ['TblDetailView', 'TblDetailAdd', 'TblDetailEdit']) source.push(['set', `${name}.${option}=true`]);
    return { db, source, table: (n) => (db.dialect === 'pgsql' ? PG_SCHEMA + '.' : '') + n };
}

function count(env, table, where = '') {
    if (env.db.dialect === 'pgsql')
        where = where.replace(/\b(CustomerID|OrderID|ProductID|Quantity)\b/g, '"$1"');
    const rows = sql(env.db, [`SELECT COUNT(*) AS n FROM ${env.table(T(table))}${where}`]);
    return Number(Object.values(rows[0])[0]);
}

// The links of the details buttons of a list page: [{ href, caption, count }].
function detailButtons(body) {
    return [...body.matchAll(/<a class="btn btn-sm btn-outline-info varnisto-details" href="([^"]*)">([^<]*)(?:<span[^>]*>(\d+)<\/span>)?/g)]
        .map((m) => ({ href: m[1].replace(/&amp;/g, '&'), caption: m[2].trim(), count: m[3] === undefined ? null : Number(m[3]) }));
}

function assertOk(label, response) {
    assert.strictEqual(response.status, 200, label + ' answered ' + response.status + '\n' + response.body.slice(0, 800));
    assert.ok(!/Fatal error|Warning: |Notice: |Stack trace/.test(response.body), label + ' shows a PHP message');
}

// The page file of an object's page kind.
const page = (name, kindOfPage) => T(name) + kindOfPage + '.php';
// On SQLite the shop with its cascading deletes and the one whose customers refuse a delete run
// as parts of their own.
const runs = scriptParts(['cascade', 'strict']);

async function cascadeChecks(env) {
    const site = path.join(work, 'site');
    generateSite(siteTool, baseFolder, site, env.source);
    const { url } = await startPhp(work, site);
    const browser = new Browser(url);

    await check('a customer\'s details button lists its orders under its card', async () => {
        const list = await browser.request(page('customers', 'list'));
        assertOk('customers list', list);
        const buttons = detailButtons(list.body);
        const first = buttons.find((b) => /m_CustomerID=1$/.test(b.href));
        assert.ok(first, 'no details button for customer 1: ' + JSON.stringify(buttons));
        const customerOrders = count(env, 'orders', ' WHERE CustomerID = 1');
        assert.ok(customerOrders >= 2, 'the fixture gives customer 1 orders');
        assert.strictEqual(first.count, customerOrders);
        assert.strictEqual(buttons.find((b) => /m_CustomerID=4$/.test(b.href)).count, 0);
        const orders = await browser.request(first.href);
        assertOk('orders of customer 1', orders);
        assert.ok(/class="[^"]*master-card[^"]*"[\s\S]*Northwind Kiosk/.test(orders.body), 'no master card');
        const body = orders.body.slice(orders.body.indexOf('varnisto-list'));
        const rows = tableRows(body);
        assert.strictEqual(rows.length, customerOrders, JSON.stringify(rows));
        for (const row of rows) assert.ok(row.includes('Tampere'), JSON.stringify(row));
    });

    await check('the customer\'s view page shows its orders in tabs', async () => {
        const view = await browser.request(page('customers', 'view') + '?k_CustomerID=2');
        assertOk('customer 2', view);
        const tabs = view.body.slice(view.body.indexOf('detail-tabs'));
        assert.ok(view.body.includes('detail-tabs'), 'no detail tabs');
        assert.ok(tabs.includes('Bristol'), 'the order of customer 2 is missing');
        assert.ok(!tabs.includes('Lyon'), 'an order of another customer is shown');
    });

    await check('an order\'s edit page changes one of its details', async () => {
        const detailsBefore = count(env, 'orderdetails');
        const edit = await browser.request(page('orders', 'edit') + '?k_OrderID=1');
        assertOk('order 1 edit', edit);
        assert.ok(edit.body.includes('detail-grid'), 'no detail grid');
        const [form] = postForms(edit.body);
        const prefix = 'd_' + T('orderdetails') + '_';
        const row = Object.keys(form.fields).find((k) => k.startsWith(prefix) && k.endsWith('_k_ProductID') &&
            form.fields[k] === '2');
        assert.ok(row, 'no stored row of product 2: ' + JSON.stringify(form.fields));
        const n = row.slice(prefix.length).split('_')[0];
        form.fields[prefix + n + '_Quantity'] = '7';
        const saved = await browser.request(form.action, form.fields);
        assert.strictEqual(saved.status, 303, saved.body.slice(0, 1500));
        assert.strictEqual(count(env, 'orderdetails', ' WHERE OrderID = 1 AND ProductID = 2 AND Quantity = 7'), 1);
        assert.strictEqual(count(env, 'orderdetails'), detailsBefore);
    });

    await check('a detail row with an unknown customer is refused and keeps the input', async () => {
        const ordersBefore = count(env, 'orders');
        const add = await browser.request(page('orders', 'add'));
        assertOk('orders add', add);
        const form = postForms(add.body)[0];
        form.fields.x_CustomerID = '999';
        form.fields.x_ShipCity = 'Nowhere Town';
        if ('x_OrderDate' in form.fields) form.fields.x_OrderDate = '2021-05-01';
        const refused = await browser.request(form.action, form.fields);
        assertOk('refused order', refused);
        assert.ok(/alert-danger[\s\S]*There is no/.test(refused.body), 'no refusal message');
        assert.ok(refused.body.includes('value="999"') && refused.body.includes('Nowhere Town'), 'the input is lost');
        assert.strictEqual(count(env, 'orders'), ordersBefore);
        // The same through the edit page of an existing order.
        const edit = await browser.request(page('orders', 'edit') + '?k_OrderID=2');
        const editForm = postForms(edit.body)[0];
        editForm.fields.x_CustomerID = '998';
        const refusedEdit = await browser.request(editForm.action, editForm.fields);
        assertOk('refused edit', refusedEdit);
        assert.strictEqual(count(env, 'orders', ' WHERE OrderID = 2 AND CustomerID = 2'), 1);
    });

    await check('each employee lists the employees who report to them', async () => {
        const list = await browser.request(page('employees', 'list'));
        const button = detailButtons(list.body).find((b) => /m_EmployeeID=1$/.test(b.href));
        assert.ok(button, 'no details button for employee 1');
        assert.strictEqual(button.count, 2);
        const reports = await browser.request(button.href);
        assertOk('reports of employee 1', reports);
        const rows = tableRows(reports.body.slice(reports.body.indexOf('varnisto-list')));
        assert.deepStrictEqual(rows.map((r) => r.find((c) => /^(Mikko|Sara|Aino)$/.test(c))).sort(), ['Mikko', 'Sara']);
    });

    await check('a forged master name or pair value shows nothing of another row', async () => {
        for (const query of ['m_CustomerID=1%20OR%201%3D1', "m_CustomerID=1'--", 'm_CustomerID=']) {
            const forged = await browser.request(page('orders', 'list') + '?master=' + T('customers') + '&' + query);
            assertOk(query, forged);
            assert.strictEqual(tableRows(forged.body.slice(forged.body.indexOf('varnisto-list'))).length, 0, query);
        }
        for (const master of [T('orderdetails'), '..%2Fapp', 'config']) {
            const refused = await browser.request(page('orders', 'list') + '?master=' + master + '&m_CustomerID=1');
            assert.strictEqual(refused.status, 404, master);
        }
    });

    await check('deleting a customer deletes its orders and their details', async () => {
        const detailsBefore = count(env, 'orderdetails');
        const customerDetails = count(env, 'orderdetails',
            ' WHERE OrderID IN (SELECT OrderID FROM ' + env.table(T('orders')) + ' WHERE CustomerID = 1)');
        const token = await browser.token(page('customers', 'delete') + '?k_CustomerID=1');
        const deleted = await browser.request(page('customers', 'delete'), { token, k_CustomerID: '1' });
        assert.strictEqual(deleted.status, 303, deleted.body.slice(0, 1500));
        assert.strictEqual(count(env, 'customers', ' WHERE CustomerID = 1'), 0);
        assert.strictEqual(count(env, 'orders', ' WHERE CustomerID = 1'), 0);
        assert.strictEqual(count(env, 'orderdetails', ' WHERE OrderID IN (1, 4)'), 0);
        assert.strictEqual(count(env, 'orderdetails'), detailsBefore - customerDetails);
    });

}

async function strictChecks(env) {
    await check('with the cascade off the delete is refused and nothing changes', async () => {
        const strict = path.join(work, 'strict');
        const source = env.source.filter(([name, value]) => !(name === 'relate' && value.startsWith(T('customers'))));
        source.push(['relate', `${T('customers')}.CustomerID:${T('orders')}.CustomerID:i`]);
        generateSite(siteTool, baseFolder, strict, source);
        const server = await startPhp(work, strict);
        const other = new Browser(server.url);
        const before = [count(env, 'customers'), count(env, 'orders'), count(env, 'orderdetails')];
        const token = await other.token(page('customers', 'delete') + '?k_CustomerID=2');
        const refused = await other.request(page('customers', 'delete'), { token, k_CustomerID: '2' });
        assertOk('refused delete', refused);
        assert.ok(/alert-danger/.test(refused.body), 'no refusal shown');
        assert.deepStrictEqual([count(env, 'customers'), count(env, 'orders'), count(env, 'orderdetails')], before);
        server.php.kill();
    });
}

async function main() {
    const env = prepare();
    if (runs('cascade')) await cascadeChecks(env);
    if (runs('strict')) await strictChecks(env);
    if (kind !== 'SQLite') dropServerTables(env.db);
}

main().then(() => finish(work), (e) => {
    console.log('FAIL ' + String(e && e.stack || e));
    process.exit(1);
});
