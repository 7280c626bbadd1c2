'use strict';
// In chromium (puppeteer-core): the demo with English and German, German phrases for the
// customers' caption and menu item, a field caption, the site title and the footer, a brand
// logo, and the Email export on. The German list shows the phrases, the logo and the footer; the
// Email button
// opens the export modal, whose form mails the page to the SMTP sink (python3-aiosmtpd) and
// comes back with the German flash message. Screenshots of the German list and of the open
// modal are saved.
// Usage: node CaptionsBrowserE2E.js <base folder> <demo folder> <varnisto_e2e_site> <screenshot folder>

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const e2e = path.join(__dirname, '..', '..', 'e2e');
const browserSupport = require(path.join(e2e, 'browserSupport'));
const { check, finish, generateSite, readSite, startPhp, freePort, copyDemo, startSmtpSink, receivedMails } =
    require(path.join(e2e, 'e2eSupport'));

const [baseFolder, demoFolder, siteTool, shots] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-captions-browser-'));
const { folder, project } = copyDemo(work, demoFolder);
const mails = path.join(work, 'mails.jsonl');


// A 48 x 48 PNG (a blue square), the brand logo.
const LOGO = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAADAAAAAwCAIAAADYYG7QAAAAOklEQVR42u3OQQ0AAAgEoEtiMBMbyxbOBxsBSPW8EiEhISEhISEhISEhISEhISEhISEhISEhISGhOwsXT0CmAPiVQQAAAABJRU5ErkJggg==', 'base64');
const phrase = (scope, table, item, tag, value) =>
    ` <Phrase Scope="${scope}" LangId="de-DE" Table="${table}" Item="${item}" Tag="${tag}" Text="${value}"/>\n`;

function prepare(smtpPort) {
    fs.writeFileSync(path.join(folder, 'logo.png'), LOGO);
    let text = fs.readFileSync(project, 'utf8');
    assert.ok(text.includes('<Properties InlineDelete="True"/>'), 'the demo project has properties of its own now');
    text = text.replace('<Properties InlineDelete="True"/>', '<Properties InlineDelete="True" MultiLanguage="True" Languages="en-US.xml,de-DE.xml" ' +
        'DefaultLanguage="en-US.xml" HtmlTitle="Demo Shop" FooterText="Demo footer" ExportEmail="True" ' +
        `HeaderLogo="${path.join(folder, 'logo.png')}" SenderEmail="shop@example.com" ` +
        `SmtpServer="127.0.0.1" SmtpPort="${smtpPort}"/>`);
    text = text.replace(/<Table TblName="customers" /, '<Table TblName="customers" TableOptionsUseGlobal="True" ');
    text = text.replace('</VarnistoProject>',
        phrase('Table', 'customers', '', 'TblCaption', 'Kundenliste') +
        phrase('Field', 'customers', 'CompanyName', 'FldCaption', 'Firmenname') +
        phrase('Site', '', '', 'BodyTitle', 'Demo-Laden') +
        phrase('Site', '', '', 'FooterText', 'Fußzeile der Demo') +
        phrase('Menu', '', '1', 'MenuText', 'Kunden') + '</VarnistoProject>');
    fs.writeFileSync(project, text);
}

async function main() {
    const port = await freePort();
    const sink = await startSmtpSink(port, mails);
    prepare(port);
    const site = path.join(folder, 'site');
    generateSite(siteTool, baseFolder, site, [['project', project]]);
    const { objects } = readSite(site);
    const list = objects.customers.pages.list;
    const server = await startPhp(work, site);
    const chrome = await browserSupport.launch(work);
    fs.mkdirSync(shots, { recursive: true });
    try {
        const page = await browserSupport.watchedPage(chrome);
        await check('the German list shows the phrases, the logo and the footer', async () => {
            await page.goto(server.url + '/' + list, { waitUntil: 'networkidle0' });
            // Chosen as a visitor does; the German page is waited for by its own content, which
            // holds however chromium swaps the frame for the post's answer.
            await page.select('select[name="varnisto_language"]', 'de-DE');
            await page.click('form.varnisto-language button[type="submit"]');
            await page.waitForSelector('html[lang="de-DE"] .main-footer');
            await page.waitForNetworkIdle();
            const shown = await page.evaluate(() => ({
                lang: document.documentElement.lang,
                header: document.querySelector('.content-header h1').textContent.trim(),
                footer: document.querySelector('.main-footer').textContent.trim(),
                heads: [...document.querySelectorAll('table.varnisto-list th')].map((t) => t.textContent.trim()),
                logo: (() => {
                    const img = document.querySelector('.brand-link img');
                    return img ? { src: img.getAttribute('src'), width: img.naturalWidth } : null;
                })(),
                title: document.title,
                menu: document.querySelector('.main-sidebar a.nav-link.active').textContent.trim(),
            }));
            assert.strictEqual(shown.lang, 'de-DE');
            assert.strictEqual(shown.header, 'Kundenliste');
            assert.strictEqual(shown.footer, 'Fußzeile der Demo');
            assert.ok(shown.heads.includes('Firmenname'), shown.heads.join(', '));
            assert.ok(shown.title.includes('Demo-Laden'), shown.title);
            assert.strictEqual(shown.menu, 'Kunden');
            assert.deepStrictEqual(shown.logo, { src: 'images/brand.png', width: 48 });
            await page.screenshot({ path: path.join(shots, 'captions-de-DE-list.png') });
        });
        await check('the Email button opens the export modal, which mails the page', async () => {
            await page.click('[data-varnisto-email]');
            await page.waitForSelector('#varnisto-email-modal.show input[name="recipient"]', { visible: true });
            await page.waitForFunction(() => document.activeElement &&
                document.activeElement.name === 'recipient');
            await page.keyboard.type('boss@example.com');
            await page.screenshot({ path: path.join(shots, 'captions-email-modal.png') });
            await Promise.all([page.waitForNavigation({ waitUntil: 'networkidle0' }),
                page.click('#varnisto-email-modal button[type="submit"]')]);
            const alert = await page.$eval('.alert-success', (a) => a.textContent.trim());
            assert.ok(alert.includes('Die E-Mail wurde gesendet.'), alert);
            const sent = receivedMails(mails);
            assert.strictEqual(sent.length, 1);
            assert.deepStrictEqual(sent[0].to, ['boss@example.com']);
        });
        await check('no script error, failed resource or policy violation', () => {
            assert.deepStrictEqual(page.problems, []);
        });
    } finally {
        await chrome.close();
        server.php.kill();
        sink.kill();
    }
}

main().then(() => finish(work), (e) => { console.error(e); process.exit(1); });
