'use strict';
// The project's client Global Code in chromium: the generated script file runs when the page is
// ready, under the pages' script policy, with no console error or policy violation.
// Usage: node EventsBrowser.js <base URL of the served site> <screenshot folder>
// VARNISTO_CHROMIUM names the browser; NODE_PATH finds puppeteer-core.

const assert = require('assert');
const path = require('path');
const { runBrowserChecks } = require('./browserSupport');

const [base, shots] = process.argv.slice(2);

runBrowserChecks('events', shots, async ({ page }) => {
    await page.goto(base + 'evt_customerslist.php', { waitUntil: 'networkidle0' });
    const ran = await page.evaluate(() => document.body.getAttribute('data-evt-ran'));
    assert.strictEqual(ran, 'yes', 'the client Global Code ran');
    const header = await page.evaluate(() => !!document.querySelector('.evt-header'));
    assert.ok(header, 'the header template is on the page');
    await page.screenshot({ path: path.join(shots, 'events-page.png') });
});
