'use strict';
// The generated summary reports in chromium: the detail layout (group headers, detail rows,
// summary lines, pagination) and the compact summary-only layout show with no console error or
// Content-Security-Policy violation. Screenshots of both go to the folder given.
// Usage: node SummaryReportE2E.js <base URL of the served site> <screenshot folder>
// VARNISTO_CHROMIUM names the browser; NODE_PATH finds puppeteer-core.

const assert = require('assert');
const path = require('path');
const { runBrowserChecks, pageScreenshot } = require('./browserSupport');

const [base, shots] = process.argv.slice(2);

runBrowserChecks('summary report', shots, async ({ page }) => {
    await page.setViewport({ width: 1280, height: 900 });
    await page.goto(base + 'sumrep_pagedsummary.php', { waitUntil: 'networkidle0' });
    const detail = await page.evaluate(() => ({
        headers: document.querySelectorAll('tr.varnisto-group-header').length,
        details: document.querySelectorAll('tr.varnisto-detail-row').length,
        pager: document.querySelectorAll('.pagination .page-item').length,
        title: document.title,
    }));
    assert.ok(detail.headers > 0 && detail.details > 0, JSON.stringify(detail));
    assert.ok(detail.pager > 0, 'the report pages by groups: ' + JSON.stringify(detail));
    await pageScreenshot(page, path.join(shots, 'summary-detail.png'));

    await page.goto(base + 'sumrep_compactsummary.php', { waitUntil: 'networkidle0' });
    const compact = await page.evaluate(() => ({
        rows: document.querySelectorAll('tr.varnisto-compact-row').length,
        details: document.querySelectorAll('tr.varnisto-detail-row').length,
        script: [...document.querySelectorAll('td')].some((td) => td.textContent.includes('<script>')),
    }));
    assert.ok(compact.rows > 0 && compact.details === 0, JSON.stringify(compact));
    assert.ok(compact.script, 'the markup region shows as text');
    await pageScreenshot(page, path.join(shots, 'summary-compact.png'));
});
