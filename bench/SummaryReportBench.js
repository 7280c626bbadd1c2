'use strict';
// The generated summary report page over 100,000 rows: two group levels (a region, then the
// order date by year), three summaries of the amount (Sum, Avg, Count), served by php -S. Two
// pages are timed: "Detail and summary" with 10 first-level groups a page, and "Summary only"
// over every group on one page. Prints each page's median time and its ratio to the 1 s goal,
// and its ratio to a hand-written PDO page showing the same summaries from one GROUP BY, timed
// in turn with them in the same run, against the 1.2x limit. OPcache is on, as on a PHP host
// (VARNISTO_BENCH_OPCACHE=0: off). Exits with 1 when a ratio is over its limit.
// Usage: node SummaryReportBench.js <build folder> [SQLite] [MariaDB] [PostgreSQL]

const path = require('path');
const { timed, interleavedMedians, phpQuoted, generateSite, verdict, runForDatabases, fillTable, benchServedSite } =
    require('./benchSupport');

const [buildArg, ...kinds] = process.argv.slice(2);
const buildFolder = path.resolve(buildArg || '.');
const ROWS = 100000;
const REGIONS = 1000;
const GROUPS_A_PAGE = 10;
const GOAL_MS = 1000;
const LIMIT = 1.2;
const ROUNDS = 31;
const TABLE = 'bench_sales';
const PG_SCHEMA = 'bench_summary';

function dateOf(i) {
    const day = new Date(Date.UTC(2024, 0, 1) + (i % 730) * 86400000);
    return day.toISOString().slice(0, 10);
}

function fill(db) {
    return fillTable(db, {
        schema: PG_SCHEMA, table: TABLE, rows: ROWS,
        columns: ['region varchar(40) NOT NULL', 'placed date', 'amount decimal(10,2)', 'note varchar(60)'],
        rowValues: (i) => `'Region ${String(i % REGIONS).padStart(4, '0')}', '${dateOf(i)}', ` +
            `${i % 97 === 0 ? 'NULL' : String((i % 1000) / 4)}, 'Order ${i}'`,
        after: [`CREATE INDEX ${TABLE}_region ON {table} (region, placed)`],
    });
}

function field(Name, AdoType, extra = {}) {
    return { Name, FldVar: Name, AdoType, Supported: true, ShowOnList: true, EditTag: 'TEXT', ...extra };
}

function report(name, showDetails) {
    return { TblName: name, TblType: 'REPORT', ReportKind: 'summary', SourceObject: TABLE, TblGen: true,
        ShowReport: true, ShowDetailSummary: showDetails, ShowGrandSummary: true,
        GroupPerPage: showDetails ? GROUPS_A_PAGE : 0,
        Fields: [field('id', 3), field('region', 202, { GroupLevel: 1, ShowGroupSummary: true }),
            field('placed', 133, { GroupLevel: 2, GroupByInterval: 'y', ShowGroupSummary: true }),
            field('amount', 131, { SummarySum: true, SummaryAvg: true, SummaryCount: true }),
            field('note', 202, { SortPosition: 1 })] };
}

// The staged generator on a script of the source table and the two reports.
function generate(work, site, db, kind) {
    const source = { TblName: TABLE, TblType: 'TABLE', TblGen: false, PrimaryKey: 'id',
        Fields: [field('id', 3, { IsPrimaryKey: true }), field('region', 202), field('placed', 133),
            field('amount', 131), field('note', 202)] };
    generateSite(buildFolder, work, site, db, kind, [source, report('detailed', true), report('summaries', false)],
        PG_SCHEMA);
}

