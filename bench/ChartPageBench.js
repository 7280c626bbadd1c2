'use strict';
// The generated chart page over 100,000 rows, served by php -S: a multi-series column chart of
// the amount by region (1,000 regions) and a series field of five values, in one grouped
// statement. Prints the page's median time and its ratio to the 1 s goal, and its ratio to a
// hand-written PDO page running the same GROUP BY and printing its rows as JSON, the two
// requested in turn in the same run, against the 1.2x limit. OPcache is on, as on a PHP host
// (VARNISTO_BENCH_OPCACHE=0: off). Exits with 1 when a ratio is over its limit.
// Usage: node ChartPageBench.js <build folder> [SQLite] [MariaDB] [PostgreSQL]

const path = require('path');
const { timed, interleavedMedians, phpQuoted, generateSite, verdict, runForDatabases, fillTable, benchServedSite } =
    require('./benchSupport');

const [buildArg, ...kinds] = process.argv.slice(2);
const buildFolder = path.resolve(buildArg || '.');
const ROWS = 100000;
const REGIONS = 1000;
const SERIES = 5;
const GOAL_MS = 1000;
const LIMIT = 1.2;
const ROUNDS = 41;
const TABLE = 'bench_chart_sales';
const PG_SCHEMA = 'bench_chart';

function fill(db) {
    return fillTable(db, {
        schema: PG_SCHEMA, table: TABLE, rows: ROWS,
        columns: ['region varchar(40) NOT NULL', 'series varchar(10)', 'amount decimal(10,2)'],
        rowValues: (i) => `'Region ${String(i % REGIONS).padStart(4, '0')}', 'S${i % SERIES}', ${(i % 1000) / 4}`,
    });
}

function field(Name, AdoType) {
    return { Name, FldVar: Name, AdoType, Supported: true, ShowOnList: true, EditTag: 'TEXT' };
}

// The source table and a report with one chart.
function objects() {
    const fields = [field('id', 3), field('region', 202), field('series', 202), field('amount', 131)];
    const source = { TblName: TABLE, TblType: 'TABLE', TblGen: false, PrimaryKey: 'id', Fields: fields };
    const chart = { Name: 'Sales', Caption: 'Sales', ChartType: 2001, Show: true, Order: 1, SortType: 4, Position: 1,
        XField: 'region', YFields: 'amount', SummaryFunction: 'SUM', SeriesType: 0, SeriesField: 'series',
        SeriesFieldOrder: 'ASC' };
    return [source, { TblName: 'chartrep', TblType: 'REPORT', ReportKind: 'summary', SourceObject: TABLE, TblGen: true,
        ShowReport: true, Fields: fields, Charts: [chart] }];
}

// The same grouping by hand: one GROUP BY, its rows as JSON in an escaped attribute.
function handWritten(db, table) {
    const sql = `SELECT region, series, SUM(amount) FROM ${table} GROUP BY region, series ORDER BY region`;
    return `<?php
declare(strict_types=1);
$pdo = new PDO(${JSON.stringify(db.dsn)}, ${JSON.stringify(db.user)}, ${JSON.stringify(db.password)},
    [PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION, PDO::ATTR_EMULATE_PREPARES => false]);
$rows = $pdo->query(${phpQuoted(sql)})->fetchAll(PDO::FETCH_NUM);
$json = json_encode($rows, JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT);
?><!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Sales</title></head><body>
<canvas data-chart="<?= htmlspecialchars($json, ENT_QUOTES, 'UTF-8') ?>"></canvas></body></html>
`;
}

async function benchOne(kind, work) {
    const options = {
        fill, generate: (site, db) => generateSite(buildFolder, work, site, db, kind, objects(), PG_SCHEMA),
        handWritten, table: TABLE, pgSchema: PG_SCHEMA,
    };
    await benchServedSite(kind, work, options, async (server, opcache) => {
        const page = await timed(server.url + 'chartrepSaleschart.php');
        const categories = (page.body.match(/&quot;categories&quot;:\[(.*?)\]/) || ['', ''])[1].split(',').length;
        console.log(`${kind}: ${ROWS} rows, ${REGIONS} regions, ${SERIES} series; OPcache ${opcache ? 'on' : 'off'}; ` +
            `statements ${page.statements}; categories shown ${categories}`);
        const [hand, ms] = await interleavedMedians(server.url, ['handwritten.php', 'chartrepSaleschart.php'], ROUNDS);
        const label = `${kind}, chart page (median of ${ROUNDS})`;
        console.log(`${label}: ${ms.toFixed(1)} ms, to the ${GOAL_MS} ms goal ${verdict(label + ' to the goal', ms / GOAL_MS, 1)}; ` +
            `the hand-written GROUP BY page ${hand.toFixed(1)} ms, to it ${verdict(label, ms / hand, LIMIT)}`);
    });
}

runForDatabases('chartbench', kinds, benchOne);
