'use strict';
// The generated crosstab page over 100,000 rows and 40 columns: orders by employee (500 of
// them, 20 rows a page) and month (40 months), the amount's SUM and COUNT, row sums and the
// grand summary, served by php -S. Prints the page's median time and its ratio to the 1 s goal,
// and beside it a hand-written PDO page running the same GROUP BY, measured in the same run.
// OPcache is on, as on a PHP host (VARNISTO_BENCH_OPCACHE=0: off). Prints, never fails on a time.
// Usage: node CrosstabBench.js <build folder> [SQLite] [MariaDB] [PostgreSQL]

const path = require('path');
const { timed, medianOf, phpQuoted, generateSite, runForDatabases, fillTable, benchServedSite } = require('./benchSupport');

const [buildArg, ...kinds] = process.argv.slice(2);
const buildFolder = path.resolve(buildArg || '.');
const ROWS = 100000;
const EMPLOYEES = 500;
const MONTHS = 40;
const GOAL_MS = 1000;
const ROUNDS = 15;
const TABLE = 'bench_orders';
const PG_SCHEMA = 'bench_crosstab';

function dateOf(i) {
    const month = i % MONTHS;
    return `${2022 + Math.floor(month / 12)}-${String(month % 12 + 1).padStart(2, '0')}-${String(i % 28 + 1).padStart(2, '0')}`;
}

function fill(db) {
    return fillTable(db, {
        schema: PG_SCHEMA, table: TABLE, rows: ROWS,
        columns: ['employee varchar(40) NOT NULL', 'placed date', 'amount decimal(10,2)'],
        rowValues: (i) => `'Employee ${String(i % EMPLOYEES).padStart(4, '0')}', '${dateOf(i)}', ` +
            (i % 97 === 0 ? 'NULL' : String((i % 1000) / 4)),
        after: [`CREATE INDEX ${TABLE}_employee ON {table} (employee, placed)`],
    });
}

function field(Name, AdoType, extra = {}) {
    return { Name, FldVar: Name, AdoType, Supported: true, ShowOnList: true, EditTag: 'TEXT', ...extra };
}

// The staged generator on a script of the source table and the crosstab.
function generate(work, site, db, kind) {
    const fields = () => [field('id', 3), field('employee', 202), field('placed', 133), field('amount', 131)];
    const source = { TblName: TABLE, TblType: 'TABLE', TblGen: false, PrimaryKey: 'id', Fields: fields() };
    const crosstab = { TblName: 'orders', TblType: 'REPORT', ReportKind: 'crosstab', SourceObject: TABLE, TblGen: true,
        ShowReport: true, IncludeRowSums: true, ShowGrandSummary: true, CrosstabValueFields: 'amount||amount',
        CrosstabSummaryTypes: 'SUM||COUNT',
        Fields: [field('id', 3), field('employee', 202, { CrosstabRowPosition: 1, SortOrder: 'ASC' }),
            field('placed', 133, { CrosstabColumn: 1, CrosstabInterval: 'm', SortOrder: 'ASC' }),
            field('amount', 131, { CrosstabValueLines: 3, CrosstabSummaryType: 'COUNT' })] };
    generateSite(buildFolder, work, site, db, kind, [source, crosstab], PG_SCHEMA);
}

// The same cells by hand: one GROUP BY of employee and month, its rows printed escaped.
function handWritten(db, table) {
    const month = { sqlite: "strftime('%Y%m', placed)", pgsql: "TO_CHAR(placed, 'YYYYMM')",
        mysql: "DATE_FORMAT(placed, '%Y%m')" }[db.dialect];
    const sql = `SELECT employee, ${month} AS m, SUM(amount), COUNT(amount) FROM ${table} ` +
        `GROUP BY employee, ${month} ORDER BY employee, m`;
    return `<?php
declare(strict_types=1);
$pdo = new PDO(${JSON.stringify(db.dsn)}, ${JSON.stringify(db.user)}, ${JSON.stringify(db.password)},
    [PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION, PDO::ATTR_EMULATE_PREPARES => false]);
$rows = $pdo->query(${phpQuoted(sql)})->fetchAll(PDO::FETCH_NUM);
$h = static fn($v): string => htmlspecialchars((string)$v, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
?><!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Orders</title></head><body><table class="table table-sm">
<?php foreach (array_slice($rows, 0, 20 * ${MONTHS}) as $row): ?>
<tr><?php foreach ($row as $value): ?><td><?= $h($value) ?></td><?php endforeach ?></tr>
<?php endforeach ?>
</table></body></html>
`;
}

async function benchOne(kind, work) {
    const options = {
        fill, generate: (site, db) => generate(work, site, db, kind),
        handWritten, table: TABLE, pgSchema: PG_SCHEMA,
    };
    await benchServedSite(kind, work, options, async (server, opcache) => {
        const first = await timed(server.url + 'orderscrosstab.php');
        const columns = first.body.split('varnisto-crosstab-column').length - 1;
        const rows = first.body.split('<tr class="varnisto-crosstab-row').length - 1;
        console.log(`${kind}: ${ROWS} rows, ${EMPLOYEES} employees over ${MONTHS} months; OPcache ` +
            `${opcache ? 'on' : 'off'}; statements ${first.statements}; the page shows ${rows} rows and ` +
            `${columns} columns`);
        const hand = await medianOf(server.url + 'handwritten.php', ROUNDS);
        const ms = await medianOf(server.url + 'orderscrosstab.php', ROUNDS);
        const ratio = ms / GOAL_MS;
        console.log(`${kind}, crosstab page (median of ${ROUNDS}): ${ms.toFixed(1)} ms, ratio ${ratio.toFixed(2)} ` +
            `to the ${GOAL_MS} ms goal (${ratio <= 1 ? 'within' : 'OVER'}); the hand-written GROUP BY page ` +
            `${hand.toFixed(1)} ms`);
    });
}

runForDatabases('crosstabbench', kinds, benchOne);
