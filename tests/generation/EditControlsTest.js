'use strict';
// The staged generator on the Edit Tag settings of fields: server-side validation arguments and
// custom attributes that are PHP expressions become closures under events/, the password
// options, the radio buttons' dropdown (a table lookup's too), multiple uploads and the fields an
// upload fills reach the descriptions, and a setting the pages cannot use warns by name.
//
//   node EditControlsTest.js <build folder>

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const test = require('node:test');
const { execFileSync, spawnSync } = require('child_process');

const build = path.resolve(process.argv[2] || '.');
const generatorFile = path.join(build, 'node', 'node_modules', 'varnisto', 'varnisto.js');
const templateFile = path.join(build, 'tpl20210.zip');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-edit-controls-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

function field(name, adoType, extra = {}) {
    return { Name: name, FldVar: '', AdoType: adoType, Supported: true, ShowOnList: true, ShowOnView: true,
        ShowOnAdd: true, ShowOnEdit: true, EditTag: 'TEXT', ...extra };
}

const CHECK_CODE = { ScriptType: 'Server', ScriptCodeType: 'Global', ScriptName: 'Global Code', ScriptID: '',
    TableName: '', ItemName: '', Code: 'function atMost(string $value, $argument): bool\n' +
        '{\n    return strlen($value) <= (int)$argument;\n}' };

let runs = 0;
function generate(fields) {
    const name = 'run' + ++runs;
    const out = path.join(work, name, 'site');
    const script = {
        FormatVersion: 1, GenAll: false, TemplateFile: templateFile, TemplateCacheFolder: path.join(work, 'cache'),
        ProjectFolder: out, Project: { ProjectName: 'Controls', UploadFolder: 'uploads/' },
        Database: { DbType: 'SQLITE', DbPhyPath: path.join(work, 'data.db') }, OtherFiles: [],
        Objects: [{ TblName: 'orders', TblType: 'TABLE', TblVar: '', TblGen: true, TblView: true, TblAdd: true,
            TblEdit: true, TblDelete: true, PrimaryKey: 'id', Fields: [field('id', 3, { IsPrimaryKey: true }),
                ...fields] }],
        CustomCode: [CHECK_CODE],
    };
    const scriptFile = path.join(work, name + '.json');
    fs.writeFileSync(scriptFile, JSON.stringify(script));
    const run = spawnSync(process.execPath, [generatorFile, scriptFile], { encoding: 'utf8' });
    const lines = run.stdout.split('\n').filter((l) => l);
    return { out, lines, warnings: lines.filter((l) => l.startsWith('Warning: ')), status: run.status };
}

// The fields of the description by name, with the closures of the named events files called.
function described(out) {
    const code = `define('VARNISTO_RUNTIME', true); chdir('${out}');
        $d = require 'meta/orders.php'; $fields = [];
        foreach ($d['fields'] as $f) {
            foreach ([['validation', 'argumentFile'], ['control', 'attributesFile']] as [$entry, $key]) {
                if (isset($f[$entry][$key])) { $f[$entry]['called'] = (require $f[$entry][$key])[$f['name']](); }
            }
            $fields[$f['name']] = $f;
        }
        echo json_encode($fields);`;
    return JSON.parse(execFileSync('php', ['-r', code], { encoding: 'utf8' }));
}

