'use strict';
// The generated crosstab and dashboards in chromium: changing the year reloads the crosstab with
// that year; a horizontal dashboard's items stand side by side and a custom one's boxes keep
// their sizes; no console error or Content-Security-Policy violation. Screenshots go to the
// folder given.
// Usage: node CrosstabReportE2E.js <base URL of the served site> <screenshot folder>
// VARNISTO_CHROMIUM names the browser; NODE_PATH finds puppeteer-core.

const assert = require('assert');
const path = require('path');
const { runBrowserChecks, pageScreenshot } = require('./browserSupport');

const [base, shots] = process.argv.slice(2);

const boxes = (page) => page.evaluate(() => [...document.querySelectorAll('.varnisto-dashboard-item')].map((item) => {
    const box = item.getBoundingClientRect();
    return { left: Math.round(box.left), top: Math.round(box.top), width: Math.round(box.width),
        height: Math.round(box.height) };
}));

runBrowserChecks('crosstab report', shots, async ({ page }) => {
    await page.setViewport({ width: 1400, height: 900 });
    await page.goto(base + 'ct_crosscrosstab.php', { waitUntil: 'networkidle0' });
    const chosen = await page.$eval('select.varnisto-year-choice', (s) => s.value);
    assert.strictEqual(chosen, '2025');
    await pageScreenshot(page, path.join(shots, 'crosstab-2025.png'));
    await Promise.all([page.waitForNavigation({ waitUntil: 'networkidle0' }),
        page.select('select.varnisto-year-choice', '2024')]);
    assert.ok(/[?&]year=2024\b/.test(page.url()), page.url());
    const columns = await page.$$eval('th.varnisto-crosstab-column', (ths) => ths.map((th) => th.textContent.trim()));
    assert.deepStrictEqual(columns, ['Q1', 'Q3', 'Q4'], 'the quarters of 2024');
    await pageScreenshot(page, path.join(shots, 'crosstab-2024.png'));

    await page.goto(base + 'ct_sidedashboard.php', { waitUntil: 'networkidle0' });
    const side = await boxes(page);
    assert.strictEqual(side.length, 2, JSON.stringify(side));
    assert.strictEqual(side[0].top, side[1].top, 'side by side: ' + JSON.stringify(side));
    assert.ok(side[1].left > side[0].left, JSON.stringify(side));
    await pageScreenshot(page, path.join(shots, 'dashboard-horizontal.png'));

    await page.goto(base + 'ct_sizeddashboard.php', { waitUntil: 'networkidle0' });
    const sized = await boxes(page);
    assert.strictEqual(sized.length, 2, JSON.stringify(sized));
    assert.deepStrictEqual([sized[0].width, sized[0].height], [420, 260], JSON.stringify(sized));
    assert.ok(sized[1].width !== 420 || sized[1].height !== 260, 'the second item keeps its natural size');
    await pageScreenshot(page, path.join(shots, 'dashboard-custom.png'));

    await page.goto(base + 'ct_stackdashboard.php', { waitUntil: 'networkidle0' });
    const stacked = await boxes(page);
    assert.ok(stacked.length === 2 && stacked[1].top > stacked[0].top + stacked[0].height - 1, JSON.stringify(stacked));
    assert.strictEqual(stacked[0].width, stacked[1].width, 'a vertical dashboard ignores the sizes');
    await pageScreenshot(page, path.join(shots, 'dashboard-vertical.png'));

    // A drill-down target: the orders list limited to one employee.
    await page.goto(base + 'ct_crosscrosstab.php', { waitUntil: 'networkidle0' });
    await Promise.all([page.waitForNavigation({ waitUntil: 'networkidle0' }), page.click('a.varnisto-drilldown')]);
    assert.ok(/ct_orderslist\.php\?/.test(page.url()), page.url());
    await pageScreenshot(page, path.join(shots, 'drilldown-target.png'));
});
