'use strict';
// What the end-to-end scripts share: named checks that report and count their failures, the
// program's own generation road (varnisto_e2e_site), the generated descriptions read back
// through PHP, SQL on the three databases through PDO, a PHP built-in server on a free loopback
// port and a small browser that keeps the session cookie and reads forms.

const assert = require('assert');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const { spawn, spawnSync } = require('child_process');

let failures = 0;
async function check(name, body) {
    try {
        await body();
        console.log('ok   ' + name);
    } catch (e) {
        failures++;
        console.log('FAIL ' + name + '\n     ' + String(e && e.stack || e).split('\n').slice(0, 6).join('\n     '));
    }
}

function failureCount() {
    return failures;
}

// The groups of a script's checks, by name: VARNISTO_E2E_PART chooses one of `names` (ctest runs
// each group as a test of its own, generating only the site its checks read); unset, every group
// runs. Returns whether the named group runs.
function scriptParts(names) {
    const chosen = process.env.VARNISTO_E2E_PART;
    if (chosen && !names.includes(chosen))
        throw new Error('no part ' + chosen + ' (' + names.join(', ') + ')');
    return (name) => {
        assert.ok(names.includes(name), 'no part ' + name + ' (' + names.join(', ') + ')');
        return !chosen || chosen === name;
    };
}

// A site that several tests read, generated once per ctest run: with the part "setup" (a ctest
// fixture) `make(folder)` makes it in a new folder of VARNISTO_E2E_SITES, which <name>.json then
// names, and the script ends; every other part works on a copy of its own in `work`, so that parts
// that write run side by side. Run by hand (VARNISTO_E2E_SITES unset) it is made in `work`. `make`
// generates into the folder, with the site's SQLite database inside it, and returns what the
// checks need of it (JSON; paths below the folder are moved with the copy, as they are in the
// site's PHP files). A site is never changed once named, so that runs side by side in one build
// tree read whole sites.
function sharedSite(work, name, make) {
    const sites = process.env.VARNISTO_E2E_SITES;
    if (!sites) {
        const folder = path.join(work, name);
        fs.mkdirSync(folder);
        return make(folder);
    }
    const pointer = path.join(sites, name + '.json');
    if (process.env.VARNISTO_E2E_PART === 'setup') {
        const made = path.join(sites, name + '-' + process.pid + '-' + Date.now());
        fs.mkdirSync(made, { recursive: true });
        fs.writeFileSync(path.join(made, 'shared-site.json'), JSON.stringify(make(made)));
        fs.writeFileSync(pointer + '.' + process.pid, JSON.stringify({ folder: made }));
        fs.renameSync(pointer + '.' + process.pid, pointer);
        removeEarlierSites(sites, name, made);
        console.log('the shared site is made in ' + made);
        process.exit(0);
    }
    if (!fs.existsSync(pointer)) throw new Error('no shared site ' + pointer + ': its setup test did not pass');
    const shared = JSON.parse(fs.readFileSync(pointer, 'utf8')).folder;
    const copy = path.join(work, name);
    fs.cpSync(shared, copy, { recursive: true });
    const moved = (text) => text.split(shared).join(copy);
    for (const entry of fs.readdirSync(copy, { recursive: true })) {
        const file = path.join(copy, entry);
        if (!entry.endsWith('.php') || !fs.statSync(file).isFile()) continue;
        const text = fs.readFileSync(file, 'utf8');
        if (text.includes(shared)) fs.writeFileSync(file, moved(text));
    }
    return JSON.parse(moved(fs.readFileSync(path.join(shared, 'shared-site.json'), 'utf8')));
}

// Removes the earlier sites of that name but the newest; one made in the last ten minutes may
// still be copied by a run that read its name before.
function removeEarlierSites(sites, name, newest) {
    for (const entry of fs.readdirSync(sites)) {
        const folder = path.join(sites, entry);
        if (!entry.startsWith(name + '-') || folder === newest) continue;
        if (Date.now() - fs.statSync(folder).mtimeMs > 10 * 60 * 1000) fs.rmSync(folder, { recursive: true, force: true });
    }
}

// The shipped demo project generated as it is, the shared site of the fixture e2e.DemoSite:
// { site, dbFile } of this script's copy.
function demoSite(work, baseFolder, demoFolder, siteTool) {
    return sharedSite(work, 'demo', (folder) => {
        const { project } = copyDemo(folder, demoFolder);
        const site = path.join(folder, 'site');
        generateSite(siteTool, baseFolder, site, [['project', project]]);
        return { site, dbFile: path.join(folder, 'demo', 'demo.db') };
    });
}

