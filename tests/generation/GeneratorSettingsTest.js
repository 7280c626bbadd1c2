'use strict';
// The settings of the Table Options grid and of the fields grid in the description the runtime
// reads: settings the program stores must reach meta/<object>.php, or they do nothing.
//
//   node GeneratorSettingsTest.js <build folder>

const assert = require('assert');
const path = require('path');
const test = require('node:test');
const { field, table, generatorIn, description } = require('./GeneratorRun');

const build = path.resolve(process.argv[2] || '.');
const { generate } = generatorIn(build, 'settings');

// Catches the quick search's default value and the fields' search defaults left out of the
// description: the list then opened unsearched whatever the project said.
test('the search defaults reach the description', () => {
    const run = generate([table('orders', { TblBasicSearch: true, TblBasicSearchDefault: "it's <b>",
        Fields: [field('id', 3, { IsPrimaryKey: true }), field('name', 202, { QuickSearch: true, AdvancedSearch: true,
            SearchDefault: 'pear' }), field('qty', 3, { ExtendedSearch: true, SearchOperator: 'BETWEEN',
            SearchDefault: '1', SearchDefault2: '9' })] })]);
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    const d = description(run.out, 'orders');
    assert.strictEqual(d.options.basicSearchDefault, "it's <b>");
    assert.deepStrictEqual(d.fields.map((f) => [f.name, f.searchDefault, f.searchDefault2]),
        [['id', '', ''], ['name', 'pear', ''], ['qty', '1', '9']]);
});
