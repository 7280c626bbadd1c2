'use strict';
// The staged generator on summary reports: the description of meta/<report>.php (source, group
// levels, sort fields, summaries, layout choices, search settings), the one summary page the menu
// links to, the date defaults' file, and the reports it leaves out with one warning each.
//
//   node ReportGeneratorTest.js <build folder>

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const test = require('node:test');
const { execFileSync, spawnSync } = require('child_process');

const build = path.resolve(process.argv[2] || '.');
const generatorFile = path.join(build, 'node', 'node_modules', 'varnisto', 'varnisto.js');
const templateFile = path.join(build, 'tpl20210.zip');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-reports-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

const field = (Name, AdoType, extra = {}) => ({ Name, FldVar: Name, AdoType, Supported: true, ShowOnList: true,
    ShowOnView: true, ShowOnAdd: true, ShowOnEdit: true, EditTag: 'TEXT', ...extra });

function source(TblName = 'orders', TblType = 'TABLE', extra = {}) {
    return { TblName, TblType, TblVar: '', TblGen: true, TblView: true, TblAdd: true, TblEdit: true,
        TblDelete: true, PrimaryKey: 'id', TblSchema: '', Fields: [field('id', 3, { IsPrimaryKey: true }),
            field('region', 202), field('placed', 135), field('amount', 131)], ...extra };
}

function report(TblName, SourceObject, Fields, extra = {}) {
    return { TblName, TblType: 'REPORT', ReportKind: 'summary', SourceObject, TblVar: '', TblGen: true,
        ShowReport: true, ShowDetailSummary: true, Fields, ...extra };
}

// Region then the order date by quarter, amounts summed: the wizard's usual choice.
function salesFields() {
    return [
        field('id', 3, { ShowOnList: false }),
        field('placed', 135, { GroupLevel: 2, GroupByInterval: 'q', ShowGroupSummary: true }),
        field('region', 202, { GroupLevel: 1, SortOrder: 'DESC', ShowGroupSummary: true, SummaryCount: true,
            SummarySum: true }),
        field('amount', 131, { SortPosition: 2, SortOrder: 'DESC', SummarySum: true, SummaryAvg: true,
            SummaryCount: true, SummarySkipNull: true }),
        field('note', 202, { GroupLevel: 1, SortPosition: 1 }),
    ];
}

let runs = 0;
function generate(objects, extra = {}) {
    const name = 'run' + ++runs;
    const out = path.join(work, name, 'site');
    const script = {
        FormatVersion: 1, GenAll: false, TemplateFile: templateFile, TemplateCacheFolder: path.join(work, 'cache'),
        ProjectFolder: out, Project: { ProjectName: 'Reports' },
        Database: { DbType: 'SQLITE', DbPhyPath: path.join(work, 'data.db') },
        OtherFiles: [], Objects: objects, ...extra,
    };
    const scriptFile = path.join(work, name + '.json');
    fs.writeFileSync(scriptFile, JSON.stringify(script));
    const run = spawnSync(process.execPath, [generatorFile, scriptFile], { encoding: 'utf8' });
    return { out, lines: run.stdout.split('\n').filter((l) => l), status: run.status };
}

function description(out, name) {
    const file = path.join(out, 'meta', name + '.php');
    return JSON.parse(execFileSync('php', ['-r', `define('VARNISTO_RUNTIME', true);
        echo json_encode(require ${JSON.stringify(file)});`], { encoding: 'utf8' }));
}

const warnings = (run) => run.lines.filter((l) => l.startsWith('Warning: '));