// Ends the script: 0 when every check passed.
function finish(work) {
    if (work && failures === 0) fs.rmSync(work, { recursive: true, force: true });
    console.log(failures === 0 ? 'all checks passed' : failures + ' check(s) failed' + (work ? ' (files kept in ' + work + ')' : ''));
    process.exit(failures === 0 ? 0 : 1);
}

function freePort() {
    return new Promise((resolve) => {
        const server = net.createServer().listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
    });
}

// ---- generation through the program

// Runs varnisto_e2e_site with the given options; throws with its output when the run fails.
function generateSite(tool, base, out, options) {
    const args = ['--base', base, '--out', out];
    for (const [name, value] of options) args.push('--' + name, value);
    const run = spawnSync(tool, args, { encoding: 'utf8', env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' } });
    if (run.status !== 0) throw new Error('generation failed (' + run.status + '):\n' + run.stdout + run.stderr);
    return run.stdout + run.stderr;
}

// Compiles the PHP files as php -l does, all in one PHP process (lint.php); throws naming the
// first that does not compile.
function lintPhp(files) {
    const run = spawnSync('php', ['-d', 'opcache.enable=1', '-d', 'opcache.enable_cli=1', '-d', 'display_errors=stderr',
        path.join(__dirname, 'lint.php'), ...files], { encoding: 'utf8' });
    if (run.status !== 0 || run.stdout !== '' || run.stderr !== '')
        throw new Error('not every PHP file compiles (' + run.status + '):\n' + run.stdout + run.stderr);
}

// A description file (meta/*.php, config.php) as PHP returns it.
function phpArray(file) {
    const code = 'define("VARNISTO_RUNTIME", true); echo json_encode(require $argv[1]);';
    const run = spawnSync('php', ['-r', code, file], { encoding: 'utf8' });
    if (run.status !== 0) throw new Error('cannot read ' + file + ': ' + run.stdout + run.stderr);
    return JSON.parse(run.stdout);
}

// The application and object descriptions of a generated site: { app, objects: {name: meta} }.
function readSite(site) {
    const app = phpArray(path.join(site, 'meta', 'app.php'));
    const objects = {};
    for (const file of fs.readdirSync(path.join(site, 'meta'))) {
        if (file === 'app.php' || !file.endsWith('.php')) continue;
        const meta = phpArray(path.join(site, 'meta', file));
        meta.file = file;
        objects[meta.name] = meta;
    }
    return { app, objects };
}

// The param (input and URL name) of a field of a description.
function param(meta, field) {
    const found = meta.fields.find((f) => f.name === field);
    assert.ok(found, 'no field ' + field + ' in ' + meta.name);
    return found.param;
}

// ---- databases

// The connection of each database of the tests; null when its server is not configured.
function database(kind) {
    const env = process.env;
    if (kind === 'PostgreSQL') {
        if (!env.VARNISTO_PG_HOST) return null;
        return { kind, dialect: 'pgsql', user: env.VARNISTO_PG_USER, password: env.VARNISTO_PG_PASSWORD,
            dsn: `pgsql:host=${env.VARNISTO_PG_HOST};port=${env.VARNISTO_PG_PORT};dbname=${env.VARNISTO_PG_DATABASE}` };
    }
    if (kind === 'MariaDB') {
        if (!env.VARNISTO_MARIADB_HOST) return null;
        return { kind, dialect: 'mysql', user: env.VARNISTO_MARIADB_USER, password: env.VARNISTO_MARIADB_PASSWORD,
            dsn: `mysql:host=${env.VARNISTO_MARIADB_HOST};port=${env.VARNISTO_MARIADB_PORT};` +
                `dbname=${env.VARNISTO_MARIADB_DATABASE};charset=utf8mb4` };
    }
    throw new Error('unknown database ' + kind);
}

// The server database of `kind`; where its server is not configured the script ends as skipped
// (77), or fails when VARNISTO_REQUIRE_SERVERS=1 asks for every server.
function serverDatabase(kind) {
    const db = database(kind);
    if (db) return db;
    if (process.env.VARNISTO_REQUIRE_SERVERS === '1') throw new Error(kind + ' is not configured');
    console.log('skipped: ' + kind + ' is not configured (source the servers\' environment)');
    process.exit(77);
}

function sqliteDatabase(file) {
    return { kind: 'SQLite', dialect: 'sqlite', dsn: 'sqlite:' + file, user: null, password: null, file };
}

// Runs the statements on the database; the rows of the last one.
function sql(db, statements) {
    const list = Array.isArray(statements) ? statements : [statements];
    const run = spawnSync('php', [path.join(__dirname, 'sql.php')], { encoding: 'utf8',
        input: JSON.stringify({ dsn: db.dsn, user: db.user, password: db.password, statements: list }) });
    if (run.status !== 0) throw new Error('SQL failed: ' + list.join('; ').slice(0, 300) + '\n' + run.stdout + run.stderr);
    return JSON.parse(run.stdout || '[]');
}

// A site generated from one table `items` of the test's own: beside a copy of the demo on SQLite,
// in `pgSchema` on PostgreSQL, named with `prefix` on MariaDB. `statements(dialect, table)` make
// it; `sets(object)` are the program's settings for it. Returns { db, site, table, object }.
function generateTableSite({ kind, work, demoFolder, baseFolder, siteTool, pgSchema, prefix, statements, sets }) {
    const site = path.join(work, 'site');
    if (kind === 'SQLite') {
        const file = path.join(work, 'demo.db');
        fs.copyFileSync(path.join(demoFolder, 'demo.db'), file);
        const db = sqliteDatabase(file);
        const table = prefix + 'items';
        sql(db, statements('sqlite', table));
        generateSite(siteTool, baseFolder, site, [['sqlite', file], ['only', table], ...sets(table)]);
        return { db, site, table, object: table };
    }
    const db = serverDatabase(kind);
    if (db.dialect === 'pgsql') {
        sql(db, [`DROP SCHEMA IF EXISTS ${pgSchema} CASCADE`, `CREATE SCHEMA ${pgSchema}`,
            ...statements('pgsql', pgSchema + '.items')]);
        generateSite(siteTool, baseFolder, site, [['postgres', pgSchema], ...sets('items')]);
        return { db, site, table: pgSchema + '.items', object: 'items' };
    }
    const table = prefix + 'items';
    sql(db, [`DROP TABLE IF EXISTS ${table}`, ...statements('mysql', table)]);
    generateSite(siteTool, baseFolder, site, [['mariadb', 'yes'], ['only', table], ...sets(table)]);
    return { db, site, table, object: table };
}

// A copy of the demo project and its database in `work`/demo: { folder, project }.
function copyDemo(work, demoFolder) {
    const folder = path.join(work, 'demo');
    fs.mkdirSync(folder);
    for (const file of ['demo.qrx', 'demo.db']) fs.copyFileSync(path.join(demoFolder, file), path.join(folder, file));
    return { folder, project: path.join(folder, 'demo.qrx') };
}

// ---- mail

// The SMTP sink of the mailer's tests (python3-aiosmtpd) on `port`, writing each mail as a JSON
// line to `out`; resolves once it listens.
function startSmtpSink(port, out) {
    const python = fs.existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';
    const sink = spawn(python, [path.join(__dirname, '..', 'settings', 'mail', 'smtp_sink.py'), '--port', String(port),
        '--out', out], { stdio: ['ignore', 'pipe', 'inherit'] });
    return new Promise((resolve, reject) => {
        sink.stdout.once('data', (data) => String(data).startsWith('READY') ? resolve(sink) : reject(data));
        sink.once('exit', (code) => reject(new Error('the SMTP sink ended: ' + code)));
    });
}

// The mails the sink has written to `out` so far.
function receivedMails(out) {
    if (!fs.existsSync(out)) return [];
    return fs.readFileSync(out, 'utf8').trim().split('\n').filter(Boolean).map((l) => JSON.parse(l));
}

// ---- the web server and the browser

// The processes whose parent is PID (from /proc; none where there is no /proc).
function childProcesses(pid) {
    let entries = [];
    try {
        entries = fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name));
    } catch (e) {
        return [];
    }
    const children = [];
    for (const entry of entries) {
        try {
            const stat = fs.readFileSync('/proc/' + entry + '/stat', 'utf8');
            // "pid (name) state ppid ...": the name may hold spaces and parentheses.
            const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
            if (ppid === pid) children.push(Number(entry));
        } catch (e) {
            // ended meanwhile
        }
    }
    return children;
}

