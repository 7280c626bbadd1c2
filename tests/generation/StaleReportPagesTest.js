'use strict';
// Reports whose source is gone (a view dropped since the last generation): the run leaves them
// out with a warning, and the pages an earlier run wrote for them leave the output folder too,
// instead of answering 500 beside the new site. Nothing but those pages is removed.
//
//   node StaleReportPagesTest.js <build folder>

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const test = require('node:test');
const { field, table, generatorIn, warnings } = require('./GeneratorRun');

const build = path.resolve(process.argv[2] || '.');
const { generate } = generatorIn(build, 'stale');

const totals = () => ({ ...table('ordertotals'), TblType: 'VIEW', PrimaryKey: '',
    Fields: [field('region', 202), field('amount', 131)] });

function report(TblName, ReportKind, extra = {}) {
    return { TblName, TblType: 'REPORT', ReportKind, SourceObject: 'ordertotals', TblVar: '', TblGen: true,
        ShowReport: true, ShowGrandSummary: true, Fields: [field('region', 202, { GroupLevel: 1 }),
            field('amount', 131, { SummarySum: true, CrosstabSummary: true })], ...extra };
}

const chart = { Name: 'By region', Caption: 'By region', ChartType: 1001, Show: true, XField: 'region',
    YFields: 'amount' };

const pagesOf = (out) => fs.readdirSync(out).filter((f) => f.endsWith('.php')).sort();

// Catches the pages of a dropped view's reports staying in the folder (every one answered 500),
// and a removal that takes a page another object wrote in this run or a file of the owner's.
test('the pages of left-out reports are removed, and nothing else', () => {
    const objects = [table('orders'), totals(), report('Sales', 'summary', { Charts: [chart] }),
        report('Quarters', 'crosstab')];
    const first = generate(objects);
    assert.strictEqual(first.status, 0, first.lines.join('\n'));
    const before = pagesOf(first.out);
    for (const page of ['Salessummary.php', 'SalesBy_regionchart.php', 'Quarterscrosstab.php'])
        assert.ok(before.includes(page), page + ' is written first: ' + before.join(' '));
    // The owner's own file under a name of a report page stays; so does any file of the site.
    const own = path.join(first.out, 'Quarterscrosstab.php');
    fs.writeFileSync(own, '<?php echo "the owner\'s own page";\n');

    const second = generate(objects.filter((o) => o.TblName !== 'ordertotals'), {}, first.out);
    assert.strictEqual(second.status, 0, second.lines.join('\n'));
    assert.strictEqual(warnings(second).filter((w) => /reads "ordertotals", which is not in the database/.test(w))
        .length, 2, warnings(second).join('\n'));
    const after = pagesOf(first.out);
    // The view's own pages stay: the generator never removed a dropped object's pages.
    assert.deepStrictEqual(before.filter((p) => !after.includes(p)), ['SalesBy_regionchart.php', 'Salessummary.php']);
    assert.ok(after.includes('orderslist.php'));
    assert.strictEqual(fs.readFileSync(own, 'utf8'), '<?php echo "the owner\'s own page";\n');
});

// A name that a left-out report's page shares with a page written in this run (another report's
// chart) is that page's now.
test('a page written in this run is never removed for a left-out report', () => {
    const other = { ...report('SalesBy', 'summary', { SourceObject: 'orders', Charts: [{ ...chart, Name: '_region' }],
        Fields: [field('name', 202, { GroupLevel: 1 }), field('id', 3, { SummarySum: true })] }) };
    other.Charts[0].XField = 'name';
    other.Charts[0].YFields = 'id';
    const objects = [table('orders'), totals(), report('Sales', 'summary', { Charts: [chart] }), other];
    const first = generate(objects);
    assert.strictEqual(first.status, 0, first.lines.join('\n'));
    const second = generate(objects.filter((o) => o.TblName !== 'ordertotals'), {}, first.out);
    assert.strictEqual(second.status, 0, second.lines.join('\n'));
    const after = pagesOf(first.out);
    assert.ok(!after.includes('Salessummary.php'), after.join(' '));
    assert.ok(after.includes('SalesBy_regionchart.php'), after.join(' '));
    assert.match(fs.readFileSync(path.join(first.out, 'SalesBy_regionchart.php'), 'utf8'), /'SalesBy'/);
});
