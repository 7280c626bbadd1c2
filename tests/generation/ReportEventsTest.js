'use strict';
// The project's code on the report pages and the custom files of a generated site, served by
// PHP's built-in server: Report_Selecting limits a report's rows, Report_Top stands above the
// page, Report_Ready is linked, Dashboard_Loading runs before the dashboard, and a custom file
// shows what its Custom_Loading prints or returns, in the layout or as the whole answer.
//
//   node ReportEventsTest.js <build folder>

const assert = require('assert');
const path = require('path');
const test = require('node:test');
const { field, table, generatorIn, databases, serve, warnings } = require('./GeneratorRun');

const build = path.resolve(process.argv[2] || '.');
const { work, generate } = generatorIn(build, 'reportevents');
// A name of this run's own on the shared servers.
const ORDERS = 'vrt_' + process.pid + '_orders';

const orders = () => table(ORDERS, { TblVar: 'orders', Fields: [field('id', 3, { IsPrimaryKey: true }),
    field('region', 202), field('amount', 131)] });
const sales = { TblName: 'Sales', TblType: 'REPORT', ReportKind: 'summary', SourceObject: ORDERS, TblVar: '',
    TblGen: true, ShowReport: true, ShowGrandSummary: true, Fields: [field('region', 202, { GroupLevel: 1 }),
        field('amount', 131, { SummarySum: true })] };
const overview = { TblName: 'Overview', TblType: 'REPORT', ReportKind: 'dashboard', DashboardType: 'vertical',
    TblVar: '', TblGen: true };
const customFile = (TblName, extra = {}) => ({ TblName, TblType: 'REPORT', ReportKind: 'custom', TblGen: true,
    TblCaption: TblName + ' caption', ...extra });

function code(ScriptType, ScriptName, ScriptID, TableName, Code) {
    return { ScriptType, ScriptCodeType: 'Table', ScriptName, ScriptID, TableName, ItemName: '', Code };
}

const CODE = [
    code('Server', 'Report_Selecting', 'summary', 'Sales',
        'function Report_Selecting(string &$filter): void\n{\n    $filter = "region <> \'Northland\'";\n}'),
    code('Template', 'Report_Top', 'summary', 'Sales', '<p class="sales-top">Sales from the south</p>'),
    code('Client', 'Report_Ready', 'summary', 'Sales', 'document.body.dataset.ready = "sales";'),
    code('Server', 'Dashboard_Loading', 'dashboard', 'Overview',
        'function Dashboard_Loading(): void\n{\n    echo "<!-- dashboard loading -->";\n}'),
    code('Server', 'Custom_Loading', 'custom', 'welcome',
        'function Custom_Loading(): string\n{\n    echo "<h2>Welcome</h2>";\n' +
        '    return "<p>" . date("Y") . "</p>";\n}'),
    code('Template', 'Report_Top', 'custom', 'welcome', '<div class="welcome-top">Top</div>'),
    code('Server', 'Custom_Loading', 'custom', 'plain',
        'function Custom_Loading(): void\n{\n    echo "plain content";\n}'),
];

// Catches report events still refused ("is not written yet") and a custom file whose page is
// always empty: its content callable was written empty and its own code left out.
test('the report pages and the custom files run the project\'s code', async () => {
    for (const db of databases(path.join(work, 'data.db'))) {
        db.run(['DROP TABLE IF EXISTS ' + ORDERS,
            'CREATE TABLE ' + ORDERS + ' (id INTEGER PRIMARY KEY, region VARCHAR(20), amount NUMERIC(10, 2))',
            'INSERT INTO ' + ORDERS + " VALUES (1, 'Northland', 10), (2, 'Southland', 20), (3, 'Southland', 5)"]);
        try {
            await servedCode(db);
        } finally {
            db.run(['DROP TABLE IF EXISTS ' + ORDERS]);
        }
    }
});

async function servedCode(db) {
    const run = generate([orders(), sales, overview, customFile('welcome', { IncludeFiles: true }),
        customFile('plain', { OutputFolder: 'pages' })], { CustomCode: CODE, Database: db.database });
    assert.strictEqual(run.status, 0, db.name + ': ' + run.lines.join('\n'));
    assert.deepStrictEqual(warnings(run).filter((w) => /report|custom/i.test(w)), []);
    const server = await serve(run.out);
    try {
        const get = async (page) => {
            const answer = await fetch(server.base + page);
            return { status: answer.status, body: await answer.text() };
        };
        const report = await get('Salessummary.php');
        assert.strictEqual(report.status, 200, db.name + ': ' + report.body);
        assert.match(report.body, /Southland/);
        assert.doesNotMatch(report.body, /Northland/, db.name + ': Report_Selecting leaves the north out');
        assert.match(report.body, /<p class="sales-top">Sales from the south<\/p>/);
        assert.match(report.body, /<script src="[^"]*js\/events\/Sales_summary\.js"/);
        assert.match((await get('js/events/Sales_summary.js')).body, /dataset\.ready = "sales"/);

        const dashboard = await get('Overviewdashboard.php');
        assert.strictEqual(dashboard.status, 200, dashboard.body);
        assert.match(dashboard.body, /<!-- dashboard loading -->/);

        const welcome = await get('welcome.php');
        assert.strictEqual(welcome.status, 200, welcome.body);
        assert.match(welcome.body, /<html/, 'with the common files the content stands in the layout');
        assert.match(welcome.body, /welcome caption/);
        assert.match(welcome.body, /<div class="welcome-top">Top<\/div>[\s\S]*<h2>Welcome<\/h2><p>\d{4}<\/p>/);

        const plain = await get('pages/plain.php');
        assert.strictEqual(plain.status, 200, plain.body);
        assert.strictEqual(plain.body, 'plain content', 'without the common files the content is the answer');
    } finally {
        server.stop();
    }
}

// The custom file's code goes into its file as any server event's: code that would end its file
// early stops the run before anything is written.
test('a custom file\'s code that would end its file stops the run', () => {
    for (const bad of ['function Custom_Loading(): void { echo "x"; } ?><?php system("id");',
        'function Custom_Loading(): void { } } namespace Other { function f() {}']) {
        const run = generate([customFile('welcome')], { CustomCode: [code('Server', 'Custom_Loading', 'custom',
            'welcome', bad)] });
        assert.strictEqual(run.status, 1, bad);
        assert.ok(run.lines.some((l) => /^Error: The server event "Custom_Loading" of "welcome" holds/.test(l)),
            run.lines.join('\n'));
    }
});
