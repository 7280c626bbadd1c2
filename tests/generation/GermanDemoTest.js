'use strict';
// The shipped demo generated through the program with German as its only language, every page
// kind switched on and a hard-coded login: no page it shows (the login, lists, views, forms,
// searches, grids, the multi-update, the import, master/detail pages, reports, charts, the
// dashboard, the delete confirmation) holds an English phrase of en-US.xml that German says
// otherwise. The browser scripts' texts come from the markup (data attributes), read here too.
//
//   node GermanDemoTest.js <build folder>

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const test = require('node:test');
const { execFileSync } = require('child_process');
const { serve } = require('./GeneratorRun');
const { generateSite, copyDemo, Browser, postForms } = require('../e2e/e2eSupport');

const build = path.resolve(process.argv[2] || '.');
const source = path.resolve(__dirname, '..', '..');
const siteTool = path.join(build, 'tests', 'e2e', 'varnisto_e2e_site');
const ADMIN = { name: 'admin', password: 'german-demo' };
const TABLES = ['customers', 'employees', 'orderdetails', 'orders', 'products'];
const MASTERS = ['customers', 'employees', 'orders'];

// The phrases of a language file by id, read by PHP's XML parser.
function phrasesOf(file) {
    return JSON.parse(execFileSync('php', ['-r', `$phrases = [];
        foreach (simplexml_load_file(${JSON.stringify(file)})->phrase as $p) {
            $phrases[(string)$p['id']] = (string)$p['value'];
        }
        echo json_encode($phrases);`], { encoding: 'utf8' }));
}

// The English wordings a German page must not hold: each phrase's fixed parts ("{1}" cut out) of
// two words or more, where German says otherwise.
function englishWordings() {
    const english = phrasesOf(path.join(source, 'base', 'languages', 'en-US.xml'));
    const german = phrasesOf(path.join(source, 'base', 'languages', 'de-DE.xml'));
    const wordings = new Map();
    for (const [id, value] of Object.entries(english)) {
        if (german[id] === value) continue;
        for (const part of value.split(/\{\d+\}/).map((p) => p.trim().replace(/^[;:,.]\s*/, '')))
            if (/\S\s+\S/.test(part) && !(german[id] || '').includes(part)) wordings.set(part, id);
    }
    return wordings;
}

