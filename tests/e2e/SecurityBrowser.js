'use strict';
// The login pages of the secured fixture in chromium: "Remember me" keeps a user signed in when
// the browser starts again (a new context holding only the persistent cookies, not the session
// cookie), a login without it does not; the registration opens in a dialog from the login page;
// the login and registration pages show with no console
// error or Content-Security-Policy violation, and their screenshots go to the folder given.
// With "confirm" it checks instead the registration of a site with "Confirm before submit" on the
// user table's pages: the form on two pills, the confirm step, Back and Confirm.
// Usage: node SecurityBrowser.js <base URL of the served site> <screenshot folder> [confirm]
// VARNISTO_CHROMIUM names the browser; NODE_PATH finds puppeteer-core.

const assert = require('assert');
const path = require('path');
const { pageScreenshot, runBrowserChecks, watchedPage } = require('./browserSupport');

const [base, shots, mode] = process.argv.slice(2);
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

// The multi-page registration with its confirm step: the password never reaches the page.
async function registrationWithConfirm(page) {
    const password = 'Dana-Typed-Pw-8';
    await page.goto(base + 'register.php', { waitUntil: 'networkidle0' });
    await page.type('#username', 'dana');
    await page.type('#password', password);
    await page.type('#confirm', password);
    assert.ok(!await page.$eval('#email', (input) => input.offsetParent !== null), 'the e-mail is on the second page');
    await pageScreenshot(page, path.join(shots, 'register-pages-account.png'));
    await page.click('a[data-toggle="pill"][href="#varnisto-page-2"]');
    await page.waitForSelector('#email', { visible: true });
    await page.type('#email', 'dana@example.com');
    await pageScreenshot(page, path.join(shots, 'register-pages.png'));
    await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
    assert.ok(await page.$('.varnisto-confirm'), 'the confirm step is shown');
    assert.ok(!(await page.content()).includes(password), 'the confirm step holds the typed password');
    await pageScreenshot(page, path.join(shots, 'register-confirm.png'));
    await Promise.all([page.waitForNavigation(), page.click('button[name=back]')]);
    assert.strictEqual(await page.$eval('#username', (input) => input.value), 'dana');
    assert.ok(!(await page.content()).includes(password), 'Back shows the typed password');
    await page.type('#password', password);
    await page.type('#confirm', password);
    await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
    await Promise.all([page.waitForNavigation(), page.click('button[name=confirm]')]);
    assert.ok(page.url().includes('login.php'), 'the user list sends the visitor to the login: ' + page.url());
    await pageScreenshot(page, path.join(shots, 'register-done.png'));
}

runBrowserChecks('security', shots, async ({ browser, page }) => {
    if (mode === 'confirm') {
        await registrationWithConfirm(page);
        return;
    }
    await page.goto(base + 'login.php', { waitUntil: 'networkidle0' });
    assert.ok(await page.$('#remember'), 'the login form offers "Remember me"');
    await pageScreenshot(page, path.join(shots, 'login.png'));
    await page.goto(base + 'register.php', { waitUntil: 'networkidle0' });
    assert.ok(await page.$('#confirm') && await page.$('#email'), 'the registration form');
    await pageScreenshot(page, path.join(shots, 'register.png'));

    // "Modal" registration: the login page's link opens the form in a dialog, the page stays.
    await page.goto(base + 'login.php', { waitUntil: 'networkidle0' });
    await page.click('a[data-varnisto-modal][href*="register.php"]');
    await page.waitForSelector('#varnisto-page-modal.show #email', { visible: true, timeout: 10000 });
    assert.ok(page.url().includes('login.php'), 'the registration opened as a page: ' + page.url());
    assert.deepStrictEqual(page.problems, [], page.problems.join('\n'));
    // The dialog fades in after it is shown; the picture is of it at rest.
    await new Promise((resolve) => setTimeout(resolve, 400));
    await page.screenshot({ path: path.join(shots, 'register-modal.png') });

    const remembered = await persistentCookiesAfterLogin(browser, true);
    assert.ok(remembered.some((c) => c.name === 'varnisto_remember' && c.httpOnly), JSON.stringify(remembered));
    assert.ok(await signedInWith(browser, remembered), 'remembered after the browser started again');
    const forgotten = await persistentCookiesAfterLogin(browser, false);
    assert.ok(!await signedInWith(browser, forgotten), 'without "Remember me" the login ends with the browser');
});
