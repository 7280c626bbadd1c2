'use strict';
// The chart extension's settings in chromium: the options chart resolves every expected option
// (path below the chart's options => value) on the drawn chart instance, and the dual-Y chart
// draws a column series on the left axis and a line series on the right one; no console error
// or Content-Security-Policy violation. Screenshots go to the folder given.
// Usage: node ChartOptionsE2E.js <base URL> <screenshot folder> <expected options as JSON>
// VARNISTO_CHROMIUM names the browser; NODE_PATH finds puppeteer-core.

const assert = require('assert');
const path = require('path');
const { runBrowserChecks, pageScreenshot } = require('./browserSupport');

const [base, shots, expectedJson] = process.argv.slice(2);
const expected = JSON.parse(expectedJson);

runBrowserChecks('chartoptions', shots, async ({ page }) => {
    await page.setViewport({ width: 1280, height: 900 });
    await page.goto(base + 'opt_repOptschart.php', { waitUntil: 'networkidle0' });
    const resolved = await page.evaluate((paths) => {
        const chart = window.Chart.getChart(document.querySelector('canvas.varnisto-chart'));
        const out = {};
        for (const p of paths) out[p] = p.split('.').reduce((node, key) => (node == null ? node : node[key]),
            chart.options);
        return out;
    }, Object.keys(expected));
    for (const [option, value] of Object.entries(expected))
        assert.deepStrictEqual(resolved[option], value, option + ': ' + JSON.stringify(resolved[option]));
    await pageScreenshot(page, path.join(shots, 'chartoptions-opts.png'));

    await page.goto(base + 'opt_repDualchart.php', { waitUntil: 'networkidle0' });
    const dual = await page.evaluate(() => {
        const chart = window.Chart.getChart(document.querySelector('canvas.varnisto-chart'));
        return { datasets: chart.data.datasets.map((d) => ({ type: d.type, axis: d.yAxisID || 'y' })),
            scales: Object.keys(chart.scales), drawn: chart.getDatasetMeta(1).data.length };
    });
    assert.deepStrictEqual(dual.datasets, [{ type: 'bar', axis: 'y' }, { type: 'line', axis: 'y2' }],
        JSON.stringify(dual));
    assert.ok(dual.scales.includes('y') && dual.scales.includes('y2'), JSON.stringify(dual));
    assert.ok(dual.drawn > 0, JSON.stringify(dual));
    await pageScreenshot(page, path.join(shots, 'chartoptions-dual.png'));
});