// The servers still running; ended when the script exits.
const servers = new Set();
process.on('exit', () => {
    for (const php of [...servers]) php.kill();
});

// Serves the folder ROOT with php -S, its sessions in a new folder below WORK, through the
// site's own router when it has one (a generated site), as its owner runs it. Extra -d settings
// and environment variables may be given.
async function startPhp(work, root, { ini = [], env = {} } = {}) {
    const port = await freePort();
    const sessions = fs.mkdtempSync(path.join(work, 'sessions-'));
    const args = ['-d', 'session.save_path=' + sessions, '-d', 'display_errors=0', '-d', 'log_errors=1',
        '-d', 'error_log=' + path.join(work, 'php-errors.log')];
    for (const setting of ini) args.push('-d', setting);
    const router = path.join(root, 'router.php');
    args.push('-S', '127.0.0.1:' + port, '-t', root);
    if (fs.existsSync(router)) args.push(router);
    const php = spawn('php', args,
        { stdio: 'ignore', env: { ...process.env, ...env } });
    // With PHP_CLI_SERVER_WORKERS the server forks workers, which a signal to the server alone
    // leaves running: kill() ends its children first.
    const killServer = php.kill.bind(php);
    php.kill = (signal = 'SIGTERM') => {
        servers.delete(php);
        for (const child of childProcesses(php.pid)) {
            try {
                process.kill(child, signal);
            } catch (e) {
                // ended meanwhile
            }
        }
        return killServer(signal);
    };
    servers.add(php);
    const url = 'http://127.0.0.1:' + port + '/';
    for (let i = 0; i < 100; ++i) {
        try {
            await fetch(url + 'favicon.ico');
            return { php, url, sessions };
        } catch (e) {
            await new Promise((r) => setTimeout(r, 50));
        }
    }
    php.kill();
    throw new Error('php -S did not start');
}