// What a page shows a user: its text and the attributes read out or shown (labels, titles,
// placeholders, the scripts' phrases in data attributes, the values of buttons), entities decoded.
function shownText(html) {
    const decode = (text) => text.replace(/&quot;/g, '"').replace(/&#0?39;|&apos;/g, "'").replace(/&lt;/g, '<')
        .replace(/&gt;/g, '>').replace(/&nbsp;/g, ' ').replace(/&#(\d+);/g, (m, n) => String.fromCodePoint(+n))
        .replace(/&amp;/g, '&');
    const body = html.replace(/<script\b[^>]*>[\s\S]*?<\/script>/gi, ' ').replace(/<style\b[^>]*>[\s\S]*?<\/style>/gi, ' ');
    const attributes = [...body.matchAll(/\s(?:aria-label|title|placeholder|alt|value|data-[\w-]+)="([^"]*)"/g)]
        .map((m) => m[1]);
    return decode(body.replace(/<[^>]*>/g, ' ') + '\n' + attributes.join('\n')).replace(/\s+/g, ' ');
}

function generateGermanDemo(work) {
    const { project } = copyDemo(work, path.join(source, 'base', 'demo'));
    const site = path.join(work, 'site');
    const set = (value) => ['set', value];
    const options = [['project', project], ['languages', 'de-DE.xml:de-DE.xml'],
        ['setting', 'SecurityMode=Hard Code'], ['setting', 'AdminLoginName=' + ADMIN.name],
        ['setting', 'AdminPassword=' + ADMIN.password]];
    for (const table of TABLES)
        for (const option of ['TblSearch', 'TblMultiUpdate', 'TblImport', 'TblGridAdd', 'TblGridEdit'])
            options.push(set(`${table}.${option}=true`));
    for (const table of MASTERS)
        for (const option of ['TblDetailView', 'TblDetailAdd', 'TblDetailEdit'])
            options.push(set(`${table}.${option}=true`));
    for (const field of ['ProductName', 'UnitPrice', 'UnitsInStock'])
        options.push(set(`products.${field}.MultiUpdate=true`));
    generateSite(siteTool, build, site, options);
    return site;
}

// The pages a signed-in user reaches from the start page by links, one per page file and set of
// query names (a list's sorting or paging is the same page; a grid kind or a master is not); the sign-out is left for last.
async function crawl(browser, start) {
    const seen = new Set();
    const pages = [];
    const queue = [...start];
    while (queue.length && pages.length < 250) {
        const url = queue.shift();
        const address = new URL(url, browser.base);
        const names = [...address.searchParams.keys()].filter((n) => !/^(sort|dir|start|page|pageno|recperpage)$/i.test(n))
            .map((n) => /^(grid|master)$/.test(n) ? n + '=' + address.searchParams.get(n) : n).sort();
        const signature = address.pathname + '?' + names.join('&');
        if (seen.has(signature) || /logout\.php$/.test(address.pathname)
            || address.searchParams.has('export') || address.searchParams.has('language')) continue;
        seen.add(signature);
        const answer = await browser.request(address.pathname + address.search);
        if (!/text\/html/.test(answer.headers.get('content-type') || '')) continue;
        pages.push({ url: address.pathname + address.search, ...answer });
        for (const m of answer.body.matchAll(/\shref="([^"#]+\.php[^"#]*)"/g)) {
            const next = new URL(m[1].replace(/&amp;/g, '&'), address);
            if (next.origin === address.origin) queue.push(next.pathname + next.search);
        }
    }
    return pages;
}

// The English wordings found on a page, with the phrase id of each.
function englishOn(page, wordings) {
    const text = shownText(page.body);
    return [...wordings].filter(([wording]) => text.includes(wording)).map(([w, id]) => `"${w}" (${id})`);
}

// Catches a fixed text of the runtime that stays English on a German site: a text no language
// file has, one the runtime prints without asking the language, or a phrase missing in de-DE.xml.
test('no page of the German demo shows an English phrase', async () => {
    const wordings = englishWordings();
    assert.ok(wordings.size > 100, 'the English phrases read: ' + wordings.size);
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-german-demo-'));
    try {
        const site = generateGermanDemo(work);
        const server = await serve(site);
        try {
            const found = [];
            const visitor = new Browser(server.base);
            const login = await visitor.request('login.php');
            assert.strictEqual(login.status, 200, 'the login page');
            const pages = [{ url: 'login.php', ...login }];
            const form = postForms(login.body)[0];
            const denied = await visitor.request('login.php', { ...form.fields, username: ADMIN.name, password: 'wrong' });
            pages.push({ url: 'login.php (a wrong password)', ...denied });
            const browser = new Browser(server.base);
            const fields = postForms((await browser.request('login.php')).body)[0].fields;
            const signedIn = await browser.request('login.php', { ...fields, username: ADMIN.name, password: ADMIN.password });
            assert.strictEqual(signedIn.status, 303, 'the login did not pass');
            // Besides the links: every page file a kind of its own, and the grids.
            const start = ['index.php', ...fs.readdirSync(site)
                .filter((f) => /(list|search|import|summary|crosstab|chart|dashboard)\.php$/.test(f))];
            for (const table of TABLES) start.push(`${table}list.php?grid=add`, `${table}list.php?grid=edit`);
            pages.push(...await crawl(browser, start));
            pages.push(...await postedPages(browser));
            pages.push({ url: 'logout.php', ...await browser.request('logout.php') });
            const kinds = pages.map((p) => p.url).join(' ');
            for (const kind of ['list.php', 'view.php', 'add.php', 'edit.php', 'delete.php', 'search.php',
                'import.php', 'grid=edit', 'grid=add', 'update.php', 'master=', 'summary.php', 'crosstab.php',
                'chart.php', 'dashboard.php', 'login.php', 'logout.php'])
                assert.ok(kinds.includes(kind), 'no page ' + kind + ' among ' + kinds);
            for (const page of pages) {
                assert.ok(page.status < 500, page.url + ' answered ' + page.status + '\n' + page.body.slice(0, 400));
                const english = englishOn(page, wordings);
                if (english.length) found.push(page.url + ': ' + english.join(', '));
            }
            assert.deepStrictEqual(found, [], 'English on German pages:\n' + found.join('\n'));
        } finally {
            server.stop();
        }
    } finally {
        fs.rmSync(work, { recursive: true, force: true });
    }
});

// The pages only a post shows: the multi-update of the first two products, its refusal when no
// field is ticked, a grid add and an add with a missing value, and an import of a wrong file.
async function postedPages(browser) {
    const pages = [];
    const list = await browser.request('productslist.php');
    const keys = [...list.body.matchAll(/name="r\[\]"[^>]*value="([^"]+)"/g)].map((m) => m[1].replace(/&amp;/g, '&'));
    assert.ok(keys.length >= 2, 'no rows to choose on productslist.php');
    const token = list.body.match(/name="token"\s+value="([^"]+)"/)[1];
    const chosen = new URLSearchParams([['token', token], ['r[]', keys[0]], ['r[]', keys[1]]]);
    const post = async (page, form) => ({ url: page + ' (posted)', ...await browser.request(page, form) });
    const update = await post('productsupdate.php', chosen);
    pages.push(update);
    const updateForm = postForms(update.body).find((f) => 'token' in f.fields);
    pages.push(await post('productsupdate.php', new URLSearchParams([...new URLSearchParams(updateForm.fields),
        ['save', '1']])));
    for (const page of ['productsadd.php', 'productslist.php?grid=add']) {
        const form = postForms((await browser.request(page)).body).find((f) => 'token' in f.fields);
        // Every value left out: the required ones are refused.
        const blank = Object.fromEntries(Object.entries(form.fields).map(([name, value]) =>
            [name, /^x\d*_/.test(name) ? '' : value]));
        pages.push(await post(page, blank));
    }
    const answer = await fetch(new URL('productsimport.php', browser.base), { method: 'POST', redirect: 'manual',
        headers: { cookie: browser.cookie }, body: importForm(token, 'NoSuchColumn\nx\n') });
    pages.push({ url: 'productsimport.php (a wrong file)', status: answer.status, headers: answer.headers,
        body: await answer.text() });
    return pages;
}

function importForm(token, csv) {
    const form = new FormData();
    form.append('token', token);
    form.append('f_import', new Blob([csv], { type: 'text/csv' }), 'products.csv');
    return form;
}
