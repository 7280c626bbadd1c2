'use strict';
// End to end: the PHP page's options in the generated demo (SQLite), through the program
// (varnisto_e2e_site) and php -S: 5 records per page page the 12 customers of an object on the
// global settings; the Email export mails the page's records to the one typed address (and
// refuses a forged post or a second header smuggled into the address); edits and deletes on a
// table that mails on them mail the recipient; an upload over MaxUploadSize is refused; with
// DeleteUploadedFile a replaced file and a deleted record's file are removed.
// Usage: node OptionPagesE2E.js <base folder> <demo folder> <varnisto_e2e_site>

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const e2e = path.join(__dirname, '..', '..', 'e2e');
const { check, finish, generateSite, readSite, startPhp, Browser, postForms, param, sqliteDatabase, sql,
    tableRows, freePort, copyDemo, startSmtpSink, receivedMails } = require(path.join(e2e, 'e2eSupport'));

const [baseFolder, demoFolder, siteTool] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-optpage-e2e-'));
const { folder, project } = copyDemo(work, demoFolder);
const mails = path.join(work, 'mails.jsonl');
const db = sqliteDatabase(path.join(folder, 'demo.db'));


const received = () => receivedMails(mails);

// The mail's text: quoted-printable and base64 bodies decoded.
function mailText(mail) {
    const [head, ...rest] = mail.data.split(/\r?\n\r?\n/);
    const body = rest.join('\n\n');
    if (/content-transfer-encoding:\s*base64/i.test(head)) return head + '\n\n' + Buffer.from(body, 'base64').toString('utf8');
    if (/content-transfer-encoding:\s*quoted-printable/i.test(head))
        return head + '\n\n' + body.replace(/=\r?\n/g, '').replace(/=([0-9A-F]{2})/gi, (_, h) => String.fromCharCode(parseInt(h, 16)));
    return mail.data;
}

const NAMES = ['Alpha', 'Bravo', 'Charlie', 'Delta', 'Echo', 'Foxtrot', 'Golf', 'Hotel'];

function prepare(smtpPort) {
    sql(db, ['ALTER TABLE customers ADD COLUMN Photo VARCHAR(100)',
        ...NAMES.map((n) => `INSERT INTO customers (CompanyName) VALUES ('${n} Ltd')`)]);
    let text = fs.readFileSync(project, 'utf8');
    const replace = (from, to) => {
        assert.ok(text.includes(from), 'the demo project changed: ' + from);
        text = text.replace(from, to);
    };
    replace('<Properties InlineDelete="True"/>', '<Properties InlineDelete="True" RecordsPerPage="5" ExportEmail="True" DeleteUploadedFile="True" ' +
        'UploadFolder="uploads/" SenderEmail="shop@example.com" RecipientEmail="owner@example.com" ' +
        `SmtpServer="127.0.0.1" SmtpPort="${smtpPort}"/>`);
    replace('<Database DbName="demo" ', '<Database DbName="demo" MaxUploadSize="100" ');
    replace('<Table TblName="customers" ', '<Table TblName="customers" TableOptionsUseGlobal="True" ' +
        'TblSendMailOnEdit="True" ' +
        'TblSendMailOnDelete="True" ');
    replace('</Table>', '<Field Name="Photo" AdoType="202" Attributes="4" Size="100" NativeType="VARCHAR(100)" ' +
        'NativeTypeCode="3" ShowOnList="True" ShowOnView="True" ShowOnEdit="True" ShowOnAdd="True" ' +
        'EditTag="FILE" UploadFolder="files/"/>\n  </Table>');
    fs.writeFileSync(project, text);
}

async function postMultipart(browser, page, fields, files) {
    const form = new FormData();
    for (const [name, value] of Object.entries(fields)) form.append(name, value);
    for (const [name, { content, fileName }] of Object.entries(files))
        form.append(name, new Blob([content], { type: 'image/png' }), fileName);
    const response = await fetch(new URL(page, browser.base), { method: 'POST', body: form, redirect: 'manual',
        headers: { cookie: browser.cookie } });
    return { status: response.status, body: await response.text() };
}