function decodeEntities(text) {
    return text.replace(/&(#x[0-9a-f]+|#[0-9]+|quot|amp|lt|gt|apos);/gi, (all, name) => {
        const n = name.toLowerCase();
        if (n.startsWith('#x')) return String.fromCodePoint(parseInt(n.slice(2), 16));
        if (n.startsWith('#')) return String.fromCodePoint(parseInt(n.slice(1), 10));
        return { quot: '"', amp: '&', lt: '<', gt: '>', apos: "'" }[n];
    });
}

function attributes(tag) {
    const result = {};
    for (const m of tag.matchAll(/([a-zA-Z_:][-\w:.]*)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))?/g)) {
        if (m.index === 0) continue; // the tag name
        result[m[1].toLowerCase()] = decodeEntities(m[2] ?? m[3] ?? m[4] ?? '');
    }
    return result;
}

// The POST forms of a page: [{ action, fields: {name: value}, html }], hidden and filled
// inputs, text areas and ticked check boxes as a browser would send them.
function postForms(body) {
    const forms = [];
    for (const m of body.matchAll(/<form\b([^>]*)>([\s\S]*?)<\/form>/gi)) {
        const attrs = attributes('<form' + m[1] + '>');
        if ((attrs.method || 'get').toLowerCase() !== 'post') continue;
        const fields = {};
        for (const input of m[2].matchAll(/<input\b[^>]*>/gi)) {
            const a = attributes(input[0]);
            if (!a.name || a.disabled !== undefined) continue;
            const type = (a.type || 'text').toLowerCase();
            if (['submit', 'button', 'reset', 'file', 'image'].includes(type)) continue;
            if ((type === 'checkbox' || type === 'radio') && a.checked === undefined) continue;
            fields[a.name] = a.value ?? (type === 'checkbox' ? 'on' : '');
        }
        for (const area of m[2].matchAll(/<textarea\b([^>]*)>([\s\S]*?)<\/textarea>/gi)) {
            const a = attributes('<textarea' + area[1] + '>');
            if (a.name) fields[a.name] = decodeEntities(area[2]);
        }
        for (const select of m[2].matchAll(/<select\b([^>]*)>([\s\S]*?)<\/select>/gi)) {
            const a = attributes('<select' + select[1] + '>');
            const chosen = select[2].match(/<option\b[^>]*\bselected\b[^>]*>/i) || select[2].match(/<option\b[^>]*>/i);
            if (a.name && chosen) fields[a.name] = attributes(chosen[0]).value ?? '';
        }
        forms.push({ action: attrs.action ?? '', fields, html: m[0] });
    }
    return forms;
}

