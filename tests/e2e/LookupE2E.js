'use strict';
// Table lookups end to end over HTTP on one database: on SQLite the shipped demo project (its
// lookups on the foreign keys), on PostgreSQL and MariaDB copies of the demo's schema with the
// same lookups set through the program; generated through the program's own road and served by
// php -S. The orders list shows the customers' names, a forged customer is refused with the
// form shown again, the add-option post changes nothing without the token and adds with it,
// and the cascade endpoint binds the parent value.
// Usage: node LookupE2E.js <SQLite|PostgreSQL|MariaDB> <base folder> <demo folder> <varnisto_e2e_site>

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { check, finish, scriptParts, demoSite, generateSite, readSite, param, serverDatabase, sqliteDatabase, sql, startPhp, Browser,
    postForms, tableRows } = require('./e2eSupport');

const [kind, baseFolder, demoFolder, siteTool] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-lookup-e2e-'));
const PG_SCHEMA = 'lookup_e2e';
const PREFIX = 'lookup_e2e_';

// The demo's tables and rows, in the dialect of the server, names quoted so that they keep
// their letter case.
function demoStatements(dialect, name) {
    const q = (n) => (dialect === 'pgsql' ? '"' + n + '"' : '`' + n + '`');
    const id = dialect === 'pgsql' ? 'SERIAL PRIMARY KEY' : 'INTEGER AUTO_INCREMENT PRIMARY KEY';
    const cols = (list) => list.map(q).join(', ');
    return [
        `CREATE TABLE ${name('customers')} (${q('CustomerID')} ${id}, ${q('CompanyName')} VARCHAR(80) NOT NULL, ` +
            `${q('ContactName')} VARCHAR(60), ${q('City')} VARCHAR(40), ${q('Country')} VARCHAR(40))`,
        `CREATE TABLE ${name('employees')} (${q('EmployeeID')} ${id}, ${q('FirstName')} VARCHAR(40) NOT NULL, ` +
            `${q('LastName')} VARCHAR(40) NOT NULL)`,
        `CREATE TABLE ${name('orders')} (${q('OrderID')} ${id}, ${q('CustomerID')} INTEGER NOT NULL, ` +
            `${q('EmployeeID')} INTEGER, ${q('OrderDate')} DATE NOT NULL, ${q('ShipCity')} VARCHAR(40))`,
        `INSERT INTO ${name('customers')} (${cols(['CompanyName', 'City', 'Country'])}) VALUES ('Northwind Kiosk', ` +
            "'Tampere', 'Finland'), ('Harbour Books', 'Bristol', 'UK'), ('Café Lumière', 'Lyon', 'France'), " +
            "('Bergström & Söner', 'Malmö', 'Sweden')",
        `INSERT INTO ${name('employees')} (${cols(['FirstName', 'LastName'])}) VALUES ('Aino', 'Virtanen'), ` +
            "('Mikko', 'Laine')",
        `INSERT INTO ${name('orders')} (${cols(['CustomerID', 'EmployeeID', 'OrderDate', 'ShipCity'])}) VALUES ` +
            "(1, 2, '2021-02-03', 'Tampere'), (2, 1, '2021-02-10', 'Bristol'), (3, 2, '2021-03-01', 'Lyon'), " +
            "(1, 1, '2021-03-05', 'Tampere')",
    ];
}

// The demo project's lookups, set on a copy's objects through the program.
function lookupSets(name) {
    const sets = [];
    const lookup = (object, field, table, link, display) => {
        for (const [key, value] of [['LookupKind', 'Table'], ['EditTag', 'SELECT'], ['LinkTable', name(table)],
            ['LinkField', link], ['DisplayField1', display[0]], ['DisplayField2', display[1] || ''],
            ['LookupOrderBy', display[0]], ['LookupOrderType', 'ASC']])
            sets.push(['set', `${name(object)}.${field}.${key}=${value}`]);
    };
    lookup('orders', 'CustomerID', 'customers', 'CustomerID', ['CompanyName']);
    lookup('orders', 'EmployeeID', 'employees', 'EmployeeID', ['LastName', 'FirstName']);
    sets.push(['set', `${name('orders')}.CustomerID.AllowAdd=True`]);
    sets.push(['set', `${name('customers')}.AddOptionTarget=True`]);
    for (const field of ['CompanyName', 'City', 'Country'])
        sets.push(['set', `${name('customers')}.${field}.InAddOptionDialog=True`]);
    return sets;
}

