'use strict';
// The generator's lookup module on its own: a modal lookup field keeps its plain control and the
// run says so in one "Warning: " line naming every such field; a run without one says nothing.
//
//   node LookupGeneratorTest.js <source folder>

const assert = require('assert');
const path = require('path');
const test = require('node:test');

const lookups = require(path.join(path.resolve(process.argv[2] || '.'), 'template', 'node_modules', 'varnisto',
    'lookups.js'));

function object(name, fields) {
    return {
        obj: { name, metaName: name, fields: fields.map((f) => ({ name: f.Name, param: f.Name })),
            description: { fields: fields.map((f) => ({ name: f.Name, param: f.Name, editTag: 'TEXT' })) } },
        raw: { TblName: name, Fields: fields },
    };
}

function run(orderFields) {
    const parts = [
        object('orders', orderFields),
        object('customers', [{ Name: 'id', AdoType: 3 }, { Name: 'name', AdoType: 202 }]),
    ];
    const warnings = [];
    const helpers = { expressionProblem: () => '', phpString: JSON.stringify, fieldKind: () => 'int',
        GenerationError: Error, GUARD: '<?php\n', PRIVATE_MODE: 0o640, PUBLIC_MODE: 0o644,
        warn: (text) => warnings.push(text) };
    lookups.attach(parts.map((p) => p.obj), parts.map((p) => p.raw), helpers);
    return { warnings, orders: parts[0].obj.description };
}

const lookupField = (name, tag, extra = {}) => ({ Name: name, AdoType: 3, EditTag: tag, LookupKind: 'Table',
    LinkTable: 'customers', LinkField: 'id', DisplayField1: 'name', ...extra });

test('modal lookups: one warning naming each field, the plain control kept', () => {
    const { warnings, orders } = run([
        lookupField('customer', 'SELECT', { ModalLookup: 'True' }),
        lookupField('payer', 'TEXT', { ModalLookup: true }),
        lookupField('shipper', 'SELECT'),
    ]);
    assert.strictEqual(warnings.length, 1, warnings.join('\n'));
    assert.match(warnings[0], /orders\.customer, orders\.payer\.$/);
    assert.ok(!warnings[0].includes('shipper'));
    const customer = orders.fields.find((f) => f.name === 'customer');
    assert.strictEqual(customer.editTag, 'SELECT');
    assert.strictEqual(customer.lookup.modal, true);
});

// The runtime reads the user's rights on the lookup's table from that object's description.
test('a lookup names the object of its table, none for a table outside the project', () => {
    const { orders } = run([lookupField('customer', 'SELECT'), lookupField('payer', 'SELECT', { LinkTable: 'payers' })]);
    assert.strictEqual(orders.fields.find((f) => f.name === 'customer').lookup.object, 'customers');
    assert.strictEqual(orders.fields.find((f) => f.name === 'payer').lookup.object, '');
});

test('no modal lookup: no warning', () => {
    assert.deepStrictEqual(run([lookupField('customer', 'SELECT', { ModalLookup: 'False' })]).warnings, []);
});

// Catches events of another object, kind or field bound here, a field off the forms bound, and
// CR LF line ends left in the script.
test('field client events: one binding per shown field of the object', () => {
    const obj = { name: 'orders', metaName: 'orders', description: { fields: [
        { name: 'city', param: 'city', add: true, edit: false },
        { name: 'note', param: 'note', add: false, edit: false },
        { name: 'Ship Via', param: 'Ship_Via', add: false, edit: true },
    ] } };
    const entry = (item, code, extra = {}) => ({ ScriptType: 'Client', ScriptCodeType: 'Field', ScriptName: 'Events',
        ScriptID: '', TableName: 'orders', ItemName: item, Code: code, ...extra });
    const script = lookups.fieldEventsScript(obj, [
        entry('city', '{\r\n\t"change": function(e) {}\r\n}'),
        entry('Ship Via', '{ "click": function(e) {} }'),
        entry('note', '{ "change": function(e) {} }'),
        entry('city', '{ "other": 1 }', { TableName: 'customers' }),
        entry('city', '{ "page": 1 }', { ScriptCodeType: 'Table' }),
        entry('gone', '{ "change": function(e) {} }'),
        entry('city', '   '),
    ]);
    const bound = [...script.matchAll(/bind\("([^"]+)"/g)].map((m) => m[1]);
    assert.deepStrictEqual(bound, ['x_city', 'x_Ship_Via']);
    assert.ok(!script.includes('\r'));
    assert.ok(!script.includes('"other"') && !script.includes('"page"'));
    // The script is valid JavaScript that queues its binder for js/varnisto.js.
    const queued = [];
    new Function('window', 'document', script)({ VarnistoEvents: queued }, {});
    assert.strictEqual(queued.length, 1);
    assert.strictEqual(lookups.fieldEventsScript(obj, [entry('note', '{}')]), null);
});

// Catches a language's display field of another field or object taken, a name that is no field of
// the lookup table passed on to the SQL, and a language entry that only repeats the project's own.
test('display fields per language: each slot the language\'s name or the own one', () => {
    const phrase = (lang, tag, value, extra = {}) => ({ Scope: 'Field', LangId: lang, Table: 'orders',
        Item: 'customer', Tag: tag, Text: value, ...extra });
    const raw = { DisplayField1: 'name', DisplayField2: 'city' };
    const fields = ['id', 'name', 'city', 'name_de'];
    const result = lookups.displayByLanguage([
        phrase('de', 'FldTagLnkDisplay', 'name_de'),
        phrase('fr', 'FldTagLnkDisplay', 'name'),
        phrase('es', 'FldTagLnkDisp2', 'no such field'),
        phrase('it', 'FldTagLnkDisplay', 'name_de', { Item: 'payer' }),
        phrase('nl', 'FldTagLnkDisplay', 'name_de', { Table: 'invoices' }),
        phrase('pt', 'FldTagLnkDisp3', 'name_de'),
    ], 'orders', 'customer', raw, fields, ['name', 'city']);
    assert.deepStrictEqual(result, { de: ['name_de', 'city'], pt: ['name', 'city', 'name_de'] });
    assert.strictEqual(lookups.displayByLanguage([], 'orders', 'customer', raw, fields, ['name', 'city']), null);
});
