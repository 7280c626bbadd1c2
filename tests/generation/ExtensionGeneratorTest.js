'use strict';
// The staged generator on extensions: global lists checked and linked in order, the content
// policy's origins, composer.json, the picker's fields and assets, custom tags written to custom/
// and an unknown placeholder refused before any file is written.
//
//   node ExtensionGeneratorTest.js <build folder>

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const test = require('node:test');
const { execFileSync, spawnSync } = require('child_process');

const build = path.resolve(process.argv[2] || '.');
const generatorFile = path.join(build, 'node', 'node_modules', 'varnisto', 'varnisto.js');
const templateFile = path.join(build, 'tpl20210.zip');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-extgen-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

function table(name) {
    const field = (n, ado, extra = {}) => ({ Name: n, FldVar: n, AdoType: ado, Supported: true, ShowOnList: true,
        ShowOnView: true, ShowOnAdd: true, ShowOnEdit: true, EditTag: 'TEXT', ...extra });
    return { TblName: name, TblType: 'TABLE', TblVar: '', TblGen: true, TblView: true, TblAdd: true, TblEdit: true,
        TblDelete: true, TblAddCaptcha: true, PrimaryKey: 'id',
        Fields: [field('id', 3, { IsPrimaryKey: true }), field('born', 7), field('level', 3), field('name', 202)] };
}

const picker = {
    Name: 'DateTimePicker', Type: 'Date/Time Picker', Scripts: ['js/flatpickr.min.js'],
    Stylesheets: ['css/flatpickr.min.css'], Packages: [], ProjectSettings: { dateFormat: 'Y-m-d', firstDayOfWeek: 1 },
    FieldSettings: { orders: { born: { enableTime: false, minDate: null } } },
};
const pdf = { Name: 'PdfExport', Type: 'PDF Export', Packages: [{ Name: 'dompdf/dompdf', Version: '^2.0' }],
    ProjectSettings: {} };

let runs = 0;
function generate(project, extra = {}) {
    const name = 'run' + ++runs;
    const out = path.join(work, name, 'site');
    const script = {
        FormatVersion: 1, GenAll: false, TemplateFile: templateFile, TemplateCacheFolder: path.join(work, 'cache'),
        ProjectFolder: out, Project: { ProjectName: 'Extensions', ...project },
        Database: { DbType: 'SQLITE', DbPhyPath: path.join(work, 'data.db') },
        OtherFiles: [], Objects: [table('orders')], ...extra,
    };
    const scriptFile = path.join(work, name + '.json');
    fs.writeFileSync(scriptFile, JSON.stringify(script));
    const run = spawnSync(process.execPath, [generatorFile, scriptFile], { encoding: 'utf8' });
    return { out, lines: run.stdout.split('\n').filter((l) => l), status: run.status };
}

function phpArray(file) {
    const code = 'define("VARNISTO_RUNTIME", true); echo json_encode(require $argv[1]);';
    return JSON.parse(execFileSync('php', ['-r', code, file], { encoding: 'utf8' }));
}

// Catches a javascript: or ../ entry that reaches the pages, entries that lose their order, a
// remote entry whose origin the description does not carry, and a bad entry without a warning.
test('global lists are checked, kept in order and their origins noted', () => {
    const run = generate({
        GlobalScripts: 'js/flatpickr.min.js|http://127.0.0.1:8123/remote.js|javascript:alert(1)|../up.js|js/own.js',
        GlobalStylesheets: 'css/flatpickr.min.css|data:text/css,x',
    }, { Extensions: [picker] });
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    const warnings = run.lines.filter((l) => l.startsWith('Warning: '));
    assert.strictEqual(warnings.length, 3, warnings.join('\n'));
    assert.ok(warnings.some((w) => w.includes('javascript:alert(1)')));
    const app = phpArray(path.join(run.out, 'meta', 'app.php'));
    assert.deepStrictEqual(app.globalScripts, ['js/flatpickr.min.js', 'http://127.0.0.1:8123/remote.js', 'js/own.js']);
    assert.deepStrictEqual(app.globalStylesheets, ['css/flatpickr.min.css']);
    assert.deepStrictEqual(app.scriptOrigins, ['http://127.0.0.1:8123']);
    assert.deepStrictEqual(Object.keys(app.extensions), ['DateTimePicker']);
    assert.ok(fs.statSync(path.join(run.out, 'js', 'flatpickr.min.js')).size > 10000);
    assert.ok(fs.statSync(path.join(run.out, 'css', 'flatpickr.min.css')).size > 1000);
    const meta = phpArray(path.join(run.out, 'meta', 'orders.php'));
    const born = meta.fields.find((f) => f.name === 'born');
    assert.deepStrictEqual(born.picker, { dateFormat: 'Y-m-d', firstDayOfWeek: 1, enableTime: false, minDate: null });
    assert.strictEqual(meta.fields.find((f) => f.name === 'name').picker, undefined);
    assert.strictEqual(meta.captchaAdd, undefined, 'a CAPTCHA page without the extension');
    const htaccess = fs.readFileSync(path.join(run.out, '.htaccess'), 'utf8');
    assert.match(htaccess, /\^\(meta\|lib\|events\|custom\|vendor\)/);
    assert.ok(!fs.existsSync(path.join(run.out, 'composer.json')));
});