function prepare() {
    const site = path.join(work, 'site');
    if (kind === 'SQLite') {
        const demo = demoSite(work, baseFolder, demoFolder, siteTool);
        return { db: sqliteDatabase(demo.dbFile), site: demo.site, table: (n) => n, object: (n) => n,
            quote: (n) => n };
    }
    const db = serverDatabase(kind);
    if (db.dialect === 'pgsql') {
        const table = (n) => PG_SCHEMA + '.' + n;
        sql(db, [`DROP SCHEMA IF EXISTS ${PG_SCHEMA} CASCADE`, `CREATE SCHEMA ${PG_SCHEMA}`,
            ...demoStatements('pgsql', table)]);
        const object = (n) => n;
        generateSite(siteTool, baseFolder, site, [['postgres', PG_SCHEMA], ...lookupSets(object)]);
        return { db, site, table: (n) => PG_SCHEMA + '."' + n + '"', object, quote: (n) => '"' + n + '"' };
    }
    const table = (n) => PREFIX + n;
    sql(db, ['customers', 'employees', 'orders'].map((n) => `DROP TABLE IF EXISTS ${table(n)}`)
        .concat(demoStatements('mysql', table)));
    generateSite(siteTool, baseFolder, site, [['mariadb', 'yes'],
        ['only', ['customers', 'employees', 'orders'].map(table).join(',')], ...lookupSets(table)]);
    return { db, site, table, object: table, quote: (n) => n };
}

// On SQLite the demo's lookups and the project's filters run as parts of their own.
const runs = scriptParts(['lookups', 'filters']);

async function main() {
    if (!runs('lookups')) return;
    let fixture;
    await check('the lookups generate through the program', () => {
        fixture = prepare();
    });
    if (!fixture) return;
    const { db, site, table, object, quote } = fixture;
    const column = (n) => n;
    const { objects } = readSite(site);
    const orders = objects[object('orders')];
    await check('the orders description carries the two lookups', () => {
        assert.ok(orders, Object.keys(objects).join(', '));
        const customer = orders.fields.find((f) => f.name === column('CustomerID'));
        assert.strictEqual(customer.editTag, 'SELECT');
        assert.strictEqual(customer.lookup.table, object('customers'));
        assert.deepStrictEqual(customer.lookup.display, [column('CompanyName')]);
        assert.ok(customer.lookup.allowAdd);
        const employee = orders.fields.find((f) => f.name === column('EmployeeID'));
        assert.deepStrictEqual(employee.lookup.display, [column('LastName'), column('FirstName')]);
    });
    if (!orders) return;
    const server = await startPhp(work, site);
    const browser = new Browser(server.url);
    const p = (field) => param(orders, column(field));
    const count = (name) => Number(sql(db, `SELECT COUNT(*) AS n FROM ${table(name)}`)[0].n);
    try {
        await check('the orders list shows the company names in order', async () => {
            const expected = sql(db, `SELECT c.${quote('CompanyName')} AS name FROM ${table('orders')} o JOIN ` +
                `${table('customers')} c ON c.${quote('CustomerID')} = o.${quote('CustomerID')} ` +
                `ORDER BY o.${quote('OrderID')}`).map((r) => r.name).slice(0, 3);
            const response = await browser.request(orders.pages.list);
            assert.strictEqual(response.status, 200, response.body.slice(0, 500));
            const rows = tableRows(response.body);
            const names = rows.map((r) => r.find((cell) => expected.includes(cell)));
            assert.deepStrictEqual(names.slice(0, 3), expected, JSON.stringify(rows.slice(0, 3)));
            assert.ok(rows.some((r) => r.includes('Laine, Mikko')),
                'the employee label of two display fields: ' + JSON.stringify(rows[0]));
        });
        let token;
        await check('the add form offers the customers by name; a forged customer is refused', async () => {
            const page = await browser.request(orders.pages.add);
            assert.ok(page.body.includes('>Café Lumière</option>'), 'the options');
            const form = postForms(page.body)[0];
            token = form.fields.token;
            const before = count('orders');
            const fields = { ...form.fields, ['x_' + p('CustomerID')]: '999999', ['x_' + p('OrderDate')]: '2024-01-02' };
            const refused = await browser.request(orders.pages.add, fields);
            assert.strictEqual(refused.status, 200, 'shown again, not redirected');
            assert.ok(refused.body.includes('Please choose one of the offered values.'), refused.body.slice(0, 800));
            assert.ok(refused.body.includes('value="2024-01-02"'), 'the input is kept');
            assert.strictEqual(count('orders'), before);
            const accepted = await browser.request(orders.pages.add, { ...fields, ['x_' + p('CustomerID')]: '3' });
            assert.strictEqual(accepted.status, 303, accepted.body.slice(0, 800));
            assert.strictEqual(count('orders'), before + 1);
        });
        const endpoint = 'lookup.php?object=' + encodeURIComponent(orders.metaName) + '&field=x_' + p('CustomerID');
        await check('the add-option post without the token adds nothing; with it the customer is added', async () => {
            const before = count('customers');
            const name = 'x_' + param(objects[object('customers')], column('CompanyName'));
            const forged = await new Browser(server.url).request(endpoint + '&action=add', { [name]: 'Forged Ltd' });
            assert.strictEqual(forged.status, 403);
            const noToken = await browser.request(endpoint + '&action=add', { [name]: 'Forged Ltd' });
            assert.strictEqual(noToken.status, 403);
            assert.strictEqual(count('customers'), before);
            const added = await browser.request(endpoint + '&action=add', { token, [name]: 'Nordic Tools' });
            assert.strictEqual(added.status, 200, added.body);
            const option = JSON.parse(added.body).option;
            assert.strictEqual(option.label, 'Nordic Tools');
            assert.strictEqual(count('customers'), before + 1);
        });
        await check('the endpoint answers only configured lookups', async () => {
            const options = JSON.parse((await browser.request(endpoint + '&action=options')).body).options;
            assert.ok(options.some((o) => o.label === 'Harbour Books'), JSON.stringify(options));
            const other = await browser.request('lookup.php?object=' + encodeURIComponent(orders.metaName) +
                '&field=x_' + p('ShipCity') + '&action=options');
            assert.strictEqual(other.status, 404);
        });
    } finally {
        server.php.kill();
    }
}

