'use strict';
// What the generator's script tests share: a run of the staged generator on a script made of
// objects, and the descriptions it wrote, read by PHP itself.

const fs = require('fs');
const os = require('os');
const path = require('path');
const net = require('net');
const { execFileSync, spawn, spawnSync } = require('child_process');

const field = (Name, AdoType, extra = {}) => ({ Name, FldVar: Name, AdoType, Supported: true, ShowOnList: true,
    ShowOnView: true, ShowOnAdd: true, ShowOnEdit: true, EditTag: 'TEXT', ...extra });

function table(TblName, extra = {}) {
    return { TblName, TblType: 'TABLE', TblVar: '', TblGen: true, TblView: true, TblAdd: true, TblEdit: true,
        TblDelete: true, PrimaryKey: 'id', Fields: [field('id', 3, { IsPrimaryKey: true }), field('name', 202)],
        ...extra };
}

// A generator of the build folder working in a temporary folder of its own.
function generatorIn(build, label) {
    const generatorFile = path.join(build, 'node', 'node_modules', 'varnisto', 'varnisto.js');
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-' + label + '-'));
    process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));
    let runs = 0;
    // Runs a script of these objects (extra: more keys of the script) into out, a new folder by
    // default; an earlier run's folder may be given to generate over it.
    function generate(objects, extra = {}, out = path.join(work, 'run' + (runs + 1), 'site')) {
        const name = 'run' + ++runs;
        const script = {
            FormatVersion: 1, GenAll: false, TemplateFile: path.join(build, 'tpl20210.zip'),
            TemplateCacheFolder: path.join(work, 'cache'), ProjectFolder: out, Project: { ProjectName: label },
            Database: { DbType: 'SQLITE', DbPhyPath: path.join(work, 'data.db') }, OtherFiles: [], Objects: objects,
            ...extra,
        };
        const scriptFile = path.join(work, name + '.json');
        fs.writeFileSync(scriptFile, JSON.stringify(script));
        const run = spawnSync(process.execPath, [generatorFile, scriptFile], { encoding: 'utf8' });
        return { out, lines: run.stdout.split('\n').filter((l) => l), status: run.status };
    }
    return { work, generate };
}

// A description as the runtime reads it (meta/<name>.php).
function description(out, name) {
    const file = path.join(out, 'meta', name + '.php');
    return JSON.parse(execFileSync('php', ['-r', `define('VARNISTO_RUNTIME', true);
        echo json_encode(require ${JSON.stringify(file)});`], { encoding: 'utf8' }));
}

// Every object's description name by the description's file name (less ".php"), in one run of PHP.
function descriptionNames(out) {
    const folder = path.join(out, 'meta');
    return JSON.parse(execFileSync('php', ['-r', `define('VARNISTO_RUNTIME', true); $names = [];
        foreach (glob(${JSON.stringify(folder)} . '/*.php') as $file) {
            $names[basename($file, '.php')] = (require $file)['name'] ?? null;
        }
        echo json_encode($names);`], { encoding: 'utf8' }));
}

// Runs these statements on a database through PHP's PDO.
function runSql(dsn, user, password, statements) {
    execFileSync('php', ['-r', `$db = new PDO(${JSON.stringify(dsn)}, ${JSON.stringify(user)},
        ${JSON.stringify(password)}, [PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION]);
        foreach (json_decode(${JSON.stringify(JSON.stringify(statements))}) as $sql) { $db->exec($sql); }`]);
}

// A SQLite database made by PHP from these statements.
function sqliteDatabase(file, statements) {
    runSql('sqlite:' + file, null, null, statements);
}

// The databases a generated site can be tested on: SQLite in this file always, the PostgreSQL
// and MariaDB servers of the environment (VARNISTO_PG_*, VARNISTO_MARIADB_*) when they are set.
// Each: its name, the script's "Database", and run(statements) on it.
function databases(sqliteFile) {
    const list = [{ name: 'SQLite', database: { DbType: 'SQLITE', DbPhyPath: sqliteFile },
        run: (statements) => sqliteDatabase(sqliteFile, statements) }];
    for (const [name, prefix, type, dsn] of [['PostgreSQL', 'VARNISTO_PG_', 'POSTGRESQL', 'pgsql'],
        ['MariaDB', 'VARNISTO_MARIADB_', 'MYSQL', 'mysql']]) {
        const env = (key) => process.env[prefix + key] || '';
        if (env('HOST') === '') continue;
        list.push({ name, database: { DbType: type, DbHost: env('HOST'), DbPort: env('PORT'), DbName: env('DATABASE'),
            DbUID: env('USER'), DbPWD: env('PASSWORD') },
            run: (statements) => runSql(dsn + ':host=' + env('HOST') + ';port=' + env('PORT') + ';dbname=' +
                env('DATABASE'), env('USER'), env('PASSWORD'), statements) });
    }
    return list;
}

function freePort() {
    return new Promise((resolve) => {
        const server = net.createServer().listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
    });
}

// The generated site under PHP's built-in server with its router; stop() ends the server.
async function serve(out) {
    const port = await freePort();
    const server = spawn('php', ['-S', '127.0.0.1:' + port, 'router.php'], { cwd: out, stdio: 'ignore' });
    const base = 'http://127.0.0.1:' + port + '/';
    for (let i = 0; i < 100; i++) {
        try {
            await fetch(base + 'router.php');
            break;
        } catch (e) {
            await new Promise((resolve) => setTimeout(resolve, 50));
        }
    }
    return { base, stop: () => server.kill() };
}

const warnings = (run) => run.lines.filter((l) => l.startsWith('Warning: '));

module.exports = { field, table, generatorIn, description, descriptionNames, sqliteDatabase, databases, serve,
    warnings };
