'use strict';
// The list's forms in chromium, one part a run: "forms" (the default), a modal add saves, an
// inline edit saves, the modal search finds its row; "grid", a grid edit and a grid add save;
// "confirm", an add, an edit and a multi-update each stop at their confirm page and save on
// Confirm. No console error or policy violation on the way; screenshots of each step.
// Usage: node TableOptionsBrowser.js <base URL of the served site> <screenshot folder> [part]
// VARNISTO_CHROMIUM names the browser; NODE_PATH finds puppeteer-core.

const assert = require('assert');
const path = require('path');
const { runBrowserChecks, pageScreenshot } = require(path.join(__dirname, '..', 'e2e', 'browserSupport'));

const [base, shots, part = 'forms'] = process.argv.slice(2);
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

// Clicks `selector` and waits for the page it opens.
async function follow(page, selector) {
    await Promise.all([page.waitForNavigation({ waitUntil: 'networkidle0' }), page.click(selector)]);
}

// Replaces the text of the input `selector`.
async function retype(page, selector, text) {
    await page.click(selector, { clickCount: 3 });
    await page.keyboard.press('Backspace');
    await page.type(selector, text);
}

// Ticks the first two rows of the list and opens their multi-update form.
async function openMultiUpdate(page) {
    await page.goto(list, { waitUntil: 'networkidle0' });
    const boxes = await page.$$('input[name="r[]"]');
    assert.ok(boxes.length >= 2, 'a check box per row');
    await boxes[0].click();
    await boxes[1].click();
    await follow(page, 'button[form="varnisto-multi-update"]');
    assert.ok(await page.$('form.varnisto-multi-update input[name="u_qty"]'), 'the multi-update form');
    await page.click('form.varnisto-multi-update label[for="u_qty"]');
}

async function modalAndInlineForms(page) {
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
    await openMultiUpdate(page);
    await page.type('form.varnisto-multi-update input[name="x_qty"]', '33');
    await page.screenshot({ path: path.join(shots, 'multi-update.png') });
}

// Grid edit renames the first row; grid add adds one row and leaves its blank rows out.
async function gridForms(page) {
    await page.goto(list, { waitUntil: 'networkidle0' });
    await follow(page, 'a[href*="grid=edit"]');
    assert.ok((await page.$$('.varnisto-grid tr.varnisto-grid-row')).length >= 3, 'a grid row per record');
    await retype(page, 'input[name="g[0][x_name]"]', 'alpha grid');
    await pageScreenshot(page, path.join(shots, 'grid-edit.png'));
    await follow(page, '.varnisto-grid button[type="submit"]');
    assert.ok((await listedNames(page)).includes('alpha grid'), 'the grid edit saved');

    await follow(page, 'a[href*="grid=add"]');
    assert.ok((await page.$$('.varnisto-grid tr.varnisto-grid-row')).length >= 2, 'blank rows to fill');
    if (await page.$('input[name="g[0][x_id]"]')) await page.type('input[name="g[0][x_id]"]', '90');
    await page.type('input[name="g[0][x_name]"]', 'grid added');
    await page.type('input[name="g[0][x_qty]"]', '7');
    await pageScreenshot(page, path.join(shots, 'grid-add.png'));
    await follow(page, '.varnisto-grid button[type="submit"]');
    const names = await listedNames(page);
    assert.ok(names.includes('grid added'), 'the grid add saved: ' + names.join('|'));
}

// Submits the form shown, expects its confirm page (pictured as `shot`) and confirms it.
async function confirmStep(page, form, shot) {
    await follow(page, form + ' button[type="submit"]');
    assert.ok(await page.$('.varnisto-confirm button[name="confirm"]'), 'the confirm page of ' + shot);
    await pageScreenshot(page, path.join(shots, shot));
    await follow(page, '.varnisto-confirm button[name="confirm"]');
    assert.ok(!(await page.$('.varnisto-confirm')), 'Confirm left the confirm page of ' + shot);
}

async function confirmPages(page) {
    await page.goto(base + 'top_itemsadd.php', { waitUntil: 'networkidle0' });
    if (await page.$('form.varnisto-form input[name="x_id"]')) await page.type('input[name="x_id"]', '95');
    await page.type('form.varnisto-form input[name="x_name"]', 'confirm add');
    await confirmStep(page, 'form.varnisto-form', 'confirm-add.png');

    await page.goto(base + 'top_itemsedit.php?k_id=1', { waitUntil: 'networkidle0' });
    await retype(page, 'form.varnisto-form input[name="x_name"]', 'alpha confirmed');
    await confirmStep(page, 'form.varnisto-form', 'confirm-edit.png');

    await openMultiUpdate(page);
    await page.type('form.varnisto-multi-update input[name="x_qty"]', '44');
    await confirmStep(page, 'form.varnisto-multi-update', 'confirm-multi-update.png');
}

const parts = { forms: modalAndInlineForms, grid: gridForms, confirm: confirmPages };
runBrowserChecks('table options ' + part, shots, async ({ page }) => {
    assert.ok(parts[part], 'no part ' + part);
    await page.setViewport({ width: 1280, height: 900 });
    await parts[part](page);
});