async function main() {
    const sink = await startSmtpSink(await freePort().then(async (port) => {
        prepare(port);
        return port;
    }), mails);
    const site = path.join(folder, 'site');
    generateSite(siteTool, baseFolder, site, [['project', project]]);
    const { app, objects } = readSite(site);
    const customers = objects.customers;
    const p = (field) => 'x_' + param(customers, field);
    await check('the descriptions carry the page size, the upload options and the Email export', () => {
        assert.strictEqual(app.pageSize, 5);
        assert.strictEqual(app.maxUploadSize, 100);
        assert.strictEqual(app.deleteUploadedFile, true);
        assert.deepStrictEqual(customers.emailExport, { enabled: true, type: 'PAGE' });
        assert.deepStrictEqual(objects.orders.mail, { onAdd: false, onEdit: false, onDelete: false });
    });
    const server = await startPhp(work, site);
    const browser = new Browser(server.url);
    const list = customers.pages.list;
    try {
        await check('5 records per page: 12 customers on three pages, the last with 2', async () => {
            const first = await browser.request(list);
            assert.strictEqual(first.status, 200, first.body.slice(0, 500));
            assert.strictEqual(tableRows(first.body).length, 5);
            assert.ok(first.body.includes('page=3'), 'a link to the third page');
            assert.ok(!first.body.includes('page=4'), 'no fourth page');
            assert.strictEqual(tableRows((await browser.request(list + '?page=3')).body).length, 2);
        });
        const exportPage = list + '?export=email&page=2';
        await check('the list offers the Email export in a modal, and as a page of its own', async () => {
            const { body } = await browser.request(list);
            assert.ok(body.includes('id="varnisto-email-modal"'), 'modal');
            assert.ok(body.includes('data-varnisto-email'), 'button');
            const form = postForms((await browser.request(exportPage)).body).find((f) => 'recipient' in f.fields);
            assert.ok(form, 'no export form');
        });
        await check('a forged export post and an address with a second header send nothing', async () => {
            const forged = await browser.request(exportPage, { recipient: 'x@example.com', subject: 's' });
            assert.strictEqual(forged.status, 403);
            const token = await browser.token(exportPage);
            const smuggled = await browser.request(exportPage,
                { token, recipient: 'x@example.com\r\nBcc: y@example.com', subject: 's' });
            assert.strictEqual(smuggled.status, 200);
            assert.ok(smuggled.body.includes('is-invalid'), 'the address is marked');
            assert.strictEqual(received().length, 0);
        });
        await check('the Email export mails the page\'s records to the typed address', async () => {
            const token = await browser.token(exportPage);
            const sent = await browser.request(exportPage,
                { token, recipient: 'boss@example.com', subject: 'Our customers', message: 'See below.' });
            assert.strictEqual(sent.status, 303, sent.body.slice(0, 500));
            const mail = received();
            assert.strictEqual(mail.length, 1);
            assert.deepStrictEqual(mail[0].to, ['boss@example.com']);
            const textOf = mailText(mail[0]);
            assert.match(textOf, /Subject: Our customers/);
            assert.match(textOf, /text\/html/i);
            const page2 = tableRows((await browser.request(list + '?page=2')).body).map((r) => r.join(' '));
            const page1 = tableRows((await browser.request(list)).body).map((r) => r.join(' '));
            for (const name of ['Alpha Ltd', 'Bravo Ltd', 'Charlie Ltd', 'Delta Ltd', 'Echo Ltd', 'Foxtrot Ltd']) {
                const onPage2 = page2.some((r) => r.includes(name));
                const onPage1 = page1.some((r) => r.includes(name));
                if (onPage2) assert.ok(textOf.includes(name), name + ' is on page 2 but not in the mail');
                if (onPage1) assert.ok(!textOf.includes(name), name + ' is on page 1 but in the mail');
            }
            assert.ok(textOf.includes('See below.'));
        });
        // A stored upload keeps the client's name behind a random part of its own.
        const storedFile = (site, name) => fs.existsSync(path.join(site, 'files'))
            && fs.readdirSync(path.join(site, 'files')).some((f) => f === name || f.endsWith('_' + name));
        let added;
        await check('an upload over MaxUploadSize is refused; one within it is stored', async () => {
            const token = await browser.token(customers.pages.add);
            const big = await postMultipart(browser, customers.pages.add, { token, [p('CompanyName')]: 'Big Files' },
                { [p('Photo')]: { content: Buffer.alloc(200, 1), fileName: 'big.png' } });
            assert.strictEqual(big.status, 200);
            assert.ok(big.body.includes('The file is too large.'), big.body.slice(0, 300));
            assert.ok(!storedFile(site, 'big.png'));
            const small = await postMultipart(browser, customers.pages.add,
                { token: await browser.token(customers.pages.add), [p('CompanyName')]: 'Small Files' },
                { [p('Photo')]: { content: Buffer.alloc(50, 1), fileName: 'small.png' } });
            assert.strictEqual(small.status, 303, small.body.slice(0, 300));
            assert.ok(storedFile(site, 'small.png'));
            added = sql(db, "SELECT CustomerID FROM customers WHERE CompanyName = 'Small Files'")[0].CustomerID;
        });
        const key = () => '?k_' + param(customers, 'CustomerID') + '=' + added;
        await check('an edit replacing the file removes the old one and mails the recipient', async () => {
            const before = received().length;
            const token = await browser.token(customers.pages.edit + key());
            const edited = await postMultipart(browser, customers.pages.edit + key(),
                { token, [p('CompanyName')]: 'Small Files Edited' },
                { [p('Photo')]: { content: Buffer.alloc(60, 2), fileName: 'other.png' } });
            assert.strictEqual(edited.status, 303, edited.body.slice(0, 300));
            assert.ok(!storedFile(site, 'small.png'), 'the replaced file is gone');
            assert.ok(storedFile(site, 'other.png'));
            const mail = received().slice(before);
            assert.strictEqual(mail.length, 1);
            assert.deepStrictEqual(mail[0].to, ['owner@example.com']);
            assert.ok(mailText(mail[0]).includes('Small Files Edited'));
        });
        await check('a delete removes its file and mails the recipient', async () => {
            const before = received().length;
            const token = await browser.token(customers.pages.delete + key());
            const deleted = await browser.request(customers.pages.delete + key(),
                { token, ['k_' + param(customers, 'CustomerID')]: String(added) });
            assert.strictEqual(deleted.status, 303, deleted.body.slice(0, 300));
            assert.ok(!storedFile(site, 'other.png'), 'the file is gone');
            const mail = received().slice(before);
            assert.strictEqual(mail.length, 1);
            assert.match(mailText(mail[0]), /Record deleted/);
        });
    } finally {
        server.php.kill();
        sink.kill();
    }
}

main().then(() => finish(work), (e) => { console.error(e); process.exit(1); });
