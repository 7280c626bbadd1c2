'use strict';
// Chromium for the browser test and the screenshot program: the system's chromium, headless,
// with a fresh profile, and pages that record every console error, script error, failed
// resource and Content-Security-Policy violation in page.problems.

const assert = require('assert');
const fs = require('fs');
const path = require('path');

function puppeteer() {
    try {
        return require('puppeteer-core');
    } catch (e) {
        throw new Error('puppeteer-core is not installed: build the varnisto_e2e_npm target (' + e.message + ')');
    }
}

async function launch(work) {
    return puppeteer().launch({
        executablePath: process.env.VARNISTO_CHROMIUM || '/usr/bin/chromium',
        headless: true,
        args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
            '--disable-sync', '--no-first-run', '--user-data-dir=' + fs.mkdtempSync(path.join(work, 'profile-'))],
        defaultViewport: { width: 1280, height: 900 },
    });
}

async function watchedPage(browser) {
    const page = await browser.newPage();
    // On a machine of two cores busy with tests side by side, php -S serves a page and its
    // assets one request at a time: a navigation may take longer than puppeteer's 30 s.
    page.setDefaultNavigationTimeout(90000);
    page.problems = [];
    await page.exposeFunction('varnistoReportViolation', (text) => page.problems.push('CSP: ' + text));
    await page.evaluateOnNewDocument(() => {
        document.addEventListener('securitypolicyviolation', (e) =>
            window.varnistoReportViolation(e.violatedDirective + ' blocked ' + (e.blockedURI || 'inline') +
                ' at ' + e.sourceFile + ':' + e.lineNumber));
    });
    // The browser asks for /favicon.ico on its own; the pages never name it.
    const ownRequest = (url) => /\/favicon\.ico$/.test(url || '');
    page.on('console', (message) => {
        if (message.type() !== 'error') return;
        const where = message.location() && message.location().url;
        if (ownRequest(where)) return;
        // The browser's own line for a page answered with an error status is the test's to judge.
        if (where && where === page.url() && /status of \d+/.test(message.text())) return;
        page.problems.push('console: ' + message.text() + (where ? ' (' + where + ')' : ''));
    });
    page.on('pageerror', (error) => page.problems.push('script: ' + error.message));
    page.on('requestfailed', (request) => ownRequest(request.url()) || page.problems.push('failed: ' + request.url() + ' ' +
        (request.failure() ? request.failure().errorText : '')));
    page.on('response', (response) => {
        if (response.status() >= 400 && response.request().resourceType() !== 'document' && !ownRequest(response.url()))
            page.problems.push('status ' + response.status() + ': ' + response.url());
    });
    return page;
}

// Runs a browser script's checks: `body({ browser, page })` drives a watched page, whose
// problems must stay empty; the browser's profile lives in `shots`. Ends the script with 1 and
// the error when a check fails.
function runBrowserChecks(name, shots, body) {
    (async () => {
        const browser = await launch(shots);
        try {
            const page = await watchedPage(browser);
            await body({ browser, page });
            assert.deepStrictEqual(page.problems, [], page.problems.join('\n'));
            console.log(name + ' browser check passed');
        } finally {
            await browser.close();
        }
    })().catch((e) => {
        console.error(e && e.stack ? e.stack : String(e));
        process.exit(1);
    });
}

// A picture of the whole page. Puppeteer's fullPage capture resizes the window to a width of 1
// for a moment, which makes AdminLTE collapse its sidebar and open it again, so the picture
// catches the layout sliding (the sidebar over the content); here the viewport is made as tall
// as the page at its own width instead, and given back afterwards.
async function pageScreenshot(page, file) {
    const viewport = page.viewport();
    const height = await page.evaluate(() => Math.ceil(document.documentElement.scrollHeight));
    if (height > viewport.height) await page.setViewport({ ...viewport, height });
    try {
        await page.screenshot({ path: file });
    } finally {
        if (height > viewport.height) await page.setViewport(viewport);
    }
}

module.exports = { launch, watchedPage, runBrowserChecks, pageScreenshot };