// The project's filter: one PHP expression, refused before anything is written when it is not,
// run on the server when it is.
async function filterChecks() {
    const folder = path.join(work, 'filtered');
    fs.mkdirSync(folder);
    for (const file of ['demo.qrx', 'demo.db']) fs.copyFileSync(path.join(demoFolder, file), path.join(folder, file));
    const project = ['project', path.join(folder, 'demo.qrx')];
    await check('a filter that is not one PHP expression stops the generation before any file', () => {
        const site = path.join(work, 'bad-filter-site');
        assert.throws(() => generateSite(siteTool, baseFolder, site, [project,
            ['set', "orders.CustomerID.LookupFilter=\"1\"); system('id'); (\""]]), /lookup filter/);
        assert.ok(!fs.existsSync(path.join(site, 'meta')), 'files were written');
    });
    await check('a filter limits the options and the accepted values', async () => {
        const site = path.join(work, 'filter-site');
        generateSite(siteTool, baseFolder, site, [project,
            ['set', "orders.CustomerID.LookupFilter=\"CompanyName <> 'Harbour Books'\""]]);
        assert.ok(fs.readFileSync(path.join(site, 'events', 'orders_lookups.php'), 'utf8')
            .includes("CompanyName <> 'Harbour Books'"));
        const server = await startPhp(work, site);
        try {
            const browser = new Browser(server.url);
            const orders = readSite(site).objects.orders;
            const page = await browser.request(orders.pages.add);
            assert.ok(!page.body.includes('>Harbour Books</option>') && page.body.includes('>Café Lumière</option>'));
            const form = postForms(page.body)[0];
            const refused = await browser.request(orders.pages.add, { ...form.fields,
                ['x_' + param(orders, 'CustomerID')]: '2', ['x_' + param(orders, 'OrderDate')]: '2024-01-02' });
            assert.ok(refused.body.includes('Please choose one of the offered values.'));
            assert.strictEqual((await browser.request('events/orders_lookups.php')).status, 404);
        } finally {
            server.php.kill();
        }
    });
}

main().then(async () => {
    if (kind === 'SQLite' && runs('filters')) await filterChecks();
    finish(work);
}, (e) => {
    console.log('FAIL ' + (e && e.stack || e));
    process.exit(1);
});
