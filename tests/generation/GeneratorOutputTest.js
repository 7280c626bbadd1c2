'use strict';
// The staged generator on small generation scripts: its PHP-literal writer read back by PHP, the
// files and modes it writes, and the checks that stop a run before any file is written.
//
//   node GeneratorOutputTest.js <build folder>

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const test = require('node:test');
const { execFileSync, spawnSync } = require('child_process');

const build = path.resolve(process.argv[2] || '.');
const generatorFile = path.join(build, 'node', 'node_modules', 'varnisto', 'varnisto.js');
const templateFile = path.join(build, 'tpl20210.zip');
const generator = require(generatorFile);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-generator-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

function php(code) {
    return execFileSync('php', ['-r', code], { encoding: 'utf8' });
}

function field(name, adoType, extra = {}) {
    return { Name: name, FldVar: name, AdoType: adoType, Supported: true, ShowOnList: true, ShowOnView: true,
        ShowOnAdd: true, ShowOnEdit: true, EditTag: 'TEXT', ...extra };
}

function table(name, extra = {}) {
    return { TblName: name, TblType: 'TABLE', TblVar: '', TblGen: true, TblView: true, TblAdd: true, TblEdit: true,
        TblDelete: true, PrimaryKey: 'id', ...extra,
        Fields: extra.Fields || [field('id', 3, { IsPrimaryKey: true }), field('name', 202)] };
}

let runs = 0;
// Runs the generator on a script of these objects; gives the output folder, lines and exit code.
function generate(objects, { database, folder, project } = {}) {
    const name = 'run' + ++runs;
    const out = folder || path.join(work, name, 'site');
    const script = {
        FormatVersion: 1, GenAll: false, TemplateFile: templateFile, TemplateCacheFolder: path.join(work, 'cache'),
        ProjectFolder: out, Project: { ProjectName: 'Test', ...project },
        Database: database || { DbType: 'SQLITE', DbPhyPath: path.join(work, 'data.db') },
        OtherFiles: [], Objects: objects,
    };
    const scriptFile = path.join(work, name + '.json');
    fs.writeFileSync(scriptFile, JSON.stringify(script));
    const run = spawnSync(process.execPath, [generatorFile, scriptFile], { encoding: 'utf8' });
    return { out, lines: run.stdout.split('\n').filter((l) => l), status: run.status };
}

function filesBelow(folder) {
    if (!fs.existsSync(folder)) return [];
    return fs.readdirSync(folder, { recursive: true }).filter((f) => fs.statSync(path.join(folder, f)).isFile());
}

// Catches escaping faults of the literal writer: a quote or backslash that ends a string early,
// text read as code, lost types or keys.
test('PHP reads every literal back as the value written', () => {
    const values = [
        "it's", 'back\\slash', "\\'", "ends with \\", '?><?php echo 1; ?>', '${x} {$y} $z', 'line\nbreak\r\t',
        'nul\u0000byte', 'é ü 漢字 😀', '', 0, -17, 2147483648, 1.5, -0.25, true, false, null,
        [], [1, 'two', [3]], { 'a b': 1, "k'ey": { nested: ['x'] }, 'back\\': null },
    ];
    const file = path.join(work, 'literals.php');
    fs.writeFileSync(file, '<?php\nreturn ' + generator.phpLiteral(values) + ';\n');
    const read = JSON.parse(php('echo json_encode(include ' + generator.phpString(file) + ');'));
    assert.deepStrictEqual(read, values.map((v) => (Array.isArray(v) && v.length === 0 ? [] : v)));
});

// Catches a table name too long for the file system writing some files and then failing; and
// a path beyond PATH_MAX doing the same.
test('a name too long for the file system stops the run before any file', () => {
    const cases = [
        { name: 'component over 255 bytes', objects: [table('ok'), table('t'.repeat(250))], expect: /255 bytes/ },
        { name: 'variable name over 255 bytes', objects: [table('ok'), table('long', { TblVar: 'v'.repeat(252) })],
          expect: /255 bytes/ },
        { name: 'path over 4096 bytes', objects: [table('ok')],
          folder: path.join(work, 'deep', ...Array(21).fill('d'.repeat(200))), expect: /4096 bytes/ },
    ];
    for (const c of cases) {
        const run = generate(c.objects, { folder: c.folder });
        assert.strictEqual(run.status, 1, c.name + ': ' + run.lines.join('\n'));
        assert.ok(run.lines.some((l) => l.startsWith('Error: ') && c.expect.test(l)), c.name + ': ' + run.lines.join('\n'));
        assert.deepStrictEqual(filesBelow(run.out), [], c.name + ': files were written');
    }
});

