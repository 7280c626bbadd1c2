'use strict';
// The names the generator gives objects and fields whose variable the script leaves empty: the
// same as the program's model gives them (tests/fixtures/variable-names.json holds the cases
// both sides are tested on, base/demo/demo.qrx the names the model gave the demo), so that
// <name>list.php lists the object it is named after.
//
//   node VariableNamesTest.js <build folder>

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const test = require('node:test');
const { field, table, generatorIn, description, descriptionNames } = require('./GeneratorRun');

const build = path.resolve(process.argv[2] || '.');
const source = path.resolve(__dirname, '..', '..');
const { generate } = generatorIn(build, 'names');
const fixture = JSON.parse(fs.readFileSync(path.join(source, 'tests', 'fixtures', 'variable-names.json'), 'utf8'));

const attributes = (tag) => Object.fromEntries([...tag.matchAll(/ ([A-Za-z]+)="([^"]*)"/g)].map((m) => [m[1], m[2]]));

// The demo's tables and views with the variables the model gave them and their fields'.
function demoObjects() {
    const project = fs.readFileSync(path.join(source, 'base', 'demo', 'demo.qrx'), 'utf8');
    return [...project.matchAll(/<Table ([^>]*)>([\s\S]*?)<\/Table>/g)]
        .map((m) => ({ table: attributes(' ' + m[1]), fields: [...m[2].matchAll(/<Field ([^>]*)\/>/g)]
            .map((f) => attributes(' ' + f[1])) }))
        .filter((o) => ['TABLE', 'VIEW'].includes(o.table.TblType));
}

// The object each list page runs and each description names.
function written(run, names) {
    const described = Object.entries(descriptionNames(run.out)).filter(([meta]) => meta !== 'app');
    return names.map((name) => {
        const meta = (described.find(([, n]) => n === name) || [])[0];
        const page = meta ? fs.readFileSync(path.join(run.out, meta + 'list.php'), 'utf8') : '';
        return [name, meta, /\\Varnisto\\run\('list', '([^']*)'/.exec(page)?.[1] ?? page];
    });
}

// Catches "order details" taking "order_details" from the table of that name because it came
// first: order_detailslist.php then listed the other table.
// The groups in as few runs as can hold them: groups whose names and variables share none (in any
// letter case) cannot change each other's names, so they go into one database.
function runsOf(groups) {
    const runs = [];
    for (const group of groups) {
        const names = new Set(group.names.flat().map((n) => n.toLowerCase().replace(/[^a-z0-9_]/g, '_')));
        const run = runs.find((r) => [...names].every((n) => !r.names.has(n)));
        if (run) {
            run.groups.push(group);
            names.forEach((n) => run.names.add(n));
        } else {
            runs.push({ groups: [group], names });
        }
    }
    return runs;
}

test('an object whose name is an identifier keeps it; a changed name takes what is left', () => {
    for (const { groups } of runsOf(fixture.groups)) {
        const pairs = groups.flatMap((g) => g.names);
        const run = generate(pairs.map(([name]) => table(name)));
        const label = groups.map((g) => g.name).join('; ');
        assert.strictEqual(run.status, 0, label + ': ' + run.lines.join('\n'));
        assert.deepStrictEqual(written(run, pairs.map(([name]) => name)),
            pairs.map(([name, variable]) => [name, variable, variable]), label);
    }
});

test('the fields of an object get their parameters by the same rule', () => {
    const objects = fixture.groups.map((group, i) => table('t' + i, { Fields: [field('id', 3, { IsPrimaryKey: true }),
        ...group.names.map(([name]) => field(name, 202, { FldVar: '' }))] }));
    const run = generate(objects);
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    fixture.groups.forEach((group, i) => assert.deepStrictEqual(
        description(run.out, 't' + i).fields.slice(1).map((f) => [f.name, f.param]), group.names, group.name));
});

// The demo's objects with their variables left empty, beside a colliding pair: every one gets
// the variable the model stored in the demo project.
test('the demo\'s objects get the model\'s names beside a colliding pair', () => {
    const demo = demoObjects();
    assert.ok(demo.length >= 5, 'the demo project lists its tables');
    const objects = [table('order details'), table('order_details'), ...demo.map((o) => table(o.table.TblName, {
        PrimaryKey: '', Fields: o.fields.map((f) => field(f.Name, Number(f.AdoType), { FldVar: '',
            IsPrimaryKey: f.IsPrimaryKey === 'True' })) }))];
    const run = generate(objects);
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    const expected = [['order details', 'order_details2'], ['order_details', 'order_details'],
        ...demo.map((o) => [o.table.TblName, o.table.TblVar])];
    assert.deepStrictEqual(written(run, expected.map(([name]) => name)), expected.map(([n, v]) => [n, v, v]));
    for (const o of demo)
        assert.deepStrictEqual(description(run.out, o.table.TblVar).fields.map((f) => [f.name, f.param]),
            o.fields.map((f) => [f.Name, f.FldVar]), o.table.TblName);
});
