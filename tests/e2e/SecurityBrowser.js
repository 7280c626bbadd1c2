'use strict';
// The login pages of the secured fixture in chromium: "Remember me" keeps a user signed in when
// the browser starts again (a new context holding only the persistent cookies, not the session
// cookie), a login without it does not; the registration opens in a dialog from the login page;
// the login and registration pages show with no console
// error or Content-Security-Policy violation, and their screenshots go to the folder given.
// Usage: node SecurityBrowser.js <base URL of the served site> <screenshot folder>
// VARNISTO_CHROMIUM names the browser; NODE_PATH finds puppeteer-core.

const assert = require('assert');
const path = require('path');
const { runBrowserChecks, watchedPage } = require('./browserSupport');

const [base, shots] = process.argv.slice(2);
const ORDERS = 'sec_orderslist.php';

// Signs in on a page of its own; returns the cookies a browser keeps after it is closed.
async function persistentCookiesAfterLogin(browser, remember) {
    const context = await browser.createBrowserContext();
    const page = await watchedPage(context);
    await page.goto(base + 'login.php', { waitUntil: 'networkidle0' });
    await page.type('#username', 'dora');
    await page.type('#password', 'dora-pw');
    if (remember) await page.click('#remember');
    await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
    assert.deepStrictEqual(page.problems, [], page.problems.join('\n'));
    const cookies = await context.cookies();
    await context.close();
    return cookies.filter((c) => !c.session);
}

// Opens the orders list in a new context holding only those cookies: whether it is signed in.
async function signedInWith(browser, cookies) {
    const context = await browser.createBrowserContext();
    if (cookies.length > 0) await context.setCookie(...cookies);
    const page = await watchedPage(context);
    await page.goto(base + ORDERS, { waitUntil: 'networkidle0' });
    const onLogin = page.url().includes('login.php');
    await context.close();
    return !onLogin;
}

runBrowserChecks('security', shots, async ({ browser, page }) => {
    await page.goto(base + 'login.php', { waitUntil: 'networkidle0' });
    assert.ok(await page.$('#remember'), 'the login form offers "Remember me"');
    await page.screenshot({ path: path.join(shots, 'login.png'), fullPage: true });
    await page.goto(base + 'register.php', { waitUntil: 'networkidle0' });
    assert.ok(await page.$('#confirm') && await page.$('#email'), 'the registration form');
    await page.screenshot({ path: path.join(shots, 'register.png'), fullPage: true });

    // "Modal" registration: the login page's link opens the form in a dialog, the page stays.
    await page.goto(base + 'login.php', { waitUntil: 'networkidle0' });
    await page.click('a[data-varnisto-modal][href*="register.php"]');
    await page.waitForSelector('#varnisto-page-modal.show #email', { visible: true, timeout: 10000 });
    assert.ok(page.url().includes('login.php'), 'the registration opened as a page: ' + page.url());
    assert.deepStrictEqual(page.problems, [], page.problems.join('\n'));
    await page.screenshot({ path: path.join(shots, 'register-modal.png') });

    const remembered = await persistentCookiesAfterLogin(browser, true);
    assert.ok(remembered.some((c) => c.name === 'varnisto_remember' && c.httpOnly), JSON.stringify(remembered));
    assert.ok(await signedInWith(browser, remembered), 'remembered after the browser started again');
    const forgotten = await persistentCookiesAfterLogin(browser, false);
    assert.ok(!await signedInWith(browser, forgotten), 'without "Remember me" the login ends with the browser');
});