// Catches packages out of row order, an extension's package missing or doubled, and a
// composer.json written for a project that uses no Composer.
test('composer.json lists the project packages in row order, then the extensions\'', () => {
    const run = generate({ UseComposer: true, ComposerPackages: '{"zeta/z":"^1.0","alpha/a":"","dompdf/dompdf":"^3"}' },
        { Extensions: [pdf] });
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    const composer = JSON.parse(fs.readFileSync(path.join(run.out, 'composer.json'), 'utf8'));
    assert.deepStrictEqual(Object.entries(composer.require), [['zeta/z', '^1.0'], ['alpha/a', ''], ['dompdf/dompdf', '^3']]);
    assert.match(fs.readFileSync(path.join(run.out, 'vendor', '.htaccess'), 'utf8'), /Require all denied/);
    const second = generate({ ComposerPackages: '{"b/b":"1.*","a/a":"2.*"}' }, { Extensions: [pdf] });
    assert.deepStrictEqual(Object.keys(JSON.parse(fs.readFileSync(path.join(second.out, 'composer.json'), 'utf8')).require),
        ['b/b', 'a/a', 'dompdf/dompdf']);
});

// Catches a custom tag written without its settings or defaults, a CAPTCHA page not marked, and
// an unknown placeholder that lets the run write files.
test('custom tags land in custom/, an unknown placeholder stops the run first', () => {
    const captcha = { Name: 'CAPTCHA', Type: 'CAPTCHA', ProjectSettings: { length: 5 } };
    const tags = [
        { Table: 'orders', Field: 'level', Kind: 'EditTemplate', Html: '<input name="{{name}}" value="{{value}}" max="{{settings.max}}">',
            Settings: '{"id":"slider","name":"Slider","max":50,"colour":null}', Defaults: { min: 0, max: 100, __internal: 'x' } },
        { Table: 'orders', Field: 'name', Kind: 'ViewTemplate', Html: '<span data-colour="{{settings.colour}}">{{value}}</span>',
            Settings: '{"id":"custom","name":"Custom"}', Defaults: {} },
    ];
    const run = generate({}, { Extensions: [captcha], TagTemplates: tags });
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    const meta = phpArray(path.join(run.out, 'meta', 'orders.php'));
    assert.strictEqual(meta.captchaAdd, true);
    assert.strictEqual(meta.captchaEdit, false);
    const level = meta.fields.find((f) => f.name === 'level');
    assert.deepStrictEqual(level.editTemplate, { file: 'custom/orders_level_edit.html', settings: { min: 0, max: 50, colour: null } });
    assert.strictEqual(fs.readFileSync(path.join(run.out, level.editTemplate.file), 'utf8'), tags[0].Html);
    assert.ok(fs.existsSync(path.join(run.out, 'custom', '.htaccess')));

    const bad = generate({}, { TagTemplates: [{ ...tags[1], Html: '<b>{{value}}</b>{{ php_code }}' }] });
    assert.strictEqual(bad.status, 1);
    const errors = bad.lines.filter((l) => l.startsWith('Error: '));
    assert.strictEqual(errors.length, 1, bad.lines.join('\n'));
    assert.match(errors[0], /"name" of "orders".*\{\{php_code\}\}/);
    assert.ok(!fs.existsSync(bad.out), 'files were written before the refusal');
});
