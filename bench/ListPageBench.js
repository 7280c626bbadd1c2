'use strict';
// The generated list page against a hand-written PDO page selecting the same 20 rows of a
// 10,000-row table, both served by one php -S (four workers): the median time of a fresh
// client's request, and the time of a burst of requests sent four at a time with one session
// cookie. Prints each ratio against the 1.5x limit, and on MariaDB the statements a page runs
// (the server's "Queries" counter), for a full page and for a page of one row. OPcache is on, as
// on a PHP host (VARNISTO_BENCH_OPCACHE=0: off). Prints, never fails on a time.
// Usage: node ListPageBench.js <base folder> <varnisto_e2e_site> [SQLite] [MariaDB] [PostgreSQL]

const fs = require('fs');
const os = require('os');
const path = require('path');
const support = require('../tests/e2e/e2eSupport');
const { timed, median } = require('./benchSupport');

const [baseFolder, siteTool, ...kinds] = process.argv.slice(2);
const ROWS = 10000;
const LIMIT = 1.5;
const FRESH = 150;
const BURST = 200;
const TABLE = 'bench_items';
const PG_SCHEMA = 'bench_list';

function fill(db) {
    const id = { sqlite: 'INTEGER PRIMARY KEY', pgsql: 'integer PRIMARY KEY', mysql: 'int PRIMARY KEY' }[db.dialect];
    const table = db.dialect === 'pgsql' ? PG_SCHEMA + '.' + TABLE : TABLE;
    const statements = db.dialect === 'pgsql'
        ? [`DROP SCHEMA IF EXISTS ${PG_SCHEMA} CASCADE`, `CREATE SCHEMA ${PG_SCHEMA}`] : [`DROP TABLE IF EXISTS ${TABLE}`];
    statements.push(`CREATE TABLE ${table} (id ${id}, name varchar(60) NOT NULL, city varchar(40), ` +
        `price decimal(10,2), quantity integer, note varchar(200))`);
    // Inserted a thousand rows a statement, the same on every database.
    for (let start = 1; start <= ROWS; start += 1000) {
        const values = [];
        for (let i = start; i < start + 1000; ++i)
            values.push(`(${i}, 'Item ${i}', 'City ${i % 97}', ${(i % 500) / 4}, ${i % 31}, 'A note on item ${i}')`);
        statements.push(`INSERT INTO ${table} (id, name, city, price, quantity, note) VALUES ${values.join(', ')}`);
    }
    support.sql(db, statements);
    return table;
}

// A page as a PHP developer would write it by hand: PDO, one prepared SELECT, escaped output.
function handWritten(db, table) {
    return `<?php
declare(strict_types=1);
$pdo = new PDO(${JSON.stringify(db.dsn)}, ${JSON.stringify(db.user)}, ${JSON.stringify(db.password)},
    [PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION, PDO::ATTR_EMULATE_PREPARES => false]);
$page = max(1, (int)($_GET['page'] ?? 1));
$statement = $pdo->prepare('SELECT id, name, city, price, quantity, note FROM ${table} ORDER BY id LIMIT 20 OFFSET ?');
$statement->bindValue(1, ($page - 1) * 20, PDO::PARAM_INT);
$statement->execute();
$h = static fn($v): string => htmlspecialchars((string)$v, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
?><!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Items</title><link rel="stylesheet" href="css/bootstrap.css"></head>
<body><table class="table table-sm table-striped table-hover"><thead><tr><th>id</th><th>name</th><th>city</th>
<th>price</th><th>quantity</th><th>note</th></tr></thead><tbody>
<?php foreach ($statement->fetchAll(PDO::FETCH_NUM) as $row): ?>
<tr><?php foreach ($row as $value): ?><td><?= $h($value) ?></td><?php endforeach ?></tr>
<?php endforeach ?>
</tbody></table></body></html>
`;
}

// Fresh clients, one request at a time, the two pages taking turns.
async function freshClients(generated, hand) {
    const times = { generated: [], hand: [] };
    for (let i = 0; i < FRESH; ++i) {
        const page = 1 + (i % 50);
        times.generated.push((await timed(generated + '?page=' + page)).ms);
        times.hand.push((await timed(hand + '?page=' + page)).ms);
    }
    return { generated: median(times.generated), hand: median(times.hand) };
}

// BURST requests, four at a time, all with one session cookie: the wall time of the burst.
async function parallelSession(url, cookie) {
    let next = 0;
    const started = process.hrtime.bigint();
    const worker = async () => {
        while (next < BURST) {
            const page = 1 + (next++ % 50);
            await timed(url + '?page=' + page, cookie);
        }
    };
    await Promise.all([worker(), worker(), worker(), worker()]);
    return Number(process.hrtime.bigint() - started) / 1e6;
}

