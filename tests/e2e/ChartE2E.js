'use strict';
// The generated charts in chromium: every chart page draws its canvas, the column chart's
// configuration code set its title, a run-time sort reorders its chart, the report page draws
// all its charts, a dashboard its chart item, and a click on a bar opens the detail list limited
// to that bar's region; no console error or Content-Security-Policy violation. Screenshots go to
// the folder given.
// Usage: node ChartE2E.js <base URL of the served site> <screenshot folder> [charts|pages]
// "charts" checks the chart pages alone, "pages" the rest; both by default.
// VARNISTO_CHROMIUM names the browser; NODE_PATH finds puppeteer-core.

const assert = require('assert');
const path = require('path');
const { runBrowserChecks } = require('./browserSupport');

const [base, shots, part] = process.argv.slice(2);
// Each chart page and the Chart.js controller of its first series.
const CHARTS = { Col: 'bar', Pie: 'pie', Lines: 'line', Stack: 'bar', Dual: 'bar', Candle: 'candlestick' };

// Waits until every chart canvas has its size (Chart.js sizes it after the style sheets), then
// tells for each whether it was drawn and as which Chart.js type.
async function drawnCharts(page) {
    await page.waitForFunction(() => [...document.querySelectorAll('canvas.varnisto-chart')]
        .every((canvas) => canvas.getBoundingClientRect().height > 0), { timeout: 10000 });
    return page.evaluate(() => [...document.querySelectorAll('canvas.varnisto-chart')].map((canvas) => ({
        drawn: canvas.getAttribute('data-chart-drawn') === '1',
        chart: window.Chart && window.Chart.getChart(canvas) ? window.Chart.getChart(canvas).getDatasetMeta(0).type : '',
    })));
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 700));

// A screenshot of the whole page: the viewport grown to the page first, since a full-page capture
// resizes the viewport under Chart.js, which clears a chart until it redraws at the new size.
async function snap(page, name) {
    const height = await page.evaluate(() => document.documentElement.scrollHeight);
    await page.setViewport({ width: 1280, height: Math.max(900, height) });
    await settle();
    await page.screenshot({ path: path.join(shots, name) });
    await page.setViewport({ width: 1280, height: 900 });
}

// Each chart page draws its one chart as its type.
async function checkChartPages(page) {
    for (const [name, type] of Object.entries(CHARTS)) {
        await page.goto(base + 'chart_rep' + name + 'chart.php', { waitUntil: 'networkidle0' });
        const drawn = await drawnCharts(page);
        assert.strictEqual(drawn.length, 1, name + ': ' + JSON.stringify(drawn));
        assert.ok(drawn[0].drawn && drawn[0].chart === type, name + ' is not drawn as ' + type + ': ' +
            JSON.stringify(drawn));
        await snap(page, 'chart-' + name.toLowerCase() + '.png');
    }
}

// The configuration code's title, the drill-down, the run-time sort, the report and the dashboard.
async function checkOtherPages(page) {
    await page.goto(base + 'chart_repColchart.php', { waitUntil: 'networkidle0' });
    const title = await page.evaluate(() => {
        const chart = window.Chart.getChart(document.querySelector('canvas.varnisto-chart'));
        return chart.options.plugins.title.text;
    });
    assert.strictEqual(title, 'Set by code');

    // The second bar: its region is the chart's second category.
    const target = await page.evaluate(() => {
        const canvas = document.querySelector('canvas.varnisto-chart');
        const chart = window.Chart.getChart(canvas);
        const bar = chart.getDatasetMeta(0).data[1];
        const box = canvas.getBoundingClientRect();
        return { x: box.left + bar.x, y: box.top + (bar.y + bar.base) / 2, region: chart.data.labels[1] };
    });
    await Promise.all([page.waitForNavigation({ waitUntil: 'networkidle0' }), page.mouse.click(target.x, target.y)]);
    const url = new URL(page.url());
    assert.strictEqual(url.pathname.replace(/.*\//, ''), 'chart_saleslist.php');
    assert.strictEqual(url.searchParams.get('region'), target.region);
    const regions = await page.evaluate(() => [...document.querySelectorAll('table tbody tr')]
        .map((row) => row.textContent));
    assert.ok(regions.length > 0 && regions.every((text) => text.includes(target.region)),
        'the detail list shows only ' + target.region + ': ' + JSON.stringify(regions));
    await snap(page, 'chart-drilldown.png');

    // The run-time sort redraws the chart in the order chosen.
    await page.goto(base + 'chart_repRunchart.php', { waitUntil: 'networkidle0' });
    await drawnCharts(page);
    await page.select('select.varnisto-chart-sort', '4');
    const sorted = await page.evaluate(() => {
        const chart = window.Chart.getChart(document.querySelector('canvas.varnisto-chart'));
        return chart.data.datasets[0].data;
    });
    assert.ok(sorted.length === 4 && sorted.every((v, i) => i === 0 || sorted[i - 1] >= v), JSON.stringify(sorted));
    await snap(page, 'chart-run-time-sort.png');

    await page.goto(base + 'chart_repsummary.php', { waitUntil: 'networkidle0' });
    const onReport = await drawnCharts(page);
    assert.strictEqual(onReport.length, 8, JSON.stringify(onReport));
    assert.ok(onReport.every((c) => c.drawn && c.chart !== ''), JSON.stringify(onReport));
    await snap(page, 'chart-report.png');

    await page.goto(base + 'chart_dashdashboard.php', { waitUntil: 'networkidle0' });
    const onDashboard = await drawnCharts(page);
    assert.ok(onDashboard.length === 1 && onDashboard[0].drawn, JSON.stringify(onDashboard));
    await snap(page, 'chart-dashboard.png');
}

runBrowserChecks('charts', shots, async ({ page }) => {
    await page.setViewport({ width: 1280, height: 900 });
    if (part !== 'pages') await checkChartPages(page);
    if (part !== 'charts') await checkOtherPages(page);
});
