'use strict';
// The Email export end to end on one database: a table of its own beside a copy of the demo
// (SQLite), in a schema (PostgreSQL) or under a prefix (MariaDB), with the project's Email export
// and SMTP settings, generated through the program and served by php -S, mailing to an SMTP sink
// on 127.0.0.1. The export mails the list page's records (non-ASCII text intact, markup escaped)
// to the typed address (tests/settings/e2e/OptionPagesE2E.js refuses forged posts and headers on
// the demo). In chromium the list's Email button opens the modal that mails the page (a
// screenshot is saved).
// Usage: node EmailExportE2E.js <SQLite|PostgreSQL|MariaDB> <base folder> <demo folder> <varnisto_e2e_site>

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const browserSupport = require('./browserSupport');
const { check, finish, readSite, sql, startPhp, Browser, postForms, fieldSettings, tableTestRun, dropTableSite,
    generatedTableSite, autoIdColumn, freePort, startSmtpSink, receivedMails } = require('./e2eSupport');

const run = tableTestRun('email');
const { kind, work } = run;
const shots = path.join(os.tmpdir(), 'varnisto-shots', 'email-export');
const mails = path.join(work, 'mails.jsonl');
const NAMES = ['Café Ørsted', 'Łódź <b>bold</b>', 'Plain & Simple'];

function statements(dialect, table) {
    return [
        `CREATE TABLE ${table} (id ${autoIdColumn(dialect)}, name VARCHAR(60) NOT NULL)`,
        `INSERT INTO ${table} (name) VALUES ${NAMES.map((n) => `('${n}')`).join(', ')}`,
    ];
}

// The mail's text: its head, and its body with quoted-printable or base64 decoded.
function mailText(mail) {
    const [head, ...rest] = mail.data.split(/\r?\n\r?\n/);
    const body = rest.join('\n\n');
    if (/content-transfer-encoding:\s*base64/i.test(head)) {
        return head + '\n\n' + Buffer.from(body.replace(/\s+/g, ''), 'base64').toString('utf8');
    }
    if (/content-transfer-encoding:\s*quoted-printable/i.test(head)) {
        const bytes = Buffer.from(body.replace(/=\r?\n/g, '').replace(/=([0-9A-F]{2})/gi,
            (_, h) => String.fromCharCode(parseInt(h, 16))), 'latin1');
        return head + '\n\n' + bytes.toString('utf8');
    }
    return mail.data;
}

async function inChromium(server, list) {
    const chrome = await browserSupport.launch(work);
    try {
        const page = await browserSupport.watchedPage(chrome);
        await page.goto(new URL(list, server.url).toString(), { waitUntil: 'load' });
        await page.click('[data-varnisto-email]');
        await page.waitForSelector('#varnisto-email-modal.show input[name="recipient"]', { visible: true });
        await page.waitForFunction(() => document.activeElement && document.activeElement.name === 'recipient');
        await page.keyboard.type('modal@example.com');
        fs.mkdirSync(shots, { recursive: true });
        await page.screenshot({ path: path.join(shots, `email-modal-${kind}.png`) });
        await Promise.all([page.waitForNavigation({ waitUntil: 'load' }),
            page.click('#varnisto-email-modal button[type="submit"]')]);
        assert.ok(await page.$('.alert-success'), 'the page says the mail went');
        assert.deepStrictEqual(page.problems, []);
    } finally {
        await chrome.close();
    }
}

async function main() {
    const smtpPort = await freePort();
    const sink = await startSmtpSink(smtpPort, mails);
    const sets = (object) => fieldSettings(object, (set, list) => {
        list.push(['setting', 'ExportEmail=True'], ['setting', 'SenderEmail=shop@example.com'],
            ['setting', 'SmtpServer=127.0.0.1'], ['setting', `SmtpPort=${smtpPort}`]);
    });
    const fixture = await generatedTableSite({ ...run, statements, sets });
    if (!fixture) {
        sink.kill();
        return;
    }
    const { db, site, table, object } = fixture;
    const meta = readSite(site).objects[object];
    const server = await startPhp(work, site);
    const browser = new Browser(server.url);
    const exportPage = meta.pages.list + '?export=email';
    try {
        await check('the description offers the Email export of the page', () => {
            assert.deepStrictEqual(meta.emailExport, { enabled: true, type: 'PAGE' });
        });
        await check('the export mails the records to the typed address, text intact and markup escaped',
            async () => {
                const form = postForms((await browser.request(exportPage)).body).find((f) => 'recipient' in f.fields);
                assert.ok(form, 'no export form');
                const sent = await browser.request(exportPage, { ...form.fields, recipient: 'boss@example.com',
                    subject: 'Unsere Kunden – 3', message: 'See below.' });
                assert.strictEqual(sent.status, 303, sent.body.slice(0, 500));
                const mail = receivedMails(mails);
                assert.strictEqual(mail.length, 1);
                assert.deepStrictEqual(mail[0].to, ['boss@example.com']);
                const text = mailText(mail[0]);
                assert.match(text, /text\/html/i);
                for (const name of ['Café Ørsted', 'Plain &amp; Simple', 'Łódź &lt;b&gt;bold&lt;/b&gt;'])
                    assert.ok(text.includes(name), name + ' is not in the mail');
                assert.ok(!text.includes('<b>bold</b>'), 'the markup of a record reached the mail');
                assert.ok(text.includes('See below.'));
                assert.strictEqual(Number(sql(db, `SELECT COUNT(*) AS n FROM ${table}`)[0].n), NAMES.length);
            });
        if (process.env.VARNISTO_CHROMIUM) {
            await check('in chromium the Email button opens the modal, which mails the page', async () => {
                await inChromium(server, meta.pages.list);
                assert.strictEqual(receivedMails(mails).length, 2);
            });
        }
    } finally {
        server.php.kill();
        sink.kill();
        dropTableSite(run, fixture);
    }
}

main().then(() => finish(work), (e) => {
    console.log('FAIL ' + (e && e.stack || e));
    process.exit(1);
});
