'use strict';
// How the generator puts a site in place: a run that fails while writing (a file the system
// refuses to grow) leaves the site that was there as it was and no file of its own behind, and
// a template package that lacks a file of the runtime fails the run instead of writing a site
// whose every page fails.
//
//   node GeneratorWritesTest.js <build folder>

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const test = require('node:test');
const { execFileSync, spawnSync } = require('child_process');

const build = path.resolve(process.argv[2] || '.');
const generatorFile = path.join(build, 'node', 'node_modules', 'varnisto', 'varnisto.js');
const templateFile = path.join(build, 'tpl20210.zip');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-writes-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

function field(name, adoType, extra = {}) {
    return { Name: name, FldVar: name, AdoType: adoType, Supported: true, ShowOnList: true, ShowOnView: true,
        ShowOnAdd: true, ShowOnEdit: true, EditTag: 'TEXT', ...extra };
}

const OBJECTS = [{ TblName: 'orders', TblType: 'TABLE', TblVar: '', TblGen: true, TblView: true, TblAdd: true,
    TblEdit: true, TblDelete: true, PrimaryKey: 'id',
    Fields: [field('id', 3, { IsPrimaryKey: true }), field('name', 202)] }];

let runs = 0;
// Runs the generator; fileBlocks limits the size of every file it writes (ulimit -f, in the
// shell's blocks), which fails its writes past that size with EFBIG, as a full disk does with
// ENOSPC.
function generate(folder, { projectName = 'Orders', template = templateFile, cache = 'cache', fileBlocks } = {}) {
    const script = {
        FormatVersion: 1, GenAll: false, TemplateFile: template, TemplateCacheFolder: path.join(work, cache),
        ProjectFolder: folder, Project: { ProjectName: projectName },
        Database: { DbType: 'SQLITE', DbPhyPath: path.join(work, 'data.db') }, OtherFiles: [], Objects: OBJECTS,
    };
    const scriptFile = path.join(work, 'run' + ++runs + '.json');
    fs.writeFileSync(scriptFile, JSON.stringify(script));
    const command = fileBlocks === undefined ? [process.execPath, generatorFile, scriptFile]
        : ['sh', '-c', 'ulimit -f ' + fileBlocks + ' && exec "$0" "$@"', process.execPath, generatorFile,
            scriptFile];
    const run = spawnSync(command[0], command.slice(1), { encoding: 'utf8' });
    return { lines: run.stdout.split('\n').filter((l) => l), status: run.status };
}

// Every file and folder below the folder, with its content and mode.
function snapshot(folder) {
    const entries = {};
    if (!fs.existsSync(folder)) return entries;
    for (const name of fs.readdirSync(folder, { recursive: true }).sort()) {
        const full = path.join(folder, name);
        const stat = fs.statSync(full);
        entries[name] = stat.isFile() ? { mode: stat.mode, content: fs.readFileSync(full, 'latin1') } : 'folder';
    }
    return entries;
}

// Catches a run that overwrites files in place: a failure midway left the new meta/app.php
// beside the old runtime, or a file cut short, and every page of the working site failed.
test('a run that fails while writing leaves the old site whole and names the file and the cause', () => {
    const cases = [
        { name: 'over a working site', before: true },
        { name: 'into a new folder', before: false },
    ];
    generate(path.join(work, 'warm'));  // unpacks the template cache, which the limit would stop
    for (const c of cases) {
        const folder = path.join(work, c.name.replace(/ /g, '-'), 'site');
        if (c.before) assert.strictEqual(generate(folder).status, 0, c.name);
        const before = snapshot(folder);
        // Under the size of the front-end libraries, over that of the pages and descriptions.
        const run = generate(folder, { projectName: 'Renamed', fileBlocks: 64 });
        assert.strictEqual(run.status, 1, c.name + ': ' + run.lines.join('\n'));
        const errors = run.lines.filter((l) => l.startsWith('Error: '));
        assert.strictEqual(errors.length, 1, c.name + ': ' + run.lines.join('\n'));
        assert.match(errors[0], /^Error: Cannot write .+: file too large\.$/, c.name);
        const failed = errors[0].slice('Error: Cannot write '.length, -': file too large.'.length);
        assert.ok(failed.startsWith(folder + path.sep), c.name + ': ' + errors[0]);
        assert.ok(run.lines.some((l) => l.includes('Written ')), c.name + ': the run failed before it wrote');
        assert.deepStrictEqual(snapshot(folder), before, c.name + ': the failed run changed the folder');
    }
});

// Catches a package without a module of the runtime's core reported as generated.
test('a template package without a file of the runtime fails the run and writes nothing', () => {
    for (const missing of ['lib/Db.php', 'lib/Pages/ListPage.php', 'lib/bootstrap.php']) {
        const template = path.join(work, 'no-' + missing.replace(/\//g, '-') + '.zip');
        fs.copyFileSync(templateFile, template);
        execFileSync('zip', ['-q', '-d', template, missing]);
        const folder = path.join(work, 'incomplete', missing.replace(/\//g, '-'));
        const run = generate(folder, { template, cache: 'cache-' + path.basename(template) });
        assert.strictEqual(run.status, 1, missing + ': ' + run.lines.join('\n'));
        assert.ok(run.lines.some((l) => l.startsWith('Error: ') && l.includes(missing)), missing + ': ' +
            run.lines.join('\n'));
        assert.deepStrictEqual(snapshot(folder), {}, missing + ': files were written');
    }
});

// Catches the temporary files of a run that was killed while writing staying in the site for good.
test('the next run removes the temporary files a killed run left', () => {
    const folder = path.join(work, 'killed', 'site');
    assert.strictEqual(generate(folder).status, 0);
    const left = ['.varnisto-4242-0.tmp', 'lib/.varnisto-4242-7.tmp', 'meta/.varnisto-4242-9.tmp'];
    for (const name of left) fs.writeFileSync(path.join(folder, name), 'half');
    fs.writeFileSync(path.join(folder, '.varnisto-notes.txt'), 'the owner\'s own');
    const run = generate(folder);
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    for (const name of left) assert.ok(!fs.existsSync(path.join(folder, name)), name);
    assert.ok(fs.existsSync(path.join(folder, '.varnisto-notes.txt')));
});
