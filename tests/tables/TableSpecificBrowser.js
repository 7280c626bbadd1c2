'use strict';
// Paging and multi-page forms in chromium: choosing a page size reloads the list with that many
// rows; a required field left empty on page 2 of a multi-page add form opens page 2 with its
// message; no console error or policy violation on the way.
// Usage: node TableSpecificBrowser.js <base URL of the served site> <screenshot folder>
// VARNISTO_CHROMIUM names the browser; NODE_PATH finds puppeteer-core.

const assert = require('assert');
const path = require('path');
const { runBrowserChecks } = require(path.join(__dirname, '..', 'e2e', 'browserSupport'));

const [base, shots] = process.argv.slice(2);

runBrowserChecks('table-specific', shots, async ({ page }) => {
    await page.setViewport({ width: 1280, height: 900 });
    await page.goto(base + 'tso_itemslist.php', { waitUntil: 'networkidle0' });
    const rows = () => page.$$eval('table.varnisto-list tbody tr', (r) => r.length);
    assert.strictEqual(await rows(), 2, 'two rows a page at first');
    await page.screenshot({ path: path.join(shots, 'list-pager-export.png') });
    await Promise.all([page.waitForNavigation({ waitUntil: 'networkidle0' }),
        page.select('select[data-varnisto-page-size]', '5')]);
    assert.strictEqual(await rows(), 5, 'five rows after choosing 5');
    assert.ok(page.url().includes('recperpage=5'), page.url());

    await page.goto(base + 'tso_itemsadd.php', { waitUntil: 'networkidle0' });
    await page.type('input[name="x_note"]', 'browser');
    // "name" (NOT NULL) stays empty on page 2; page 1 is the shown one.
    await Promise.all([page.waitForNavigation({ waitUntil: 'networkidle0' }),
        page.click('form.varnisto-form button[type="submit"]')]);
    await page.waitForSelector('#varnisto-page-2.active', { visible: true, timeout: 5000 });
    const message = await page.$eval('#varnisto-page-2 .invalid-feedback', (e) => e.textContent.trim());
    assert.ok(message.length > 0, 'the refused field shows its message');
    await page.screenshot({ path: path.join(shots, 'multi-page-form.png') });
});
