'use strict';
// The generated menu in chromium: a sidebar sub-menu opens on a click (AdminLTE's treeview) and
// the top bar's dropdown opens (Bootstrap), with no console error or Content-Security-Policy
// violation. Screenshots of the page go to the folder given.
// Given a user and a password (a secured application), it signs in on the login page instead
// and pictures that user's list of orders with the menu its rights leave.
// Usage: node MenuBrowser.js <base URL of the served site> <screenshot folder> [<user> <password>]
// VARNISTO_CHROMIUM names the browser; NODE_PATH finds puppeteer-core.

const assert = require('assert');
const path = require('path');
const { runBrowserChecks, pageScreenshot } = require('./browserSupport');

const [base, shots, user, password] = process.argv.slice(2);

async function openedMenus(page) {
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
}

async function signedInMenu(page) {
    await page.goto(base + 'login.php?return=sec_orderslist.php', { waitUntil: 'networkidle0' });
    await page.type('input[name="username"]', user);
    await page.type('input[name="password"]', password);
    await Promise.all([page.waitForNavigation({ waitUntil: 'networkidle0' }), page.click('form [type="submit"]')]);
    const links = await page.$$eval('.nav-sidebar a.nav-link', (as) => as.map((a) => a.getAttribute('href')));
    assert.ok(links.includes('sec_orderslist.php'), 'the orders are in the menu: ' + links.join(', '));
    assert.ok(!links.includes('sec_userslist.php'), 'the users are not: ' + links.join(', '));
    await pageScreenshot(page, path.join(shots, 'menu-signed-in.png'));
}

runBrowserChecks('menu', shots, async ({ page }) => (user ? signedInMenu(page) : openedMenus(page)));
