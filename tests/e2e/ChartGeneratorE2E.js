'use strict';
// The generator's chart module on its own (no program, no server): the type classes, the
// effective values a chart's description carries, which chart pages, scripts and libraries are
// written, drill-down pairs, a dashboard's chart items and the menu's chart items.
// Usage: node ChartGeneratorE2E.js <build folder> (the other arguments are not read)

const assert = require('assert');
const path = require('path');
const { check, finish } = require('./e2eSupport');

const generator = path.join(__dirname, '..', '..', 'template', 'node_modules', 'varnisto');
const charts = require(path.join(generator, 'charts.js'));
const { menuTree } = require(path.join(generator, 'menu.js'));

function field(name, param = name) {
    return { name, param, caption: name };
}

// A report object as the generator builds it, and its raw script object with `rawCharts`.
function report(rawCharts, extra = {}) {
    const obj = { name: 'Sales Rep', safeName: 'Sales_Rep', metaName: 'Sales_Rep', caption: 'Sales', pages: {},
        fields: [], description: { kind: 'summary', pages: {}, fields: [field('region'), field('series'),
            field('amount'), field('qty'), field('o'), field('h'), field('l'), field('c')] } };
    const raw = { TblName: 'Sales Rep', Fields: [{ Name: 'amount', CrosstabSummaryType: 'AVG' }], Charts: rawCharts,
        ...extra };
    return { obj, raw };
}

function chart(name, settings = {}) {
    return { Name: name, Caption: name, ChartType: 1001, Show: true, XField: 'region', YFields: 'amount',
        SortType: 1, ...settings };
}

// Runs the module over the objects; returns the files and the warnings.
function attach(pairs, script = {}, extraObjects = []) {
    const warnings = [];
    const names = { pages: new Set(['sales_rep']) };
    const objects = [...pairs.map((p) => p.obj), ...extraObjects.map((p) => p.obj)];
    const raws = [...pairs.map((p) => p.raw), ...extraObjects.map((p) => p.raw)];
    const files = charts.attach(objects, raws, { Project: {}, ...script }, {
        warn: (text) => warnings.push(text), manifest: { ObjectPages: [{ Id: 'rptchart' }] }, genAll: false, names,
        packageFile: (folder, name) => 'content of ' + name, cacheFolder: '/cache', templates: { rptchart: {} },
        uniqueName: (base, used) => { used.add(base.toLowerCase()); return base; },
        safeIdentifier: (n) => n.replace(/[^A-Za-z0-9_]/g, '_'), pageFileName: (project, safe, kind) => safe + kind + '.php',
        htmlEscape: String, phpLiteral: JSON.stringify, phpString: JSON.stringify, PUBLIC_MODE: 0o644,
        fs: { existsSync: () => false }, path, projectFolder: '/site' });
    return { files: files.map((f) => f.name), content: files, warnings };
}