function ratioLine(label, generated, hand) {
    const ratio = generated / hand;
    console.log(`${label}: generated ${generated.toFixed(2)} ms, hand-written ${hand.toFixed(2)} ms, ` +
        `ratio ${ratio.toFixed(2)} (limit ${LIMIT}: ${ratio <= LIMIT ? 'within' : 'OVER'})`);
}

// The statements the server ran for one request, by MariaDB's global counter (the counter's
// own reads taken off). Run while nothing else uses the server.
async function mariaDbQueries(db, url) {
    const counter = () => Number(support.sql(db, "SHOW GLOBAL STATUS LIKE 'Queries'")[0].Value);
    const rounds = 5;
    const before = counter();
    for (let i = 0; i < rounds; ++i) await timed(url);
    const after = counter();
    // Each read of the counter is one statement of its own (SET NAMES and SHOW).
    return (after - before - 2) / rounds;
}

async function benchOne(kind, work) {
    const db = kind === 'SQLite' ? support.sqliteDatabase(path.join(work, 'bench.db')) : support.database(kind);
    if (!db) {
        console.log(kind + ': not configured, skipped');
        return;
    }
    const table = fill(db);
    const site = path.join(work, 'site-' + kind);
    const source = { SQLite: ['sqlite', db.file], MariaDB: ['mariadb', 'yes'], PostgreSQL: ['postgres', PG_SCHEMA] }[kind];
    support.generateSite(siteTool, baseFolder, site, [source, ['only', TABLE]]);
    const { objects } = support.readSite(site);
    const list = objects[TABLE].pages.list;
    fs.writeFileSync(path.join(site, 'handwritten.php'), handWritten(db, table));
    // OPcache on, as on a PHP host (the CLI server leaves it off unless told);
    // VARNISTO_BENCH_OPCACHE=0 measures without it.
    const opcache = process.env.VARNISTO_BENCH_OPCACHE !== '0';
    const server = await support.startPhp(work, site, { env: { PHP_CLI_SERVER_WORKERS: '4', VARNISTO_BENCH_COUNT: '1' },
        ini: opcache ? ['opcache.enable_cli=1', 'opcache.validate_timestamps=0'] : [] });
    console.log(`${kind}: OPcache ${opcache ? 'on' : 'off'}`);
    try {
        const generated = server.url + list;
        const hand = server.url + 'handwritten.php';
        const first = await timed(generated);
        const rows = support.tableRows(first.body).length;
        const oneRow = await timed(generated + '?q=' + encodeURIComponent('Item 1234'));
        // The runtime's own count of its statements (sent only under VARNISTO_BENCH_COUNT).
        console.log(`${kind}: statements the runtime ran: list page of 20 rows ${first.statements}, ` +
            `of one row ${oneRow.statements}`);
        const handRows = support.tableRows((await timed(hand)).body).length;
        console.log(`${kind}: ${ROWS} rows, the list page shows ${rows}, the hand-written page ${handRows}`);
        for (let i = 0; i < 20; ++i) { await timed(generated); await timed(hand); } // warm the caches
        const fresh = await freshClients(generated, hand);
        ratioLine(kind + ', fresh clients (median of ' + FRESH + ')', fresh.generated, fresh.hand);
        // One session: the add page starts it (it stores the form token).
        const browser = new support.Browser(server.url);
        await browser.request(objects[TABLE].pages.add || list);
        const cookie = browser.cookie;
        console.log(`${kind}: session cookie ${cookie ? 'set' : 'NOT set (the burst runs without one)'}`);
        const generatedBurst = await parallelSession(generated, cookie);
        const handBurst = await parallelSession(hand, cookie);
        ratioLine(`${kind}, ${BURST} requests 4 at a time with one session (wall time)`, generatedBurst, handBurst);
        if (db.dialect === 'mysql') {
            const full = await mariaDbQueries(db, generated);
            const one = await mariaDbQueries(db, generated + '?q=' + encodeURIComponent('Item 1234'));
            const handQueries = await mariaDbQueries(db, hand);
            // Other clients of the server add to the counter: the figures are rounded.
            const r = (n) => Math.round(n);
            console.log(`${kind}: statements per request (the server's counter): list page of 20 rows ${r(full)}, ` +
                `of one row ${r(one)}, hand-written page ${r(handQueries)} ` +
                `(${r(full) === r(one) ? 'fixed' : 'NOT FIXED'} whatever the rows)`);
        }
    } finally {
        server.php.kill();
        if (db.dialect === 'mysql') support.sql(db, [`DROP TABLE IF EXISTS ${TABLE}`]);
        if (db.dialect === 'pgsql') support.sql(db, [`DROP SCHEMA IF EXISTS ${PG_SCHEMA} CASCADE`]);
    }
}

async function main() {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-listbench-'));
    for (const kind of kinds.length ? kinds : ['SQLite', 'MariaDB', 'PostgreSQL']) await benchOne(kind, work);
    fs.rmSync(work, { recursive: true, force: true });
}

main().catch((e) => { console.log(e.stack || e); process.exit(1); });