// Catches an expression argument dropped (or taken as a literal), a field name spliced into the
// code, and the closures' file not written or not private.
test('server-side validation arguments that are PHP expressions are closures of events/S_validation.php', () => {
    const hostile = "na'me?><?php exit(1); /*";
    const run = generate([
        field('code', 202, { ValidationType: 'REGEX', ServerValidationArgs: "'/^' . strtoupper('ab') . '\\d+$/'" }),
        field('short', 202, { ValidationType: 'atMost', ServerValidationArgs: 'max(3, 4) // four at most' }),
        field('literal', 202, { ValidationType: 'atMost', ServerValidationArgs: "'7'" }),
        field(hostile, 202, { ValidationType: 'REGEX', ServerValidationArgs: "'/' . 'x' . '/'" }),
    ]);
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    assert.deepStrictEqual(run.warnings, []);
    const fields = described(run.out);
    assert.deepStrictEqual([fields.code.validation.type, fields.code.validation.called], ['REGEX', '/^AB\\d+$/']);
    assert.deepStrictEqual([fields.short.validation.function, fields.short.validation.called], ['atMost', 4]);
    assert.strictEqual(fields[hostile].validation.called, '/x/');
    assert.strictEqual(fields.code.validation.argumentFile, 'events/orders_validation.php');
    assert.deepStrictEqual([fields.literal.validation.argument, fields.literal.validation.argumentFile], ['7', undefined]);
    assert.strictEqual(fs.statSync(path.join(run.out, 'events/orders_validation.php')).mode & 0o777, 0o640);
});

// Catches an expression that would end the closure early being written.
test('a server-side argument that is not one expression stops the run before any file', () => {
    const run = generate([field('code', 202, { ValidationType: 'REGEX', ServerValidationArgs: "'/a/'; exit()" })]);
    assert.strictEqual(run.status, 1, run.lines.join('\n'));
    assert.ok(run.lines.some((l) => l.startsWith('Error: ') && l.includes('server-side argument') &&
        l.includes('"code"')), run.lines.join('\n'));
    assert.ok(!fs.existsSync(path.join(run.out, 'meta')));
});

// Catches the rows that gave only a warning: each must reach the description the runtime reads.
test('custom attributes, password options, the dropdown, multiple uploads and the fields an upload fills', () => {
    const run = generate([
        field('notes', 202, { EditCustomAttributes: '\'placeholder="Type here" data-x=1\'' }),
        field('title', 202, { EditCustomAttributes: '\'data-n="\' . (2 + 3) . \'"\'' }),
        field('secret', 202, { EditTag: 'PASSWORD', CheckPasswordStrength: true, GeneratePassword: true }),
        field('colour', 202, { EditTag: 'RADIO', LookupKind: 'Values', UserValues: '"r","Red"|"g","Green"',
            UseDropdown: true, DropdownMinWidth: 220, DropdownMaxHeight: 150 }),
        field('photos', 203, { EditTag: 'FILE', MultipleUpload: true, MaxFileCount: 3, FileTypeField: 'ftype',
            FileSizeField: 'fsize' }),
        field('picture', 202, { EditTag: 'FILE', ImageWidthField: 'w', ImageHeightField: 'h' }),
        field('ftype', 202), field('fsize', 3), field('w', 3), field('h', 3),
    ]);
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    assert.deepStrictEqual(run.warnings, []);
    const fields = described(run.out);
    assert.strictEqual(fields.notes.control.attributes, 'placeholder="Type here" data-x=1');
    assert.deepStrictEqual([fields.title.control.attributesFile, fields.title.control.called],
        ['events/orders_attributes.php', 'data-n="5"']);
    assert.deepStrictEqual([fields.secret.control.passwordStrength, fields.secret.control.generatePassword], [true, true]);
    assert.deepStrictEqual(fields.colour.choices.dropdown, { minWidth: 220, maxHeight: 150 });
    const photos = fields.photos.upload;
    assert.deepStrictEqual([photos.multiple, photos.maxCount, photos.typeField, photos.sizeField],
        [true, 3, 'ftype', 'fsize']);
    const picture = fields.picture.upload;
    assert.deepStrictEqual([picture.multiple, picture.widthField, picture.heightField], [undefined, 'w', 'h']);
});

// Catches a fact field that cannot take the fact (or does not exist) being written to anyway.
test('a field an upload cannot fill is named in one warning and left out', () => {
    const run = generate([
        field('photos', 202, { EditTag: 'FILE', MultipleUpload: true, FileTypeField: 'fsize', FileSizeField: 'nowhere',
            ImageWidthField: 'w' }),
        field('fsize', 3), field('w', 3),
    ]);
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    assert.strictEqual(run.warnings.length, 3, run.warnings.join('\n'));
    for (const caption of ['File type field', 'File size field', 'Image width field'])
        assert.ok(run.warnings.some((w) => w.includes('"' + caption + '"') && w.includes('"photos"')), caption);
    const upload = described(run.out).photos.upload;
    assert.deepStrictEqual([upload.typeField, upload.sizeField, upload.widthField], [undefined, undefined, undefined]);
});