(async () => {
    await check('the type classes over the chart types', () => {
        const cases = [[1005, 0, 'single'], [1001, 1, 'single'], [2002, 0, 'seriesField'], [3004, 1, 'seriesPerField'],
            [4021, 1, 'seriesPerField'], [4031, 0, 'seriesField'], [5099, 0, 'candlestick']];
        for (const [type, seriesType, expected] of cases)
            assert.strictEqual(charts.typeClass(type, seriesType), expected, type + '/' + seriesType);
    });

    await check('effective values: the summary default, a stored sort type 7, colours, titles', () => {
        const one = report([chart('Avg', { SortType: 7, BackgroundColor: 'FFEEDD', Palette: '#AA0000|red|#00bb00',
            YCaptions: 'Amount|Quantity', Position: 9 })]);
        attach([one]);
        const [desc] = one.obj.description.charts;
        assert.deepStrictEqual(desc.summaries, ['AVG']);
        assert.strictEqual(desc.sortType, 0);
        assert.strictEqual(desc.background, '#ffeedd');
        assert.deepStrictEqual(desc.palette, ['#aa0000', '#00bb00']);
        assert.deepStrictEqual([desc.yTitle, desc.y2Title, desc.position], ['Amount', 'Quantity', 4]);
        const sum = report([chart('Sum', { YFields: 'qty' })]);
        attach([sum]);
        assert.deepStrictEqual(sum.obj.description.charts[0].summaries, ['SUM']);
    });

    await check('pages: Show off and an unticked page are not written; the libraries come with a chart', () => {
        const rep = report([chart('Col'), chart('Hidden', { Show: false }), chart('Off', { OutputSelection: 'rptchart=0' }),
            chart('Ticked', { OutputPages: [{ Id: 'rptchart', Output: true }], OutputSelection: 'rptchart=0' }),
            chart('Candle', { ChartType: 5099, YFields: 'o|h|l|c' })]);
        const { files } = attach([rep]);
        assert.deepStrictEqual(files, ['Sales_RepColchart.php', 'Sales_RepTickedchart.php', 'Sales_RepCandlechart.php',
            'js/chart.umd.min.js', 'js/chartjs-chart-financial.min.js']);
        assert.deepStrictEqual(rep.obj.description.charts.map((c) => [c.name, c.page]), [['Col', 'Sales_RepColchart.php'],
            ['Off', ''], ['Ticked', 'Sales_RepTickedchart.php'], ['Candle', 'Sales_RepCandlechart.php']]);
        assert.deepStrictEqual(attach([report([chart('Hidden', { Show: false })])]).files, []);
    });

    await check('what cannot be drawn is left out with a warning', () => {
        const rep = report([chart('NoSeries', { ChartType: 2001, SeriesType: 0, SeriesField: '' }),
            chart('Gone', { YFields: 'amount|missing' }), chart('ThreePrices', { ChartType: 5099, YFields: 'o|h|l' })]);
        const { warnings } = attach([rep]);
        assert.deepStrictEqual(rep.obj.description.charts.map((c) => [c.name, c.yFields]), [['Gone', ['amount']]]);
        assert.strictEqual(warnings.length, 3, warnings.join('\n'));
    });

    await check('the configuration script wraps the code in a function of the configuration', () => {
        const code = { ScriptType: 'Client', ScriptCodeType: 'Chart', ScriptName: 'Config', ScriptID: '',
            TableName: 'Sales Rep', ItemName: 'Col', Code: 'config.options.x = "</script>";' };
        const { content } = attach([report([chart('Col')])], { CustomCode: [code] });
        const script = content.find((f) => f.name === 'js/custom/Sales_Rep_Col_chart.js');
        assert.ok(script, content.map((f) => f.name).join(', '));
        assert.ok(script.content.includes('window.Varnisto.chartConfig("Sales_Rep:Col", function (config) {\n' +
            code.Code + '\n});'), script.content);
    });

    await check('drill-down pairs name the target fields\' variables by role', () => {
        const detail = { obj: { name: 'orders', metaName: 'orders', pages: { list: { fileName: 'orderslist.php' } },
            fields: [field('Region Name', 'Region_Name'), field('kind')], description: { pages: {}, fields: [] } },
        raw: {} };
        const rep = report([chart('Drill', { ChartType: 2001, SeriesField: 'series', DetailReport: 'ORDERS',
            DrilldownSourceFields: 'region||series||amount', DrilldownTargetFields: 'Region Name||kind||kind' })]);
        attach([rep], {}, [detail]);
        assert.deepStrictEqual(rep.obj.description.charts[0].drilldown, { page: 'orderslist.php',
            pairs: [{ role: 'category', param: 'Region_Name' }, { role: 'series', param: 'kind' }] });
    });

    await check('a dashboard keeps the chart items whose chart is drawn', () => {
        const rep = report([chart('Col'), chart('Hidden', { Show: false })]);
        const dashboard = { obj: { name: 'dash', metaName: 'dash', pages: {}, description: { kind: 'dashboard',
            pages: {}, fields: [], items: [{ kind: 'chart', object: 'Sales Rep', chart: 'col', meta: 'Sales_Rep' },
                { kind: 'chart', object: 'Sales Rep', chart: 'Hidden', meta: 'Sales_Rep' },
                { kind: 'table', object: 'Sales Rep' }] } }, raw: {} };
        const { warnings } = attach([rep], {}, [dashboard]);
        assert.deepStrictEqual(dashboard.obj.description.items.map((i) => i.chart || i.kind), ['Col', 'table']);
        assert.strictEqual(warnings.length, 1);
    });

    await check('menu items "object|chart" link to the chart pages', () => {
        const objects = [{ name: 'Sales Rep', caption: 'Sales', pages: { summary: { fileName: 'Sales_Repsummary.php' } },
            chartPages: { Col: 'Sales_RepColchart.php' } }];
        const items = [{ Id: 1, ParentId: -1, Text: 'Col', Url: 'sales rep|col', Type: 'Chart', Show: true },
            { Id: 2, ParentId: -1, Text: 'None', Url: 'Sales Rep|Pie', Type: 'Chart', Show: true },
            { Id: 3, ParentId: -1, Text: 'Report', Url: 'Sales Rep', Show: true }];
        assert.deepStrictEqual(menuTree(items, objects).map((i) => [i.text, i.url]),
            [['Col', 'Sales_RepColchart.php'], ['Report', 'Sales_Repsummary.php']]);
    });

    finish();
})();