// Catches the connection, the descriptions, the user's code or the runtime readable by others,
// also when an earlier generation left config.php readable by everyone.
test('private files are written owner and group only', () => {
    const folder = path.join(work, 'modes');
    fs.mkdirSync(folder, { recursive: true });
    fs.writeFileSync(path.join(folder, 'config.php'), 'old', { mode: 0o644 });
    fs.chmodSync(path.join(folder, 'config.php'), 0o644);
    const run = generate([table('orders', { Fields: [field('id', 3, { IsPrimaryKey: true }),
        field('name', 202, { DefaultValue: "'x'" })] })], { folder });
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    const mode = (f) => fs.statSync(path.join(folder, f)).mode & 0o777;
    for (const f of ['config.php', 'meta/app.php', 'meta/orders.php', 'events/orders_defaults.php', 'lib/bootstrap.php'])
        assert.strictEqual(mode(f), 0o640, f);
    for (const f of ['orderslist.php', 'index.php', 'js/varnisto.js', 'js/jquery.min.js', '.htaccess'])
        assert.strictEqual(mode(f) & 0o004, 0o004, f + ' must stay readable');
});

// Catches a database file inside the site going unmentioned, or a warning for one outside it.
test('a SQLite file inside the output folder gives one warning naming it', () => {
    const cases = [
        { name: 'inside by DbPath', database: { DbType: 'SQLITE', DbPath: 'data/shop.db' }, warns: 'shop.db' },
        { name: 'inside by DbPhyPath', database: { DbType: 'SQLITE', DbPhyPath: path.join(work, 'inside', 'site', 'x.sqlite') },
          folder: path.join(work, 'inside', 'site'), warns: 'x.sqlite' },
        { name: 'outside', database: { DbType: 'SQLITE', DbPhyPath: path.join(work, 'data.db') }, warns: null },
    ];
    for (const c of cases) {
        const run = generate([table('orders')], { database: c.database, folder: c.folder });
        assert.strictEqual(run.status, 0, c.name + ': ' + run.lines.join('\n'));
        const warnings = run.lines.filter((l) => l.startsWith('Warning: '));
        if (c.warns === null) assert.deepStrictEqual(warnings, [], c.name);
        else assert.ok(warnings.length === 1 && warnings[0].includes(c.warns), c.name + ': ' + warnings.join('\n'));
    }
});

// Catches markup or PHP in names and captions escaping their literals, a view given write pages,
// an object named "app" replacing the application's description, and thin pages that do not
// load their own description.
test('hostile names stay inside literals and every page kind loads its description', () => {
    const hostile = "x'?><?php exit('owned'); /*";
    const run = generate([
        table('app', { TblCaption: hostile, Fields: [field('id', 3, { IsPrimaryKey: true }),
            field("na'me", 202, { Caption: hostile, FldVar: '' })] }),
        { ...table('totals'), TblType: 'VIEW' },
    ], { project: { ProjectName: hostile } });
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    const files = filesBelow(run.out);
    // Every written PHP file parses (one PHP run for all: the parser throws on the first fault).
    const written = files.filter((f) => f.endsWith('.php') && !f.startsWith('lib/')).map((f) => path.join(run.out, f));
    execFileSync('php', ['-r', 'foreach (array_slice($argv, 1) as $f) token_get_all(file_get_contents($f), TOKEN_PARSE);',
        '--', ...written], { stdio: 'pipe' });
    assert.ok(files.includes('totalslist.php') && files.includes('totalsview.php'));
    assert.ok(!files.some((f) => /^totals(add|edit|delete)\.php$/.test(f)), files.join(' '));
    const read = (f) => JSON.parse(php("define('VARNISTO_RUNTIME', true); echo json_encode(include " +
        generator.phpString(path.join(run.out, f)) + ');'));
    const app = read('meta/app.php');
    assert.strictEqual(app.name, hostile);
    const object = read('meta/app2.php');
    assert.strictEqual(object.name, 'app');
    assert.strictEqual(object.caption, hostile);
    assert.strictEqual(object.fields[1].name, "na'me");
    assert.strictEqual(object.fields[1].caption, hostile);
    assert.strictEqual(object.fields[1].param, 'na_me');
    assert.match(fs.readFileSync(path.join(run.out, 'applist.php'), 'utf8'), /\\Varnisto\\run\('list', 'app2', /);
    assert.match(fs.readFileSync(path.join(run.out, 'totalsview.php'), 'utf8'), /\\Varnisto\\run\('view', 'totals', /);
});

// Catches a default value that would break its file being written anyway.
test('a default value that is not one expression stops the run before any file', () => {
    for (const value of ["1; system('x')", "'open", '(1', "1 ?> <?php 2"]) {
        const run = generate([table('orders', { Fields: [field('id', 3, { IsPrimaryKey: true }),
            field('name', 202, { DefaultValue: value })] })]);
        assert.strictEqual(run.status, 1, value);
        assert.deepStrictEqual(filesBelow(run.out), [], value);
    }
});

// Catches the shared files of the earlier generator left beside the new pages without a word:
// its pages still run them with their own database code.
test('files of the earlier generator in the output folder are named in a warning', () => {
    const folder = path.join(work, 'stale');
    fs.mkdirSync(folder, { recursive: true });
    fs.writeFileSync(path.join(folder, 'common.php'), '<?php');
    const run = generate([table('orders')], { folder });
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    const warnings = run.lines.filter((l) => l.startsWith('Warning: '));
    assert.ok(warnings.length === 1 && warnings[0].includes('common.php') && !warnings[0].includes('header.php'),
        warnings.join('\n'));
});
