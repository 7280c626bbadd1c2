'use strict';
// The generated list page against a hand-written PDO page selecting the same 20 rows of a
// 10,000-row table and counting the rows for its pager line, both served by one php -S (four
// workers): the median time of a fresh client's request, and the median time of five bursts of
// requests sent four at a time with one session cookie, the two pages' bursts taking turns (the
// list page's bursts are timed without the cookie too, which shows the session's share). Prints each ratio against the 1.2x limit, and on
// MariaDB the statements a page runs (the server's "Queries" counter), for a full page and for
// a page of one row. On PostgreSQL both pages are timed again with the connection kept between
// requests (config.php's "persistent", PDO::ATTR_PERSISTENT on the hand-written page). OPcache
// is on, as on a PHP host (VARNISTO_BENCH_OPCACHE=0: off).
// A second variant secures the list page with a user table and dynamic user levels (the user's
// row and its level's rights read in one statement a request) and times it for a logged-in user
// against the hand-written page secured the same way (the session's user, its row and its right
// on the table read in one statement), with the same limit, with the statements it runs.
// Exits with 1 when a ratio is over its limit.
// Usage: node ListPageBench.js <base folder> <varnisto_e2e_site> [SQLite] [MariaDB] [PostgreSQL]

const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const { Worker } = require('worker_threads');
const support = require('../tests/e2e/e2eSupport');
const { OPCACHE_INI, timed, median, verdict, runForDatabases, fillTable } = require('./benchSupport');

const [baseFolder, siteTool, ...kinds] = process.argv.slice(2);
const ROWS = 10000;
const LIMIT = 1.2;
const FRESH = 150;
const BURST = 200;
const BURST_ROUNDS = 5;
const TABLE = 'bench_items';
const PG_SCHEMA = 'bench_list';

function fill(db) {
    return fillTable(db, {
        schema: PG_SCHEMA, table: TABLE, rows: ROWS,
        columns: ['name varchar(60) NOT NULL', 'city varchar(40)', 'price decimal(10,2)', 'quantity integer',
            'note varchar(200)'],
        rowValues: (i) => `'Item ${i}', 'City ${i % 97}', ${(i % 500) / 4}, ${i % 31}, 'A note on item ${i}'`,
    });
}

// A page as a PHP developer would write it by hand: PDO, one prepared SELECT, escaped output,
// the count of the table's rows that its pager line shows, and a delete form carrying the
// session's form token (the session read, without its lock kept, when the client has one), as
// the generated page's do; with `persistent`, a connection kept between requests. With
// `signedIn` ({ users, perms, object }) the page is a secured one: it reads the session's user
// first, sends a client without one to the login page, and reads the user's row with its
// level's mask on the object in one prepared statement, refusing a user without the List right.
function handWritten(db, table, { persistent = false, signedIn = null } = {}) {
    const signIn = signedIn ? `session_start(['read_and_close' => true]);
$login = (string)($_SESSION['varnisto_user']['name'] ?? '');
if ($login === '') {
    header('Location: login.php', true, 303);
    exit;
}
$user = $pdo->prepare('SELECT u.*, p.mask FROM ${signedIn.users} u LEFT JOIN ${signedIn.perms} p ON p.lvl_id = u.lvl AND p.obj = ? WHERE u.login = ?');
$user->execute([${JSON.stringify(signedIn.object)}, $login]);
$row = $user->fetch(PDO::FETCH_ASSOC);
if ($row === false || ((int)$row['mask'] & 8) === 0) {
    http_response_code(403);
    exit;
}
` : '';
    return `<?php
declare(strict_types=1);
$pdo = new PDO(${JSON.stringify(db.dsn)}, ${JSON.stringify(db.user)}, ${JSON.stringify(db.password)},
    [PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION, PDO::ATTR_EMULATE_PREPARES => false${persistent ? ', PDO::ATTR_PERSISTENT => true' : ''}]);
${signIn}$page = max(1, (int)($_GET['page'] ?? 1));
$statement = $pdo->prepare('SELECT id, name, city, price, quantity, note FROM ${table} ORDER BY id LIMIT 20 OFFSET ?');
$statement->bindValue(1, ($page - 1) * 20, PDO::PARAM_INT);
$statement->execute();
$total = (int)$pdo->query('SELECT COUNT(*) FROM ${table}')->fetchColumn();
$h = static fn($v): string => htmlspecialchars((string)$v, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
if (!isset($_SESSION) && isset($_COOKIE[session_name()])) {
    session_start(['read_and_close' => true]);
}
$token = (string)($_SESSION['varnisto_token'] ?? '');
?><!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Items</title><link rel="stylesheet" href="css/bootstrap.css"></head>
<body><table class="table table-sm table-striped table-hover"><thead><tr><th>id</th><th>name</th><th>city</th>
<th>price</th><th>quantity</th><th>note</th></tr></thead><tbody>
<?php foreach ($statement->fetchAll(PDO::FETCH_NUM) as $row): ?>
<tr><?php foreach ($row as $value): ?><td><?= $h($value) ?></td><?php endforeach ?></tr>
<?php endforeach ?>
</tbody></table>
<p>Records <?= ($page - 1) * 20 + 1 ?> to <?= min($page * 20, $total) ?> of <?= $total ?></p>
<form method="post" action="delete.php"><input type="hidden" name="token" value="<?= $h($token) ?>"></form></body></html>
`;
}