// The same report by hand: one GROUP BY over both levels, whose rows give each region's and the
// grand summaries as they are read; a header row per region, a row per year and per region with
// its Sum, Avg and Count, and the grand summary's row, printed escaped, the sums and averages to
// two decimals.
function handWritten(db, table) {
    const year = { sqlite: "strftime('%Y', placed)", pgsql: 'EXTRACT(YEAR FROM placed)', mysql: 'YEAR(placed)' }[db.dialect];
    const sql = `SELECT region, ${year} AS y, SUM(amount), AVG(COALESCE(amount, 0)), COUNT(*) FROM ${table} ` +
        `GROUP BY region, ${year} ORDER BY region, y`;
    return `<?php
declare(strict_types=1);
$pdo = new PDO(${JSON.stringify(db.dsn)}, ${JSON.stringify(db.user)}, ${JSON.stringify(db.password)},
    [PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION, PDO::ATTR_EMULATE_PREPARES => false]);
$rows = $pdo->query(${phpQuoted(sql)})->fetchAll(PDO::FETCH_NUM);
$h = static fn($v): string => htmlspecialchars((string)$v, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
$n = static fn($v): string => number_format((float)$v, 2);
$line = static fn(string $caption, $sum, $count): string => '<tr><td>' . $h($caption) . '</td><td>' . $n($sum) .
    '</td><td>' . ($count > 0 ? $n($sum / $count) : '') . '</td><td>' . $h($count) . "</td></tr>\n";
$region = null;
$sum = $count = $grandSum = $grandCount = 0;
?><!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Sales</title></head><body><table class="table table-sm">
<?php foreach ($rows as [$name, $y, $ySum, $yAvg, $yCount]):
    if ($name !== $region):
        if ($region !== null) echo $line('Summary for region: ' . $region, $sum, $count);
        $region = $name;
        $sum = $count = 0; ?>
<tr><th colspan="4">region: <?= $h($name) ?></th></tr>
<?php endif;
    $sum += (float)$ySum;
    $count += (int)$yCount;
    $grandSum += (float)$ySum;
    $grandCount += (int)$yCount; ?>
<tr><td><?= $h($y) ?></td><td><?= $n($ySum) ?></td><td><?= $n($yAvg) ?></td><td><?= $h($yCount) ?></td></tr>
<?php endforeach;
if ($region !== null) echo $line('Summary for region: ' . $region, $sum, $count);
echo $line('Grand Summary', $grandSum, $grandCount); ?>
</table></body></html>
`;
}

function count(body, rowClass) {
    return body.split('<tr class="' + rowClass).length - 1;
}

function goalLine(label, ms, handMs) {
    console.log(`${label}: ${ms.toFixed(1)} ms, to the ${GOAL_MS} ms goal ${verdict(label + ' to the goal', ms / GOAL_MS, 1)}; ` +
        `the hand-written GROUP BY page ${handMs.toFixed(1)} ms, to it ${verdict(label, ms / handMs, LIMIT)}`);
}

async function benchOne(kind, work) {
    const options = {
        fill, generate: (site, db) => generate(work, site, db, kind),
        handWritten, table: TABLE, pgSchema: PG_SCHEMA,
    };
    await benchServedSite(kind, work, options, async (server, opcache) => {
        const detailed = await timed(server.url + 'detailedsummary.php');
        const summaries = await timed(server.url + 'summariessummary.php');
        console.log(`${kind}: ${ROWS} rows, ${REGIONS} regions over two years; OPcache ${opcache ? 'on' : 'off'}; ` +
            `statements: detail page ${detailed.statements}, summary-only page ${summaries.statements}; ` +
            `detail rows shown ${count(detailed.body, 'varnisto-detail-row')} and ` +
            `${count(summaries.body, 'varnisto-detail-row')}, first-level groups ` +
            `${count(detailed.body, 'varnisto-group-header varnisto-group-level-1')} and ` +
            `${count(summaries.body, 'varnisto-group-header varnisto-group-level-1')}`);
        const [hand, detailedMs, summariesMs] = await interleavedMedians(server.url,
            ['handwritten.php', 'detailedsummary.php', 'summariessummary.php'], ROUNDS);
        goalLine(`${kind}, detail and summary, ${GROUPS_A_PAGE} groups a page (median of ${ROUNDS})`, detailedMs, hand);
        goalLine(`${kind}, summary only, every group (median of ${ROUNDS})`, summariesMs, hand);
    });
}

runForDatabases('summarybench', kinds, benchOne);
