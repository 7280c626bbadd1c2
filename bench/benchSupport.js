'use strict';
// What the page benchmarks share: one timed request, the median of the times, the verdict of a
// figure against its limit, and the run over the databases asked for in a scratch folder, which
// ends with 1 when a figure was over its limit.

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const support = require('../tests/e2e/e2eSupport');

// One request, redirects not followed, with the session cookie when given: its time in ms, its
// body and the runtime's statement count header. A status other than 200 throws. Sent by node's
// own HTTP client on a connection of its own: fetch() spends about a millisecond of its own on
// each request and a quarter more on 15 KB of body (read as a stream), which would be timed as
// the page's.
function timed(url, cookie) {
    return new Promise((resolve, reject) => {
        const started = process.hrtime.bigint();
        const request = http.get(url, { agent: false, headers: cookie ? { cookie } : {} }, (response) => {
            const chunks = [];
            response.on('data', (chunk) => chunks.push(chunk));
            response.on('error', reject);
            response.on('end', () => {
                const ms = Number(process.hrtime.bigint() - started) / 1e6;
                const body = Buffer.concat(chunks).toString('utf8');
                if (response.statusCode !== 200) {
                    reject(new Error(url + ' answered ' + response.statusCode + ': ' + body.slice(0, 300)));
                    return;
                }
                resolve({ ms, body, statements: response.headers['x-varnisto-statements'] ?? null });
            });
        });
        request.on('error', reject);
    });
}

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

// The median time of `rounds` requests of `url` after three that warm the caches.
async function medianOf(url, rounds) {
    for (let i = 0; i < 3; ++i) await timed(url);
    const times = [];
    for (let i = 0; i < rounds; ++i) times.push((await timed(url)).ms);
    return median(times);
}

// The median times of the pages, requested in turn round after round (after three rounds that
// warm the caches), so that each ratio compares pages timed under the same load of the machine.
async function interleavedMedians(url, pages, rounds) {
    const times = pages.map(() => []);
    for (let round = -3; round < rounds; ++round) {
        for (const [i, page] of pages.entries()) {
            const { ms } = await timed(url + page);
            if (round >= 0) times[i].push(ms);
        }
    }
    return times.map(median);
}

// OPcache as on a PHP host, whose scripts are older than the two seconds OPcache otherwise leaves
// a script uncached after it was written: a bench serves a site it has just generated, and each of
// its requests would compile every runtime file again until then.
const OPCACHE_INI = ['opcache.enable_cli=1', 'opcache.validate_timestamps=0', 'opcache.file_update_protection=0'];