// Fresh clients, one request at a time, the two pages taking turns; with the session cookie
// when given.
async function freshClients(generated, hand, cookie = '') {
    const times = { generated: [], hand: [] };
    for (let i = 0; i < FRESH; ++i) {
        const page = 1 + (i % 50);
        times.generated.push((await timed(generated + '?page=' + page, cookie)).ms);
        times.hand.push((await timed(hand + '?page=' + page, cookie)).ms);
    }
    return { generated: median(times.generated), hand: median(times.hand) };
}

// The four senders of a burst, each a thread of its own sending one request at a time: one
// thread sending all four does more work on its side of the requests than the four server
// workers do answering them, and the burst then times the client (a burst of an empty PHP page
// took 80-95% of the hand-written page's). Made once; each burst hands them the page, the cookie
// and the shared count of the requests sent.
const SENDER = `
const { parentPort } = require('worker_threads');
const { timed } = require(${JSON.stringify(path.join(__dirname, 'benchSupport'))});
parentPort.on('message', async ({ url, cookie, sent, total }) => {
    const count = new Int32Array(sent);
    for (let next = Atomics.add(count, 0, 1); next < total; next = Atomics.add(count, 0, 1)) {
        await timed(url + '?page=' + (1 + (next % 50)), cookie);
    }
    parentPort.postMessage('done');
});`;
let senders = null;

// BURST requests, four at a time, all with one session cookie: the wall time of the burst.
async function parallelSession(url, cookie) {
    senders ??= Array.from({ length: 4 }, () => new Worker(SENDER, { eval: true }));
    const sent = new SharedArrayBuffer(4);
    const started = process.hrtime.bigint();
    await Promise.all(senders.map((sender) => new Promise((resolve, reject) => {
        const onError = (error) => reject(error);
        sender.once('error', onError);
        sender.once('message', () => {
            sender.off('error', onError);
            resolve();
        });
        sender.postMessage({ url, cookie, sent, total: BURST });
    })));
    return Number(process.hrtime.bigint() - started) / 1e6;
}

// BURST_ROUNDS bursts of each page, taking turns, and of the list page without the cookie:
// the median wall time of each (one burst alone swings with the workers' scheduling).
async function sessionBursts(generated, hand, cookie) {
    const times = { generated: [], hand: [], bare: [] };
    for (let round = 0; round < BURST_ROUNDS; ++round) {
        times.generated.push(await parallelSession(generated, cookie));
        times.hand.push(await parallelSession(hand, cookie));
        times.bare.push(await parallelSession(generated, ''));
    }
    return { generated: median(times.generated), hand: median(times.hand), bare: median(times.bare) };
}

function ratioLine(label, generated, hand) {
    console.log(`${label}: generated ${generated.toFixed(2)} ms, hand-written ${hand.toFixed(2)} ms, ` +
        verdict(label, generated / hand, LIMIT));
}

// php -S with four workers on the site, OPcache on unless VARNISTO_BENCH_OPCACHE=0.
async function serve(work, site, env = {}) {
    const opcache = process.env.VARNISTO_BENCH_OPCACHE !== '0';
    const server = await support.startPhp(work, site, { env: { PHP_CLI_SERVER_WORKERS: '4', ...env },
        ini: opcache ? OPCACHE_INI : [] });
    return { server, opcache };
}

// The site's config.php with "persistent" set; false when it has no such key (a runtime that
// keeps no PostgreSQL connection).
function setPersistent(site, on) {
    const file = path.join(site, 'config.php');
    const text = fs.readFileSync(file, 'utf8');
    if (!/'persistent' => (true|false)/.test(text)) return false;
    fs.writeFileSync(file, text.replace(/'persistent' => (true|false)/, `'persistent' => ${on}`));
    return true;
}

