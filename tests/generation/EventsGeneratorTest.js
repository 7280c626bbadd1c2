'use strict';
// The staged generator on the project's code: server events in namespaces of their own, checked
// before any file is written; client scripts as files the pages link; templates with a warning
// for an inline script; report-kind code kept out with a warning.
//
//   node EventsGeneratorTest.js <build folder>

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const test = require('node:test');
const { execFileSync, spawnSync } = require('child_process');

const build = path.resolve(process.argv[2] || '.');
const generatorFile = path.join(build, 'node', 'node_modules', 'varnisto', 'varnisto.js');
const templateFile = path.join(build, 'tpl20210.zip');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-events-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

function table(name) {
    const field = (n, ado, extra = {}) => ({ Name: n, FldVar: n, AdoType: ado, Supported: true, ShowOnList: true,
        ShowOnView: true, ShowOnAdd: true, ShowOnEdit: true, EditTag: 'TEXT', ...extra });
    return { TblName: name, TblType: 'TABLE', TblVar: '', TblGen: true, TblView: true, TblAdd: true, TblEdit: true,
        TblDelete: true, PrimaryKey: 'id', Fields: [field('id', 3, { IsPrimaryKey: true }), field('name', 202)] };
}

function code(ScriptType, ScriptCodeType, ScriptName, Code, TableName = '', ScriptID = 'table') {
    return { ScriptType, ScriptCodeType, ScriptName, ScriptID, TableName, ItemName: '', Code };
}

let runs = 0;
function generate(customCode) {
    const name = 'run' + ++runs;
    const out = path.join(work, name, 'site');
    const script = {
        FormatVersion: 1, GenAll: false, TemplateFile: templateFile, TemplateCacheFolder: path.join(work, 'cache'),
        ProjectFolder: out, Project: { ProjectName: 'Events' },
        Database: { DbType: 'SQLITE', DbPhyPath: path.join(work, 'data.db') },
        OtherFiles: [], Objects: [table('orders'), table('customers')], CustomCode: customCode,
    };
    const scriptFile = path.join(work, name + '.json');
    fs.writeFileSync(scriptFile, JSON.stringify(script));
    const run = spawnSync(process.execPath, [generatorFile, scriptFile], { encoding: 'utf8' });
    return { out, lines: run.stdout.split('\n').filter((l) => l), status: run.status };
}

function phpJson(code) {
    return JSON.parse(execFileSync('php', ['-r', code], { encoding: 'utf8' }));
}

const inserting = (tag) => 'function Row_Inserting(?array $rsold, array &$rsnew): bool\n{\n    return ' +
    JSON.stringify(tag) + ' !== "";\n}';

// Catches two objects' events that collide, global code not in the global namespace, and
// descriptions that name callables the files lack.
test('server events land in namespaces of their own, named by the descriptions', () => {
    const run = generate([
        code('Server', 'Global', 'Global Code', 'function shared_helper(): string { return "global"; }', '', ''),
        code('Server', 'Global', 'Page_Loading', 'function Page_Loading(): void {}', '', 'all'),
        code('Server', 'Table', 'Row_Inserting', inserting('o'), 'orders'),
        code('Server', 'Table', 'Row_Inserting', inserting('c'), 'customers'),
        code('Server', 'Table', 'Row_Inserting', '   ', 'customers', 'summary'),
    ]);
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    for (const file of ['events/app.php', 'events/orders.php', 'events/customers.php'])
        execFileSync('php', ['-l', path.join(run.out, file)]);
    const read = phpJson(`define('VARNISTO_RUNTIME', true);
        $app = require '${run.out}/meta/app.php'; $o = require '${run.out}/meta/orders.php';
        $c = require '${run.out}/meta/customers.php';
        foreach ([$app, $o, $c] as $d) { require_once '${run.out}/' . $d['events']['file']; }
        $f = $o['events']['namespace'] . '\\\\Row_Inserting'; $g = $c['events']['namespace'] . '\\\\Row_Inserting';
        echo json_encode([$app['events'], $o['events']['functions'], $f !== $g, function_exists($f),
            function_exists($g), shared_helper()]);`);
    assert.deepStrictEqual(read[0], { file: 'events/app.php', namespace: 'VarnistoEvents\\App',
        functions: ['Page_Loading'] });
    assert.deepStrictEqual(read.slice(1), [['Row_Inserting'], true, true, true, 'global']);
    assert.ok(fs.existsSync(path.join(run.out, 'events', '.htaccess')));
});

// Catches one broken event that would swallow the rest of its file: the run stops before any
// file is written and names the event.
test('a server event that could end its file stops the run before any file', () => {
    const cases = [
        ['a bracket left open', 'function Row_Inserting() {', /not closed/],
        ['a closing tag', 'function Row_Inserting() { return true; } ?>', /"\?>"/],
        ['an extra closing bracket', '} function x() {', /without its opening bracket/],
        ['a string left open', 'function Row_Inserting() { return "x; }', /string that does not end/],
        ['a namespace of its own', 'namespace Other; function Row_Inserting() {}', /namespace declaration/],
    ];
    for (const [name, body, expected] of cases) {
        const run = generate([code('Server', 'Table', 'Row_Inserting', body, 'orders')]);
        assert.strictEqual(run.status, 1, name);
        assert.ok(run.lines.some((l) => l.startsWith('Error: ') && /Row_Inserting/.test(l) && expected.test(l)),
            name + ': ' + run.lines.join('\n'));
        assert.ok(!fs.existsSync(run.out), name + ': files were written');
    }
});

// Catches client code written inline (the policy blocks it), a page script for the wrong page,
// a template with an inline script passed silently, and report code that goes anywhere.
test('client scripts are files, templates are slots, report code warns', () => {
    const run = generate([
        code('Client', 'Global', 'Global Code', 'window.x = 1;', '', ''),
        code('Client', 'Table', 'List_Ready', 'window.y = 2;', 'orders'),
        code('Template', 'Global', 'Header', '<div>top</div><script>alert(1)</script>', '', 'all'),
        code('Template', 'Table', 'Page_Top', '<p>orders</p>', 'orders'),
        code('Server', 'Table', 'Report_Selecting', 'function Report_Selecting() {}', 'orders', 'summary'),
    ]);
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    const warnings = run.lines.filter((l) => l.startsWith('Warning: '));
    assert.strictEqual(warnings.filter((l) => /"Header".*inline script/.test(l)).length, 1, warnings.join('\n'));
    assert.strictEqual(warnings.filter((l) => /"Report_Selecting".*report/.test(l)).length, 1, warnings.join('\n'));
    const read = phpJson(`define('VARNISTO_RUNTIME', true); $app = require '${run.out}/meta/app.php';
        $o = require '${run.out}/meta/orders.php'; echo json_encode([$app['clientScripts'], $app['templates'],
        $o['clientScripts'], $o['templates'], isset($o['events'])]);`);
    assert.deepStrictEqual(read, [['js/events/app.js'], { Header: '<div>top</div><script>alert(1)</script>' },
        { list: 'js/events/orders_list.js' }, { Page_Top: '<p>orders</p>' }, false]);
    const script = fs.readFileSync(path.join(run.out, 'js', 'events', 'orders_list.js'), 'utf8');
    assert.match(script, /VarnistoEvents[\s\S]*window\.y = 2;/);
    execFileSync(process.execPath, ['--check', path.join(run.out, 'js', 'events', 'app.js')]);
});
