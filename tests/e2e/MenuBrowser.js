'use strict';
// The generated menu in chromium: a sidebar sub-menu opens on a click (AdminLTE's treeview) and
// the top bar's dropdown opens (Bootstrap), with no console error or Content-Security-Policy
// violation. Screenshots of the page go to the folder given.
// Usage: node MenuBrowser.js <base URL of the served site> <screenshot folder>
// VARNISTO_CHROMIUM names the browser; NODE_PATH finds puppeteer-core.

const assert = require('assert');
const path = require('path');
const { runBrowserChecks } = require('./browserSupport');

const [base, shots] = process.argv.slice(2);

runBrowserChecks('menu', shots, async ({ page }) => {
    await page.goto(base + 'menu_customerslist.php', { waitUntil: 'networkidle0' });
    const tools = await page.evaluateHandle(() =>
        [...document.querySelectorAll('.nav-sidebar > .nav-item')].find((li) => li.textContent.includes('Tools')));
    assert.ok(tools, 'the sidebar has the Tools item');
    const shownBefore = await page.evaluate((li) => getComputedStyle(li.querySelector('.nav-treeview')).display, tools);
    assert.strictEqual(shownBefore, 'none', 'the sub-menu starts closed');
    await page.evaluate((li) => li.querySelector(':scope > a').click(), tools);
    await page.waitForFunction((li) => li.classList.contains('menu-open') &&
        getComputedStyle(li.querySelector('.nav-treeview')).display !== 'none', { timeout: 5000 }, tools);
    await page.click('.varnisto-navbar-menu .dropdown-toggle');
    await page.waitForSelector('.varnisto-navbar-menu .dropdown-menu.show', { timeout: 5000 });
    await new Promise((resolve) => setTimeout(resolve, 400));
    await page.screenshot({ path: path.join(shots, 'menu-page.png') });
});
