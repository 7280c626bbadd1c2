'use strict';
// A custom view's list page and a custom file's page in chromium: both render in the layout
// under the pages' script policy with no console error, and their screenshots are kept.
// Usage: node CustomObjectsBrowser.js <base URL of the served site> <screenshot folder>
// VARNISTO_CHROMIUM names the browser; NODE_PATH finds puppeteer-core.

const assert = require('assert');
const path = require('path');
const { runBrowserChecks, pageScreenshot } = require('./browserSupport');

const [base, shots] = process.argv.slice(2);

runBrowserChecks('custom objects', shots, async ({ page }) => {
    await page.goto(base + 'cse_cvlist.php', { waitUntil: 'networkidle0' });
    const rows = await page.evaluate(() => document.querySelectorAll('table tbody tr').length);
    assert.strictEqual(rows, 2, 'the custom view lists a page of its joined rows');
    await pageScreenshot(page, path.join(shots, 'custom-view-list.png'));
    await page.goto(base + 'cse_about.php', { waitUntil: 'networkidle0' });
    const title = await page.evaluate(() => document.title);
    assert.ok(title.includes('About the shop'), 'the custom file is titled with its caption: ' + title);
    const inMenu = await page.evaluate(() =>
        [...document.querySelectorAll('.main-sidebar a')].some((a) => a.textContent.includes('About the shop')));
    assert.ok(inMenu, 'the custom file is in the sidebar menu');
    await pageScreenshot(page, path.join(shots, 'custom-file.png'));
});