class Browser {
    constructor(base) { this.base = base; this.cookies = new Map(); }
    get cookie() { return [...this.cookies].map(([k, v]) => k + '=' + v).join('; '); }
    async request(page, form, { method } = {}) {
        const options = { redirect: 'manual', headers: {} };
        if (this.cookies.size) options.headers.cookie = this.cookie;
        if (form) {
            options.method = 'POST';
            options.body = new URLSearchParams(form);
            options.headers['content-type'] = 'application/x-www-form-urlencoded';
        }
        if (method) options.method = method;
        const response = await fetch(new URL(page, this.base), options);
        for (const line of response.headers.getSetCookie()) {
            const [pair] = line.split(';');
            const at = pair.indexOf('=');
            this.cookies.set(pair.slice(0, at).trim(), pair.slice(at + 1).trim());
        }
        return { status: response.status, body: await response.text(), location: response.headers.get('location'),
            headers: response.headers, setCookies: response.headers.getSetCookie() };
    }
    // The session token of the first POST form of a page.
    async token(page) {
        const { body } = await this.request(page);
        const match = body.match(/name="token"\s+value="([^"]+)"/) || body.match(/value="([^"]+)"\s+name="token"/);
        assert.ok(match, 'no form token on ' + page + '\n' + body.slice(0, 500));
        return match[1];
    }
}

// The rows of the first table body of a page, as lists of cell texts (tags taken out).
function tableRows(body) {
    const tbody = body.match(/<tbody\b[^>]*>([\s\S]*?)<\/tbody>/i);
    if (!tbody) return [];
    return [...tbody[1].matchAll(/<tr\b[^>]*>([\s\S]*?)<\/tr>/gi)].map((row) =>
        [...row[1].matchAll(/<td\b[^>]*>([\s\S]*?)<\/td>/gi)].map((cell) =>
            decodeEntities(cell[1].replace(/<[^>]*>/g, '')).replace(/\s+/g, ' ').trim()));
}

// ---- the opening of a field test on a table of its own
// The key column that numbers itself, in a dialect of generateTableSite.
function autoIdColumn(dialect) {
    return dialect === 'pgsql' ? 'SERIAL PRIMARY KEY' : dialect === 'mysql'
        ? 'INTEGER AUTO_INCREMENT PRIMARY KEY' : 'INTEGER PRIMARY KEY';
}

// The program's settings of the object's fields: `fill(set, list)` calls set(field, key, value)
// for each (and may push other options onto list).
function fieldSettings(object, fill) {
    const list = [];
    fill((field, key, value) => list.push(['set', `${object}.${field}.${key}=${value}`]), list);
    return list;
}

// The command line of a test on a table of its own (<SQLite|PostgreSQL|MariaDB> <base folder>
// <demo folder> <varnisto_e2e_site>) and a work folder; `name` names the folder, the PostgreSQL
// schema and the MariaDB prefix. The options of generatedTableSite, and of dropTableSite.
function tableTestRun(name) {
    const [kind, baseFolder, demoFolder, siteTool] = process.argv.slice(2);
    const work = fs.mkdtempSync(path.join(os.tmpdir(), `varnisto-${name}-e2e-`));
    return { kind, baseFolder, demoFolder, siteTool, work, pgSchema: `${name}_e2e`, prefix: `${name}_e2e_` };
}

// Removes what generateTableSite made on a server; the SQLite copy lives in the work folder.
function dropTableSite(run, { db, table }) {
    if (run.kind === 'PostgreSQL') sql(db, [`DROP SCHEMA IF EXISTS ${run.pgSchema} CASCADE`]);
    else if (run.kind === 'MariaDB') sql(db, [`DROP TABLE IF EXISTS ${table}`]);
}

// generateTableSite as the test's first check; null when it failed (the check says why).
async function generatedTableSite(options) {
    let fixture = null;
    await check('the settings generate through the program', () => {
        fixture = generateTableSite(options);
    });
    return fixture;
}

// A multipart post with the browser's cookies: `fields` by name (a list posts each value),
// `files` by name as { content, fileName, type }.
async function postMultipart(browser, page, fields, files) {
    const form = new FormData();
    for (const [name, value] of Object.entries(fields))
        for (const v of Array.isArray(value) ? value : [value]) form.append(name, v);
    for (const [name, { content, fileName, type }] of Object.entries(files))
        form.append(name, new Blob([content], { type }), fileName);
    const response = await fetch(new URL(page, browser.base), { method: 'POST', body: form, redirect: 'manual',
        headers: { cookie: browser.cookie } });
    return { status: response.status, body: await response.text(), location: response.headers.get('location') };
}

module.exports = { check, failureCount, scriptParts, sharedSite, demoSite, finish, freePort, generateSite, lintPhp, phpArray, readSite, param, database,
    serverDatabase, sqliteDatabase, sql, generateTableSite, copyDemo, startSmtpSink, receivedMails, startPhp, Browser, postForms, tableRows, decodeEntities, attributes,
    autoIdColumn, fieldSettings, tableTestRun, dropTableSite, generatedTableSite, postMultipart };