// The statements the server ran for one request, by MariaDB's global counter (the counter's
// own reads taken off). Run while nothing else uses the server.
async function mariaDbQueries(db, url, cookie) {
    const counter = () => Number(support.sql(db, "SHOW GLOBAL STATUS LIKE 'Queries'")[0].Value);
    const rounds = 5;
    const before = counter();
    for (let i = 0; i < rounds; ++i) await timed(url, cookie);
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
    let { server, opcache } = await serve(work, site, { VARNISTO_BENCH_COUNT: '1' });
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
        const handToken = /name="token" value="([0-9a-f]+)"/.exec((await timed(hand, cookie)).body);
        console.log(`${kind}: the hand-written page ${handToken ? 'shows' : 'does NOT show'} the session's form token`);
        const bursts = await sessionBursts(generated, hand, cookie);
        ratioLine(`${kind}, ${BURST} requests 4 at a time with one session (median wall time of ${BURST_ROUNDS})`,
            bursts.generated, bursts.hand);
        // The same bursts of the list page without the cookie show what the session's read costs.
        const [generatedBurst, bareBurst] = [bursts.generated, bursts.bare];
        console.log(`${kind}: the same burst without the session cookie: generated ${bareBurst.toFixed(2)} ms ` +
            `(the session's share ${((generatedBurst - bareBurst) / generatedBurst * 100).toFixed(0)} %)`);
        if (db.dialect === 'mysql') {
            // A statement with values takes a prepare, an execute and a close, one without a single
            // query: the searches that find 20 rows and one row compare like with like.
            const plain = await mariaDbQueries(db, generated);
            const full = await mariaDbQueries(db, generated + '?q=' + encodeURIComponent('Item'));
            const one = await mariaDbQueries(db, generated + '?q=' + encodeURIComponent('Item 1234'));
            const handQueries = await mariaDbQueries(db, hand);
            // Other clients of the server add to the counter: the figures are rounded.
            const r = (n) => Math.round(n);
            console.log(`${kind}: statements per request (the server's counter): list page ${r(plain)}, ` +
                `a search showing 20 rows ${r(full)}, of one row ${r(one)}, hand-written page ${r(handQueries)} ` +
                `(${r(full) === r(one) ? 'fixed' : 'NOT FIXED'} whatever the rows)`);
        }
        if (db.dialect === 'pgsql' && !setPersistent(site, true)) {
            console.log(`${kind}: config.php has no "persistent": no kept connections to time`);
        } else if (db.dialect === 'pgsql') {
            // Both pages again with the connection kept between requests.
            server.php.kill();
            fs.writeFileSync(path.join(site, 'handwritten.php'), handWritten(db, table, { persistent: true }));
            ({ server } = await serve(work, site, { VARNISTO_BENCH_COUNT: '1' }));
            const kept = server.url + list;
            const keptHand = server.url + 'handwritten.php';
            console.log(`${kind}, kept connections: statements the runtime ran: list page of 20 rows ` +
                `${(await timed(kept)).statements} (the reset of the kept connection and the search path among them)`);
            for (let i = 0; i < 20; ++i) { await timed(kept); await timed(keptHand); }
            const fresh = await freshClients(kept, keptHand);
            ratioLine(kind + ', kept connections, fresh clients (median of ' + FRESH + ')', fresh.generated, fresh.hand);
        }
    } finally {
        server.php.kill();
        if (db.dialect === 'mysql') support.sql(db, [`DROP TABLE IF EXISTS ${TABLE}`]);
        if (db.dialect === 'pgsql') support.sql(db, [`DROP SCHEMA IF EXISTS ${PG_SCHEMA} CASCADE`]);
    }
}

// ---- the secured variant: a logged-in user with dynamic user levels

const USERS = 'bench_users';
const PERMS = 'bench_perms';
const PROJECT_ID = 'bench';

// The user table (one user at level 1, password kept as it is) and the permission table
// granting level 1 List on the items; returns the objects' names as the generator sees them.
function fillSecurity(db) {
    const prefix = db.dialect === 'pgsql' ? PG_SCHEMA + '.' : '';
    support.sql(db, [`DROP TABLE IF EXISTS ${prefix}${USERS}`, `DROP TABLE IF EXISTS ${prefix}${PERMS}`,
        `CREATE TABLE ${prefix}${USERS} (id integer PRIMARY KEY, login varchar(40), pwd varchar(255), lvl integer)`,
        `CREATE TABLE ${prefix}${PERMS} (obj varchar(80), lvl_id integer, mask integer)`,
        `INSERT INTO ${prefix}${USERS} (id, login, pwd, lvl) VALUES (1, 'bench', 'bench-pw', 1)`]);
    return prefix;
}

