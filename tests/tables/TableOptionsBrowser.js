'use strict';
// The modal and inline forms of the list in chromium: a modal add saves, an inline edit saves,
// the modal search finds its row; no console error or policy violation on the way.
// Usage: node TableOptionsBrowser.js <base URL of the served site> <screenshot folder>
// VARNISTO_CHROMIUM names the browser; NODE_PATH finds puppeteer-core.

const assert = require('assert');
const path = require('path');
const { launch, watchedPage } = require(path.join(__dirname, '..', 'e2e', 'browserSupport'));

const [base, shots] = process.argv.slice(2);
const list = base + 'top_itemslist.php';

async function shownModal(page) {
    await page.waitForSelector('#varnisto-page-modal.show form', { visible: true });
    // Bootstrap's fade-in: wait until the modal no longer moves.
    await page.waitForFunction(() => !document.body.classList.contains('modal-open') ||
        !document.querySelector('#varnisto-page-modal').classList.contains('fade') ||
        getComputedStyle(document.querySelector('#varnisto-page-modal')).opacity === '1');
}

// Bootstrap moves the focus while the modal opens, so values are set rather than typed there.
async function fill(page, selector, value) {
    await page.$eval(selector, (input, text) => { input.value = text; }, value);
}

async function listedNames(page) {
    return page.$$eval('table.varnisto-list tbody td', (cells) => cells.map((c) => c.textContent.trim()));
}

async function main() {
    const browser = await launch(shots);
    try {
        const page = await watchedPage(browser);
        await page.setViewport({ width: 1280, height: 900 });
        await page.goto(list, { waitUntil: 'networkidle0' });

        // A modal add.
        await page.click('a[data-varnisto-modal="add"]');
        await shownModal(page);
        // The key is typed where the database does not number it.
        if (await page.$('#varnisto-page-modal input[name="x_id"]'))
            await fill(page, '#varnisto-page-modal input[name="x_id"]', '80');
        await fill(page, '#varnisto-page-modal input[name="x_name"]', 'modal one');
        await page.screenshot({ path: path.join(shots, 'modal-add.png') });
        await Promise.all([page.waitForNavigation({ waitUntil: 'networkidle0' }),
            page.click('#varnisto-page-modal button[type="submit"]')]);
        assert.ok((await listedNames(page)).includes('modal one'), 'the modal add saved its row');

        // An inline edit of "beta".
        const editLink = await page.evaluateHandle(() => [...document.querySelectorAll('a.varnisto-inline-edit')]
            .find((a) => a.closest('tr').textContent.includes('beta')));
        await Promise.all([page.waitForNavigation({ waitUntil: 'networkidle0' }), editLink.asElement().click()]);
        const input = await page.$('tr.varnisto-inline-row input[name="x_name"]');
        assert.ok(input, 'the inline row has the name control');
        await input.click({ clickCount: 3 });
        await input.type('beta inline');
        await page.screenshot({ path: path.join(shots, 'inline-edit.png') });
        await Promise.all([page.waitForNavigation({ waitUntil: 'networkidle0' }),
            page.click('tr.varnisto-inline-row button[type="submit"]')]);
        const names = await listedNames(page);
        assert.ok(names.includes('beta inline'), 'the inline edit saved: ' + names.join('|'));

        // The modal search.
        await page.click('a[data-varnisto-modal="search"]');
        await shownModal(page);
        await fill(page, '#varnisto-page-modal input[name="x_name"]', 'gamm');
        await page.screenshot({ path: path.join(shots, 'modal-search.png') });
        await Promise.all([page.waitForNavigation({ waitUntil: 'networkidle0' }),
            page.click('#varnisto-page-modal button[type="submit"]')]);
        const found = await listedNames(page);
        assert.ok(found.includes('gamma') && !found.includes('alpha'), 'the modal search: ' + found.join('|'));
        await page.screenshot({ path: path.join(shots, 'search-result.png') });

        // The search panel, open on a search of it, and the multi-update page of two rows.
        await page.goto(list + '?as=1&z_qty=%3E&x_qty=2', { waitUntil: 'networkidle0' });
        const panelFound = await listedNames(page);
        assert.ok(panelFound.includes('alpha') && !panelFound.includes('beta inline'),
            'the search panel: ' + panelFound.join('|'));
        await page.screenshot({ path: path.join(shots, 'search-panel.png') });
        await page.goto(list, { waitUntil: 'networkidle0' });
        const boxes = await page.$$('input[name="r[]"]');
        assert.ok(boxes.length >= 2, 'a check box per row');
        await boxes[0].click();
        await boxes[1].click();
        await Promise.all([page.waitForNavigation({ waitUntil: 'networkidle0' }),
            page.click('button[form="varnisto-multi-update"]')]);
        assert.ok(await page.$('form.varnisto-multi-update input[name="u_qty"]'), 'the multi-update form');
        await page.click('form.varnisto-multi-update label[for="u_qty"]');
        await page.type('form.varnisto-multi-update input[name="x_qty"]', '33');
        await page.screenshot({ path: path.join(shots, 'multi-update.png') });

        assert.deepStrictEqual(page.problems, [], page.problems.join('\n'));
        console.log('table options browser check passed');
    } finally {
        await browser.close();
    }
}

main().catch((e) => {
    console.error(e && e.stack ? e.stack : String(e));
    process.exit(1);
});
