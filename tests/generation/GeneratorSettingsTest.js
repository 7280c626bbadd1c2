'use strict';
// The settings of the Table Options grid and of the fields grid in the description the runtime
// reads: settings the program stores must reach meta/<object>.php, or they do nothing.
//
//   node GeneratorSettingsTest.js <build folder>

const assert = require('assert');
const path = require('path');
const test = require('node:test');
const { field, table, generatorIn, description, sqliteDatabase, serve } = require('./GeneratorRun');

const build = path.resolve(process.argv[2] || '.');
const { work, generate } = generatorIn(build, 'settings');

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

// Catches the extensions' table-level settings dropped: the program wrote them into the script
// for every object, and no description carried them.
test('the extensions\' table-level settings reach the object\'s description', () => {
    const extension = (Name, TableSettings) => ({ Name, File: Name + '.xml', Type: 'other', Scripts: [],
        Stylesheets: [], Packages: [], ProjectSettings: { level: 'project' }, TableSettings, FieldSettings: {} });
    const run = generate([table('orders'), table('notes')], { Extensions: [
        extension('Stamp', { orders: { color: "red'); echo 1; //", size: 3, on: true, none: null } }),
        extension('Other', { orders: { mode: 'x' }, missing: { mode: 'y' } })] });
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    assert.deepStrictEqual(description(run.out, 'orders').extensions, {
        Stamp: { color: "red'); echo 1; //", size: 3, on: true, none: null }, Other: { mode: 'x' } });
    assert.strictEqual(description(run.out, 'notes').extensions, undefined);
    assert.deepStrictEqual(description(run.out, 'app').extensions.Stamp.settings, { level: 'project' });
});

// Catches a summary report that opens unsearched although its panel's field has a default.
test('a summary report opens with its search panel\'s defaults until the user searches', async () => {
    sqliteDatabase(path.join(work, 'data.db'), [
        'CREATE TABLE orders (id INTEGER PRIMARY KEY, region TEXT, amount NUMERIC)',
        "INSERT INTO orders VALUES (1, 'Northland', 10), (2, 'Southland', 20)"]);
    const fields = [field('id', 3, { IsPrimaryKey: true }), field('region', 202), field('amount', 131)];
    const report = { TblName: 'Sales', TblType: 'REPORT', ReportKind: 'summary', SourceObject: 'orders', TblVar: '',
        TblGen: true, ShowReport: true, TblExtendedBasicSearch: true, Fields: [field('region', 202, { GroupLevel: 1,
            ExtendedSearch: true, SearchDefault: 'South' }), field('amount', 131, { SummarySum: true })] };
    const run = generate([table('orders', { Fields: fields }), report]);
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    const server = await serve(run.out);
    try {
        const regions = async (query) => {
            const answer = await fetch(server.base + 'Salessummary.php' + query);
            const body = await answer.text();
            assert.strictEqual(answer.status, 200, body);
            return ['Northland', 'Southland'].filter((r) => body.includes(r));
        };
        assert.deepStrictEqual(await regions(''), ['Southland']);
        assert.deepStrictEqual(await regions('?as=1&x_region=North'), ['Northland']);
        assert.deepStrictEqual(await regions('?page=1'), ['Northland', 'Southland']);
    } finally {
        server.stop();
    }
});