// A text as a PHP single-quoted literal.
function phpQuoted(text) {
    return "'" + text.replace(/\\/g, '\\\\').replace(/'/g, "\\'") + "'";
}

// The generation script's Database of a benchmark database (PostgreSQL in `pgSchema`).
function databaseOf(db, kind, pgSchema) {
    if (kind === 'SQLite') return { DbType: 'SQLITE', DbPhyPath: db.file };
    const env = process.env;
    const server = kind === 'PostgreSQL'
        ? { DbType: 'PostgreSQL', DbHost: env.VARNISTO_PG_HOST, DbPort: env.VARNISTO_PG_PORT,
            DbName: env.VARNISTO_PG_DATABASE, DbSchema: pgSchema }
        : { DbType: 'MySQL', DbHost: env.VARNISTO_MARIADB_HOST, DbPort: env.VARNISTO_MARIADB_PORT,
            DbName: env.VARNISTO_MARIADB_DATABASE };
    return { ...server, DbUID: db.user, DbPWD: db.password };
}

// The staged generator of the build folder on a script of `objects` into `site`; throws with its
// output when it fails.
function generateSite(buildFolder, work, site, db, kind, objects, pgSchema) {
    const script = { FormatVersion: 1, GenAll: true, TemplateFile: path.join(buildFolder, 'tpl20210.zip'),
        TemplateCacheFolder: path.join(work, 'cache'), ProjectFolder: site, Project: { ProjectName: 'Bench' },
        Database: databaseOf(db, kind, pgSchema), OtherFiles: [], Objects: objects };
    const scriptFile = path.join(work, 'script-' + kind + '.json');
    fs.writeFileSync(scriptFile, JSON.stringify(script));
    const run = spawnSync(process.execPath, [path.join(buildFolder, 'node', 'node_modules', 'varnisto', 'varnisto.js'),
        scriptFile], { encoding: 'utf8' });
    if (run.status !== 0) throw new Error('generation failed:\n' + run.stdout + run.stderr);
}

// The figures over their limit so far, by label.
const overLimit = [];

// "ratio r (limit l: within)" of a figure against its limit; one over it is remembered, and the
// run ends with 1 (runForDatabases).
function verdict(label, ratio, limit) {
    const within = ratio <= limit;
    if (!within) overLimit.push(label);
    return `ratio ${ratio.toFixed(2)} (limit ${limit}: ${within ? 'within' : 'OVER'})`;
}

// Runs `benchOne(kind, work)` for each database kind asked for (all three when none) in one
// scratch folder, removed afterwards. An error ends the process with 1, and so does a figure
// over its limit, after every database has run.
function runForDatabases(name, kinds, benchOne) {
    const main = async () => {
        const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-' + name + '-'));
        try {
            for (const kind of kinds.length ? kinds : ['SQLite', 'MariaDB', 'PostgreSQL']) await benchOne(kind, work);
        } finally {
            fs.rmSync(work, { recursive: true, force: true });
        }
        if (overLimit.length) {
            console.log(`over the limit: ${overLimit.join('; ')}`);
            process.exit(1);
        }
    };
    main().catch((e) => { console.log(e.stack || e); process.exit(1); });
}

// Makes the bench's table afresh (in its own schema on PostgreSQL) with an integer key "id" and
// `columns` (SQL column definitions), fills it with `rows` rows of `rowValues(i)` (the values
// after the id, as SQL text) in batches, then runs `after` (statements naming `{table}`).
// Returns the table's name as the queries name it.
function fillTable(db, { schema, table, columns, rows, rowValues, after = [] }) {
    const id = { sqlite: 'INTEGER PRIMARY KEY', pgsql: 'integer PRIMARY KEY', mysql: 'int PRIMARY KEY' }[db.dialect];
    const qualified = db.dialect === 'pgsql' ? schema + '.' + table : table;
    const statements = db.dialect === 'pgsql'
        ? [`DROP SCHEMA IF EXISTS ${schema} CASCADE`, `CREATE SCHEMA ${schema}`] : [`DROP TABLE IF EXISTS ${table}`];
    statements.push(`CREATE TABLE ${qualified} (id ${id}, ${columns.join(', ')})`);
    const names = ['id', ...columns.map((column) => column.split(' ')[0])].join(', ');
    for (let start = 1; start <= rows; start += 2000) {
        const values = [];
        for (let i = start; i < start + 2000 && i <= rows; ++i) values.push(`(${i}, ${rowValues(i)})`);
        statements.push(`INSERT INTO ${qualified} (${names}) VALUES ${values.join(', ')}`);
    }
    for (const statement of after) statements.push(statement.replaceAll('{table}', qualified));
    support.sql(db, statements);
    settle(db, qualified);
    return qualified;
}

// A PostgreSQL table filled just now, vacuumed and analysed as autovacuum leaves it within its
// minute: the pages are timed on the table as it stands in use, not before, during or after
// autovacuum's run by chance (a count of 10,000 rows just filled takes 740-795 us, vacuumed
// 667-696 us).
function settle(db, qualified) {
    if (db.dialect === 'pgsql') support.sql(db, [`VACUUM ANALYZE ${qualified}`]);
}

// One database's run of a page bench: opens the database of `kind` (a kind without settings is
// skipped), fills its table (`fill(db)` returns the table's name as queries name it), generates
// the site (`generate(site, db)`), writes the hand-written page (`handWritten(db, table)`), serves
// the site with php -S (OPcache on unless VARNISTO_BENCH_OPCACHE=0) and runs
// `measure(server, opcache)`; drops the bench's table (or its PostgreSQL schema) at the end.
async function benchServedSite(kind, work, { fill, generate, handWritten, table, pgSchema }, measure) {
    const db = kind === 'SQLite' ? support.sqliteDatabase(path.join(work, 'bench.db')) : support.database(kind);
    if (!db) {
        console.log(kind + ': not configured, skipped');
        return;
    }
    const filled = fill(db);
    const site = path.join(work, 'site-' + kind);
    generate(site, db);
    fs.writeFileSync(path.join(site, 'handwritten.php'), handWritten(db, filled));
    const opcache = process.env.VARNISTO_BENCH_OPCACHE !== '0';
    const server = await support.startPhp(work, site, { env: { VARNISTO_BENCH_COUNT: '1' },
        ini: opcache ? OPCACHE_INI : [] });
    try {
        await measure(server, opcache);
    } finally {
        server.php.kill();
        if (db.dialect === 'mysql') support.sql(db, [`DROP TABLE IF EXISTS ${table}`]);
        if (db.dialect === 'pgsql') support.sql(db, [`DROP SCHEMA IF EXISTS ${pgSchema} CASCADE`]);
    }
}

module.exports = { OPCACHE_INI, timed, median, medianOf, interleavedMedians, phpQuoted, databaseOf, generateSite, verdict,
    runForDatabases, fillTable, benchServedSite };
