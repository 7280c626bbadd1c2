'use strict';
// The generated orders list with its two lookup columns (customer and employee names) against a
// hand-written PDO page that joins the two tables for the same 20 rows of a 10,000-row table,
// both served by one php -S (four workers): the median time of a fresh client's request, and the
// statements the runtime runs for a full page and a page of one row. Prints the ratio against
// the 1.5x limit; never fails on a time.
// Usage: node LookupListBench.js <base folder> <varnisto_e2e_site>

const fs = require('fs');
const os = require('os');
const path = require('path');
const support = require('../tests/e2e/e2eSupport');
const { OPCACHE_INI, timed, median } = require('./benchSupport');

const [baseFolder, siteTool] = process.argv.slice(2);
const ROWS = 10000;
const LIMIT = 1.5;
const FRESH = 150;

function fill(db) {
    const statements = [
        'CREATE TABLE customers (CustomerID INTEGER PRIMARY KEY, CompanyName VARCHAR(80) NOT NULL)',
        'CREATE TABLE employees (EmployeeID INTEGER PRIMARY KEY, LastName VARCHAR(40) NOT NULL, ' +
            'FirstName VARCHAR(40) NOT NULL)',
        'CREATE TABLE orders (OrderID INTEGER PRIMARY KEY, CustomerID INTEGER NOT NULL, EmployeeID INTEGER, ' +
            'OrderDate DATE NOT NULL, ShipCity VARCHAR(40))',
    ];
    const customers = [];
    for (let i = 1; i <= 100; ++i) customers.push(`(${i}, 'Customer ${i}')`);
    statements.push('INSERT INTO customers VALUES ' + customers.join(', '));
    const employees = [];
    for (let i = 1; i <= 10; ++i) employees.push(`(${i}, 'Last ${i}', 'First ${i}')`);
    statements.push('INSERT INTO employees VALUES ' + employees.join(', '));
    for (let start = 1; start <= ROWS; start += 1000) {
        const values = [];
        for (let i = start; i < start + 1000; ++i)
            values.push(`(${i}, ${1 + (i % 100)}, ${1 + (i % 10)}, '2021-01-01', 'City ${i % 97}')`);
        statements.push('INSERT INTO orders VALUES ' + values.join(', '));
    }
    support.sql(db, statements);
}

function lookupSets() {
    const sets = [];
    const lookup = (field, table, link, display) => {
        for (const [key, value] of [['LookupKind', 'Table'], ['EditTag', 'SELECT'], ['LinkTable', table],
            ['LinkField', link], ['DisplayField1', display[0]], ['DisplayField2', display[1] || '']])
            sets.push(['set', `orders.${field}.${key}=${value}`]);
    };
    lookup('CustomerID', 'customers', 'CustomerID', ['CompanyName']);
    lookup('EmployeeID', 'employees', 'EmployeeID', ['LastName', 'FirstName']);
    return sets;
}

function handWritten(db) {
    return `<?php
declare(strict_types=1);
$pdo = new PDO(${JSON.stringify(db.dsn)}, null, null,
    [PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION, PDO::ATTR_EMULATE_PREPARES => false]);
$page = max(1, (int)($_GET['page'] ?? 1));
$statement = $pdo->prepare('SELECT o.OrderID, c.CompanyName, e.LastName || \\', \\' || e.FirstName, o.OrderDate, ' .
    'o.ShipCity FROM orders o LEFT JOIN customers c ON c.CustomerID = o.CustomerID ' .
    'LEFT JOIN employees e ON e.EmployeeID = o.EmployeeID ORDER BY o.OrderID LIMIT 20 OFFSET ?');
$statement->bindValue(1, ($page - 1) * 20, PDO::PARAM_INT);
$statement->execute();
$h = static fn($v): string => htmlspecialchars((string)$v, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
?><!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Orders</title><link rel="stylesheet" href="css/bootstrap.css"></head>
<body><table class="table table-sm table-striped table-hover"><thead><tr><th>OrderID</th><th>CustomerID</th>
<th>EmployeeID</th><th>OrderDate</th><th>ShipCity</th></tr></thead><tbody>
<?php foreach ($statement->fetchAll(PDO::FETCH_NUM) as $row): ?>
<tr><?php foreach ($row as $value): ?><td><?= $h($value) ?></td><?php endforeach ?></tr>
<?php endforeach ?>
</tbody></table></body></html>
`;
}

async function main() {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-lookupbench-'));
    const db = support.sqliteDatabase(path.join(work, 'bench.db'));
    fill(db);
    const site = path.join(work, 'site');
    support.generateSite(siteTool, baseFolder, site, [['sqlite', db.file], ['only', 'orders,customers,employees'],
        ...lookupSets()]);
    const list = support.readSite(site).objects.orders.pages.list;
    fs.writeFileSync(path.join(site, 'handwritten.php'), handWritten(db));
    const server = await support.startPhp(work, site, { env: { PHP_CLI_SERVER_WORKERS: '4', VARNISTO_BENCH_COUNT: '1' },
        ini: OPCACHE_INI });
    try {
        const generated = server.url + list;
        const hand = server.url + 'handwritten.php';
        const first = await timed(generated);
        const rows = support.tableRows(first.body);
        const oneRow = await timed(generated + '?page=500');
        console.log(`SQLite: the orders list shows ${rows.length} rows, the first "${rows[0].join(' | ')}"`);
        console.log(`SQLite: statements the runtime ran: list page of 20 rows ${first.statements}, ` +
            `last page ${oneRow.statements}`);
        for (let i = 0; i < 20; ++i) { await timed(generated); await timed(hand); }
        const times = { generated: [], hand: [] };
        for (let i = 0; i < FRESH; ++i) {
            const page = 1 + (i % 50);
            times.generated.push((await timed(generated + '?page=' + page)).ms);
            times.hand.push((await timed(hand + '?page=' + page)).ms);
        }
        const g = median(times.generated);
        const h = median(times.hand);
        const ratio = g / h;
        console.log(`SQLite, orders list with two lookup columns, fresh clients (median of ${FRESH}): ` +
            `generated ${g.toFixed(2)} ms, hand-written join ${h.toFixed(2)} ms, ratio ${ratio.toFixed(2)} ` +
            `(limit ${LIMIT}: ${ratio <= LIMIT ? 'within' : 'OVER'})`);
    } finally {
        server.php.kill();
        fs.rmSync(work, { recursive: true, force: true });
    }
}

main().catch((e) => { console.log(e.stack || e); process.exit(1); });
