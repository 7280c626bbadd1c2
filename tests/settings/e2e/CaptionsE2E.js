'use strict';
// End to end: the demo project with English and German and German phrases for a table caption, a
// field caption, the site title and the footer, generated through the program
// (varnisto_e2e_site) and served by php -S. German pages show the phrases, English pages the
// project's own texts; "No cache" sends no-cache headers; an add on a table that mails on add
// mails the SMTP sink (python3-aiosmtpd) on 127.0.0.1.
// Usage: node CaptionsE2E.js <base folder> <demo folder> <varnisto_e2e_site>

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const e2e = path.join(__dirname, '..', '..', 'e2e');
const { check, finish, generateSite, readSite, startPhp, Browser, postForms, param, freePort, copyDemo,
    startSmtpSink, receivedMails } =
    require(path.join(e2e, 'e2eSupport'));

const [baseFolder, demoFolder, siteTool] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-captions-e2e-'));
const { folder, project } = copyDemo(work, demoFolder);
const mails = path.join(work, 'mails.jsonl');

const phrase = (scope, table, item, tag, textValue) =>
    ` <Phrase Scope="${scope}" LangId="de-DE" Table="${table}" Item="${item}" Tag="${tag}" Text="${textValue}"/>\n`;
const ICON = Buffer.from([0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0]);
const PNG = Buffer.from('89504e470d0a1a0a0000000d49484452', 'hex');

function prepare(smtpPort) {
fs.writeFileSync(path.join(folder, 'site.ico'), ICON);
fs.writeFileSync(path.join(folder, 'logo.png'), PNG);
let text = fs.readFileSync(project, 'utf8');
assert.ok(text.includes('<Properties InlineDelete="True"/>'), 'the demo project has properties of its own now');
text = text.replace('<Properties InlineDelete="True"/>', '<Properties InlineDelete="True" MultiLanguage="True" Languages="en-US.xml,de-DE.xml" ' +
    'DefaultLanguage="en-US.xml" HtmlTitle="Demo Shop" FooterText="Demo footer" UseCache="False" ' +
    `SiteIcon="${path.join(folder, 'site.ico')}" HeaderLogo="${path.join(folder, 'logo.png')}" ` +
    'BrandHref="javascript:alert(1)" ' +
    'SenderEmail="shop@example.com" RecipientEmail="owner@example.com" SmtpServer="127.0.0.1" ' +
    `SmtpPort="${smtpPort}"/>`);
text = text.replace('<Table TblName="customers" ', '<Table TblName="customers" TblSendMailOnAdd="True" ');
text = text.replace('<Field Name="CompanyName" AdoType="202" Attributes="4" ',
    '<Field Name="CompanyName" AdoType="202" Attributes="4" Title="Company name" CustomMessage="As registered" ');
text = text.replace('</VarnistoProject>',
    phrase('Table', 'customers', '', 'TblCaption', 'Kundenliste') +
    phrase('Field', 'customers', 'CompanyName', 'FldCaption', 'Firmenname') +
    phrase('Field', 'customers', 'CompanyName', 'FldTitle', 'Name der Firma') +
    phrase('Field', 'customers', 'CompanyName', 'CustomMsg', 'Wie im Handelsregister') +
    phrase('Site', '', '', 'BodyTitle', 'Demo-Laden') +
    phrase('Site', '', '', 'FooterText', 'Fußzeile der Demo') + '</VarnistoProject>');
fs.writeFileSync(project, text);
}