// Catches group levels taken in field order instead of level order, a second field of a level
// replacing the first, a group field also sorted, a DESC lost, Sum or Avg offered on text, and
// the report read from its own name instead of its source.
test('the description holds the source, the levels, the sorts and the summaries', () => {
    const run = generate([source(), report('Sales', 'orders', salesFields(), { ShowSummaryView: true,
        ShowPageSummary: true, ShowGrandSummary: true, GroupPerPage: 2 })]);
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    const d = description(run.out, 'Sales');
    assert.strictEqual(d.kind, 'summary');
    assert.strictEqual(d.type, 'REPORT');
    assert.strictEqual(d.name, 'Sales');
    assert.strictEqual(d.source, 'orders');
    assert.deepStrictEqual(d.pages, { summary: 'Salessummary.php' });
    assert.deepStrictEqual(d.fields.map((f) => [f.name, f.list]),
        [['id', false], ['placed', true], ['region', true], ['amount', true], ['note', true]]);
    assert.deepStrictEqual(d.groups, [
        { field: 'region', order: 'DESC', interval: '', intervalValue: 0, summary: true },
        { field: 'placed', order: 'ASC', interval: 'q', intervalValue: 0, summary: true },
    ]);
    assert.deepStrictEqual(d.sorts, [{ field: 'note', order: 'ASC' }, { field: 'amount', order: 'DESC' }]);
    const summaries = Object.fromEntries(d.fields.map((f) => [f.name, f.summary]));
    assert.deepStrictEqual(summaries.amount, { sum: true, avg: true, min: false, max: false, count: true,
        skipNull: true });
    assert.deepStrictEqual(summaries.region, { sum: false, avg: false, min: false, max: false, count: true,
        skipNull: false });
    assert.deepStrictEqual([d.showDetails, d.showCompact, d.showPageSummary, d.showGrandSummary, d.groupPerPage],
        [true, true, true, true, 2]);
    assert.strictEqual(d.reportFile, '');
    execFileSync('php', ['-l', path.join(run.out, 'Salessummary.php')]);
    assert.match(fs.readFileSync(path.join(run.out, 'Salessummary.php'), 'utf8'), /run\('summary', 'Sales'/);
});

// Catches a report given the table pages, a report page the menu does not link to, and a page
// written while "ShowReport" is off.
test('a summary report gets its summary page only, linked from the menu', () => {
    const menu = [{ Id: 1, ParentId: -1, Text: 'Sales', Url: 'Sales', Show: true },
        { Id: 2, ParentId: -1, Text: 'Hidden', Url: 'Hidden', Show: true }];
    const run = generate([source(), report('Sales', 'orders', salesFields()),
        report('Hidden', 'orders', salesFields(), { ShowReport: false })], { Menu: menu });
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    const pages = fs.readdirSync(run.out).filter((f) => /^(Sales|Hidden)/.test(f));
    assert.deepStrictEqual(pages, ['Salessummary.php']);
    const app = description(run.out, 'app');
    assert.deepStrictEqual(app.menu.map((m) => m.url), ['Salessummary.php']);
});

// Catches a report on a custom view or a linked table skipped, or written without what its
// source needs (the custom view's SELECT; the linked table's connection, also when the linked
// table is not generated, and its own name), and a report on a missing object or a custom view
// without SQL written anyway, with one warning each.
test('reports on custom views and linked tables read their source; others are skipped', () => {
    const run = generate([
        source(), source('totals', 'CUSTOMVIEW', { CustomViewSQL: ' SELECT 1 AS id ' }),
        source('remote', 'LINKTABLE', { TblGen: false, LinkDbID: 'L1', SourceObject: 'remote_orders' }),
        source('empty', 'CUSTOMVIEW', { TblGen: false, CustomViewSQL: ' ' }),
        report('OnCustom', 'totals', salesFields()), report('OnLinked', 'remote', salesFields()),
        report('OnNothing', 'gone', salesFields()), report('OnEmpty', 'empty', salesFields()),
        report('Cross', 'remote', salesFields(), { ReportKind: 'crosstab' }),
    ], { LinkDatabases: [{ DbID: 'L1', DbType: 'SQLITE', DbVar: 'archive', DbPhyPath: path.join(work, 'archive.db') }] });
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    const found = warnings(run);
    for (const name of ['OnNothing', 'OnEmpty'])
        assert.strictEqual(found.filter((l) => l.includes('"' + name + '"')).length, 1, name + '\n' + found.join('\n'));
    assert.ok(found.some((l) => l.includes('"OnEmpty"') && l.includes('no SQL')), found.join('\n'));
    for (const name of ['OnCustom', 'OnLinked', 'Cross'])
        assert.ok(!found.some((l) => l.includes('"' + name + '"')), found.join('\n'));
    const onCustom = description(run.out, 'OnCustom');
    assert.strictEqual(onCustom.customViewSql, 'SELECT 1 AS id');
    assert.strictEqual(onCustom.source, 'totals');
    for (const name of ['OnLinked', 'Cross']) {
        const d = description(run.out, name);
        assert.deepStrictEqual([d.connection, d.sourceTable, d.schema], ['archive', 'remote_orders', ''], name);
    }
    assert.ok(fs.existsSync(path.join(run.out, 'OnLinkedsummary.php')));
    assert.ok(fs.existsSync(path.join(run.out, 'Crosscrosstab.php')));
    const config = fs.readFileSync(path.join(run.out, 'config.php'), 'utf8');
    assert.ok(config.includes("'archive'"), 'the linked database the report reads is configured');
    for (const name of ['OnNothing', 'OnEmpty'])
        assert.ok(!fs.existsSync(path.join(run.out, name + 'summary.php')), name);
});

// Catches relative periods kept as one text, a default the interval does not show written
// anyway, defaults that are not callables of the report's file, and a default that is not one
// PHP expression reaching a file.
test('date defaults are callables in events/, relative periods a list', () => {
    const placed = { GroupLevel: 1, ExtendedSearch: true, DateInterval: 'Month', DefaultYear: 'date("Y")',
        DefaultMonth: '(int)date("n")', DefaultDay: '1', DelimiterSeparatedValues: true,
        RelativePeriods: '"Relative Years","Past / Future","Relative Years"' };
    const fields = [field('placed', 135, placed), field('amount', 131, { SummarySum: true })];
    const run = generate([source(), report('Sales', 'orders', fields)]);
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    const d = description(run.out, 'Sales');
    const f = d.fields[0];
    assert.deepStrictEqual([f.dateInterval, f.relativePeriods, f.delimiterSeparated],
        ['Month', ['Past / Future', 'Relative Years'], true]);
    assert.deepStrictEqual(f.dateDefaults, { year: 'year', month: 'month' });
    assert.strictEqual(d.reportFile, 'events/Sales_report.php');
    execFileSync('php', ['-l', path.join(run.out, d.reportFile)]);
    const values = JSON.parse(execFileSync('php', ['-r', `define('VARNISTO_RUNTIME', true);
        $r = require ${JSON.stringify(path.join(run.out, d.reportFile))};
        echo json_encode(array_map(fn ($f) => array_map(fn ($c) => $c(), $f), $r));`], { encoding: 'utf8' }));
    assert.deepStrictEqual(Object.keys(values), ['placed']);
    assert.deepStrictEqual(values.placed, { year: String(new Date().getFullYear()),
        month: new Date().getMonth() + 1 });
    assert.deepStrictEqual(d.fields[1].dateDefaults, []);

    const bad = generate([source(), report('Sales', 'orders', [field('placed', 135, { ...placed,
        DefaultYear: '2024); system("id"' })])]);
    assert.notStrictEqual(bad.status, 0);
    assert.ok(bad.lines.some((l) => l.startsWith('Error: ') && l.includes('default year')), bad.lines.join('\n'));
    assert.ok(!fs.existsSync(bad.out));
});

// Catches a name with a quote or a reserved word breaking the description's PHP.
test('hostile names stay inside literals', () => {
    const hostile = source("o'rders", 'TABLE', { Fields: [field('id', 3, { IsPrimaryKey: true }),
        field("it's", 202, { GroupLevel: 1, SummaryCount: true }), field('order', 131, { SummarySum: true })] });
    const run = generate([hostile, report("Sales 'Q'", "o'rders", hostile.Fields)]);
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    const d = description(run.out, 'Sales__Q_');
    assert.strictEqual(d.source, "o'rders");
    assert.deepStrictEqual(d.groups.map((g) => g.field), ["it's"]);
    assert.strictEqual(d.pages.summary, 'Sales__Q_summary.php');
});

// ---- crosstab and dashboard reports, drill-down

function crosstabFields() {
    return [
        field('id', 3, { ShowOnList: false, DrilldownParameter: true }),
        field('region', 202, { CrosstabRowPosition: 2, SortOrder: 'DESC', ShowGroupSummary: true,
            DetailReport: 'ORDERS', DrilldownSourceFields: 'region||placed', DrilldownTargetFields: 'region||nothere' }),
        field('placed', 135, { CrosstabColumn: 1, CrosstabInterval: 'q', CrosstabYearFilter: true }),
        field('amount', 131, { CrosstabRowPosition: 0, CrosstabValueLines: 3, CrosstabSummaryType: 'COUNT' }),
        field('note', 202, { CrosstabRowPosition: 1 }),
    ];
}

// Catches row headings in field order instead of position order, value lines not paired entry by
// entry, a summary outside the five kept, an interval outside the five kept, the options lost,
// a drill-down pair naming no target field kept, the detail page not found by its name in
// another case, and a dashboard item without its report's page.
test('a crosstab and a dashboard get their pages and descriptions; drill-down links pair', () => {
    const orders = source('orders', 'TABLE', { Fields: [field('id', 3, { IsPrimaryKey: true }),
        field('region', 202, { DrilldownParameter: true }), field('placed', 135), field('amount', 131)] });
    const cross = report('Cross', 'orders', crosstabFields(), { ReportKind: 'crosstab', IncludeRowSums: true,
        ShowGrandSummary: true, ShowEmptyRows: true, CrosstabValueFields: 'amount||amount||region||note',
        CrosstabSummaryTypes: 'SUM||COUNT||MEDIAN' });
    const items = [{ Key: 'Item1', Kind: 'Table', ObjectName: 'cross', ChartName: '', Width: 99999, Height: 120 },
        { Key: 'Item2', Kind: 'Table', ObjectName: 'Gone', ChartName: '', Width: 0, Height: 0 },
        { Key: 'Item3', Kind: 'Chart', ObjectName: 'Cross', ChartName: 'Chart1', Width: 0, Height: 0 }];
    const run = generate([orders, cross,
        report('Board', '', [], { ReportKind: 'dashboard', DashboardType: 'Custom', DashboardItems: items }),
        report('Odd', '', [], { ReportKind: 'dashboard', DashboardType: 'spiral', DashboardItems: [] })]);
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    for (const page of ['Crosscrosstab.php', 'Boarddashboard.php', 'Odddashboard.php'])
        assert.ok(fs.existsSync(path.join(run.out, page)), page);
    const crosstab = description(run.out, 'Cross');
    assert.strictEqual(crosstab.kind, 'crosstab');
    assert.deepStrictEqual(crosstab.rows, [{ field: 'note', order: 'ASC', summary: false },
        { field: 'region', order: 'DESC', summary: true }]);
    assert.deepStrictEqual(crosstab.column, { field: 'placed', interval: 'q', order: 'ASC', yearFilter: true });
    assert.deepStrictEqual(crosstab.values, [{ field: 'amount', summary: 'SUM' }, { field: 'amount', summary: 'COUNT' }]);
    assert.deepStrictEqual([crosstab.showRowSums, crosstab.showGrandSummary, crosstab.showPageSummary,
        crosstab.showEmptyRows], [true, true, false, true]);
    const region = crosstab.fields.find((f) => f.name === 'region');
    assert.deepStrictEqual(region.drilldown, { page: 'orderslist.php', params: [{ source: 'region', param: 'region' }] });
    assert.strictEqual(description(run.out, 'orders').fields.find((f) => f.name === 'region').drilldownParameter, true);
    const board = description(run.out, 'Board');
    assert.strictEqual(board.dashboardType, 'custom');
    assert.deepStrictEqual(board.items, [{ kind: 'table', object: 'cross', chart: '', width: 9999, height: 120,
        caption: 'Cross', meta: 'Cross', pageKind: 'crosstab', page: 'Crosscrosstab.php' }]);
    assert.strictEqual(description(run.out, 'Odd').dashboardType, 'vertical');
    const found = warnings(run);
    for (const text of ['"Gone"', '"Chart1"', '"spiral"'])
        assert.strictEqual(found.filter((l) => l.includes(text)).length, 1, text + '\n' + found.join('\n'));
});

// Catches a link to a detail object that is not generated written anyway (or failing the run).
test('a drill-down to an object that is not generated leaves the link out with one warning', () => {
    const fields = crosstabFields();
    fields[1].DetailReport = 'Elsewhere';
    const run = generate([source(), report('Cross', 'orders', fields, { ReportKind: 'crosstab',
        CrosstabValueFields: 'amount', CrosstabSummaryTypes: 'SUM' })]);
    assert.strictEqual(run.status, 0, run.lines.join('\n'));
    assert.strictEqual(description(run.out, 'Cross').fields.find((f) => f.name === 'region').drilldown, undefined);
    assert.strictEqual(warnings(run).filter((l) => l.includes('"Elsewhere"')).length, 1, warnings(run).join('\n'));
});