// The model's generation script of the site with the security options added, run by the staged
// generator (the site tool writes the script, the generator builds the site from it).
function generateSecured(db, kind, work, site, source) {
    const scriptFile = path.join(work, 'secured-' + kind + '.json');
    support.generateSite(siteTool, baseFolder, site, [source, ['only', [TABLE, USERS, PERMS].join(',')],
        ['script', scriptFile]]);
    const script = JSON.parse(fs.readFileSync(scriptFile, 'utf8'));
    Object.assign(script.Project, { SecurityMode: 'Use Table', SecurityTable: USERS, LoginNameField: 'login',
        PasswordField: 'pwd', HashedPassword: false, CaseSensitivePassword: true, ProjectID: PROJECT_ID });
    Object.assign(script.Database, { UserLevelField: 'lvl', UserLevels: '0,"Default",0;1,"Readers",8',
        DynamicUserLevels: true, PermissionTable: PERMS, PermissionTableNameField: 'obj',
        PermissionUserLevelField: 'lvl_id', PermissionField: 'mask' });
    fs.writeFileSync(scriptFile, JSON.stringify(script));
    const run = spawnSync(process.execPath, [path.join(baseFolder, 'node', 'node_modules', 'varnisto', 'varnisto.js'),
        scriptFile], { encoding: 'utf8' });
    if (run.status !== 0) throw new Error('generation failed:\n' + run.stdout + run.stderr);
}

// The session cookie of the bench user after a login through the generated login page.
async function logIn(url) {
    const browser = new support.Browser(url);
    const form = await browser.request('login.php');
    const token = (/name="token" value="([0-9a-f]+)"/.exec(form.body) || [])[1] || '';
    await browser.request('login.php', { token, username: 'bench', password: 'bench-pw' });
    return browser.cookie;
}

async function benchSecured(kind, work) {
    const db = kind === 'SQLite' ? support.sqliteDatabase(path.join(work, 'bench.db')) : support.database(kind);
    if (!db) return;
    const table = fill(db);
    const prefix = fillSecurity(db);
    const site = path.join(work, 'secured-' + kind);
    const source = { SQLite: ['sqlite', db.file], MariaDB: ['mariadb', 'yes'], PostgreSQL: ['postgres', PG_SCHEMA] }[kind];
    generateSecured(db, kind, work, site, source);
    const { objects } = support.readSite(site);
    const securedObject = PROJECT_ID + objects[TABLE].security.name;
    support.sql(db, [`INSERT INTO ${prefix}${PERMS} (obj, lvl_id, mask) VALUES ('${securedObject}', 1, 8)`]);
    fs.writeFileSync(path.join(site, 'handwritten.php'), handWritten(db, table,
        { signedIn: { users: prefix + USERS, perms: prefix + PERMS, object: securedObject } }));
    const { server } = await serve(work, site, { VARNISTO_BENCH_COUNT: '1' });
    try {
        const generated = server.url + objects[TABLE].pages.list;
        const hand = server.url + 'handwritten.php';
        const cookie = await logIn(server.url);
        const first = await timed(generated, cookie);
        const rows = support.tableRows(first.body).length;
        console.log(`${kind}, logged in with dynamic levels: the list page shows ${rows} rows; statements the ` +
            `runtime ran ${first.statements} (the user with its rights, then the page)`);
        // The secured hand-written page shows the same rows to the user, not a refusal.
        const handRows = support.tableRows((await timed(hand, cookie)).body).length;
        console.log(`${kind}, logged in: the hand-written page shows ${handRows} rows`);
        if (handRows !== rows) throw new Error(`the hand-written page shows ${handRows} rows, the list page ${rows}`);
        if (db.dialect === 'mysql') {
            const plain = await mariaDbQueries(db, generated, cookie);
            const handQueries = await mariaDbQueries(db, hand, cookie);
            console.log(`${kind}, logged in: statements per request (the server's counter): list page ` +
                `${Math.round(plain)}, hand-written page ${Math.round(handQueries)}`);
        }
        for (let i = 0; i < 20; ++i) { await timed(generated, cookie); await timed(hand, cookie); }
        const signedIn = await freshClients(generated, hand, cookie);
        ratioLine(`${kind}, a logged-in user with dynamic levels (median of ${FRESH})`, signedIn.generated,
            signedIn.hand);
    } finally {
        server.php.kill();
        if (db.dialect === 'mysql') support.sql(db, [TABLE, USERS, PERMS].map((t) => `DROP TABLE IF EXISTS ${t}`));
        if (db.dialect === 'pgsql') support.sql(db, [`DROP SCHEMA IF EXISTS ${PG_SCHEMA} CASCADE`]);
    }
}

runForDatabases('listbench', kinds, async (kind, work) => {
    await benchOne(kind, work);
    await benchSecured(kind, work);
    // The senders' threads would keep the process from ending.
    for (const sender of senders ?? []) await sender.terminate();
    senders = null;
});