async function main() {
    const smtpPort = await freePort();
    const sink = await startSmtpSink(smtpPort, mails);
    prepare(smtpPort);
    const site = path.join(folder, 'site');
    generateSite(siteTool, baseFolder, site, [['project', project]]);
    const { app, objects } = readSite(site);
    const customers = objects.customers;
    await check('the descriptions carry the German texts beside the project\'s own', () => {
        assert.deepStrictEqual(customers.captions, { 'de-DE': 'Kundenliste' });
        const company = customers.fields.find((f) => f.name === 'CompanyName');
        assert.deepStrictEqual(company.captions, { 'de-DE': 'Firmenname' });
        assert.strictEqual(app.siteTitle, 'Demo Shop');
        assert.deepStrictEqual(app.footerTexts, { 'de-DE': 'Fußzeile der Demo' });
    });
    const server = await startPhp(work, site);
    const browser = new Browser(server.url);
    const list = customers.pages.list;
    await check('English pages show the project\'s own texts and send no-cache headers', async () => {
        const { status, body, headers } = await browser.request(list);
        assert.strictEqual(status, 200, body.slice(0, 500));
        assert.ok(body.includes('Demo Shop'), 'site title');
        assert.ok(body.includes('Demo footer'), 'footer');
        assert.ok(body.includes('>CompanyName<') || body.includes('Company'), 'own field caption');
        assert.ok(!body.includes('Firmenname') && !body.includes('Kundenliste'), 'no German text');
        const add = (await browser.request(customers.pages.add)).body;
        assert.ok(add.includes('title="Company name"') && add.includes('As registered'), 'own title and message');
        const cache = String(headers.get('cache-control') || '');
        assert.ok(cache.includes('no-store') && cache.includes('no-cache'), cache);
    });
    await check('the site icon and the logo are served; an unsafe brand link is left out', async () => {
        const { body } = await browser.request(list);
        assert.ok(body.includes('<link rel="icon" href="images/favicon.ico">'), 'icon link');
        assert.ok(body.includes('<img src="images/brand.png"'), 'logo');
        assert.ok(!body.includes('javascript:'), 'brand link');
        const icon = await fetch(server.url + '/images/favicon.ico');
        assert.strictEqual(icon.status, 200);
        assert.ok(Buffer.from(await icon.arrayBuffer()).equals(ICON));
        const logo = await fetch(server.url + '/images/brand.png');
        assert.ok(Buffer.from(await logo.arrayBuffer()).equals(PNG));
    });
    await check('German pages show the phrases', async () => {
        const { body } = await browser.request(list);
        const form = postForms(body).find((f) => 'varnisto_language' in f.fields);
        assert.ok(form, 'no language form in the top bar');
        await browser.request(list, { ...form.fields, varnisto_language: 'de-DE' });
        const german = await browser.request(list);
        assert.ok(german.body.includes('<html lang="de-DE"'), 'lang');
        for (const shown of ['Kundenliste', 'Firmenname', 'Demo-Laden', 'Fußzeile der Demo'])
            assert.ok(german.body.includes(shown), shown);
        const germanAdd = (await browser.request(customers.pages.add)).body;
        assert.ok(germanAdd.includes('title="Name der Firma"'), 'the control\'s title in German');
        assert.ok(germanAdd.includes('Wie im Handelsregister'), 'the custom message in German');
    });
    await check('an add on a table that mails on add mails the recipient after the write', async () => {
        const addBody = (await browser.request(customers.pages.add)).body;
        const form = postForms(addBody).find((f) => 'token' in f.fields && !('varnisto_language' in f.fields));
        assert.ok(form, 'no add form');
        const company = 'x_' + param(customers, 'CompanyName');
        const added = await browser.request(customers.pages.add, { ...form.fields, [company]: 'Mail GmbH' });
        assert.strictEqual(added.status, 303, added.body.slice(0, 300));
        const received = receivedMails(mails);
        assert.strictEqual(received.length, 1);
        assert.deepStrictEqual(received[0].to, ['owner@example.com']);
        assert.strictEqual(received[0].from, 'shop@example.com');
        assert.ok(received[0].data.includes('Mail GmbH'), received[0].data);
    });
    server.php.kill();
    sink.kill();
}

main().then(() => finish(work), (e) => { console.error(e); process.exit(1); });