// Catches the browser's meter (js/varnisto.js) and the server's check (PasswordStrength.php)
// scoring a password differently: the browser would let through what the server refuses, or
// refuse what it takes.
test('the browser scores a password as the server does', () => {
    const source = fs.readFileSync(path.join(__dirname, '..', '..', 'template', 'lib', 'js', 'varnisto.js'), 'utf8');
    const found = /\n    function passwordScore\(password\) \{\n[\s\S]*?\n    \}\n/.exec(source);
    assert.ok(found, 'js/varnisto.js has passwordScore');
    const browserScore = new Function(found[0] + '\nreturn passwordScore;')();
    const passwords = ['', 'Ab1!xyz', 'abcdefgh', 'ABCDEFGH', '12345678', 'abcdefg1', 'Abcdefg1', 'Abcdef1!',
        'abcdefghijkl', 'abcdefghijk1', 'a'.repeat(16), 'ÄÖÜäöüßé', '漢字漢字漢字漢字', '😀😀😀😀😀😀😀1',
        'pass word with blanks', '\u00e9'.repeat(7) + 'e\u0301'];
    const lib = path.join(__dirname, '..', '..', 'template', 'lib', 'PasswordStrength.php');
    const serverScores = JSON.parse(execFileSync('php', ['-r', `define('VARNISTO_RUNTIME', true); require '${lib}';
        echo json_encode(array_map([\\Varnisto\\PasswordStrength::class, 'score'], json_decode($argv[1])));`,
    JSON.stringify(passwords)], { encoding: 'utf8' }));
    assert.deepStrictEqual(passwords.map(browserScore), serverScores);
});

// Catches a table lookup's dropdown or custom attributes dropped (or still only warned about),
// the dropdown given to a lookup SELECT, which has none, and fixed values losing either.
test('a table lookup\'s radio buttons and check boxes take the dropdown and custom attributes', () => {
    const settings = { UseDropdown: true, DropdownMinWidth: 220, DropdownMaxHeight: 150,
        EditCustomAttributes: "'data-x=1'" };
    const lookup = { LookupKind: 'Table', LinkTable: 'orders', LinkField: 'id', DisplayField1: 'id' };
    const run = generate([
        field('pick', 3, { ...settings, ...lookup, EditTag: 'RADIO' }),
        field('picks', 202, { ...settings, ...lookup, EditTag: 'CHECKBOX' }),
        field('listed', 3, { ...settings, ...lookup, EditTag: 'SELECT' }),
        field('typed', 3, { ...settings, ...lookup, EditCustomAttributes: "'data-y=' . (1 + 1)" }),
        field('fixed', 202, { ...settings, EditTag: 'RADIO', LookupKind: 'Values', UserValues: '"a","A"' }),
    ]);
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    assert.deepStrictEqual(run.warnings, []);
    const fields = described(run.out);
    for (const name of ['pick', 'picks']) {
        assert.ok(fields[name].lookup, name + ' keeps its lookup');
        assert.deepStrictEqual([fields[name].editTag, fields[name].lookup.dropdown, fields[name].control.attributes],
            [name === 'pick' ? 'RADIO' : 'CHECKBOX', { minWidth: 220, maxHeight: 150 }, 'data-x=1'], name);
    }
    assert.deepStrictEqual([fields.listed.lookup.dropdown, fields.listed.control.attributes], [undefined, 'data-x=1']);
    assert.deepStrictEqual([fields.typed.lookup.dropdown, fields.typed.control.called], [undefined, 'data-y=2']);
    assert.deepStrictEqual([fields.fixed.control.attributes, fields.fixed.choices.dropdown],
        ['data-x=1', { minWidth: 220, maxHeight: 150 }]);
});
