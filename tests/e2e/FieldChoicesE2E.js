'use strict';
// Field order, fixed choices and uploads end to end over HTTP on one database: a table of its
// own beside a copy of the demo (SQLite) or in a schema or under a prefix of its own (PostgreSQL,
// MariaDB), its fields reordered and given RADIO and CHECKBOX choices and a FILE upload shown as
// IMAGE through the program, generated through the program's own road and served by php -S.
// Usage: node FieldChoicesE2E.js <SQLite|PostgreSQL|MariaDB> <base folder> <demo folder> <varnisto_e2e_site>

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { check, finish, readSite, param, sql, startPhp, Browser, postForms, tableRows, autoIdColumn, fieldSettings,
    tableTestRun, dropTableSite, generatedTableSite, postMultipart } = require('./e2eSupport');

const run = tableTestRun('choices');
const { kind, work } = run;
// A 1x1 PNG.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
    'base64');

function statements(dialect, table) {
    return [
        `CREATE TABLE ${table} (id ${autoIdColumn(dialect)}, name VARCHAR(40) NOT NULL, status INTEGER, ` +
            'tags VARCHAR(60), photo VARCHAR(200))',
        `INSERT INTO ${table} (name, status, tags) VALUES ('first', 1, 'a,c')`,
    ];
}

// The settings a user makes in the program: the order dragged in the fields grid, the tags
// chosen on the Edit Tag and View Tag bars, the values typed into the User Values panel.
function sets(object) {
    return fieldSettings(object, (set, list) => {
        ['name', 'status', 'tags', 'photo', 'id'].forEach((field, i) => set(field, 'Position', String(i + 1)));
        set('status', 'EditTag', 'RADIO');
        set('status', 'LookupKind', 'Values');
        set('status', 'UserValues', '"1","Open"|"2","Done, ""really"""');
        set('tags', 'EditTag', 'CHECKBOX');
        set('tags', 'LookupKind', 'Values');
        set('tags', 'UserValues', '"a","Alpha"\r\n"b","Beta"\r\n"c","Gamma"');
        set('photo', 'EditTag', 'FILE');
        set('photo', 'ViewTag', 'IMAGE');
        set('photo', 'UploadFolder', 'files/');
        // The project's upload folder too, so that the generate checks ask nothing.
        list.push(['setting', 'UploadFolder=uploads/']);
    });
}

async function main() {
    const fixture = await generatedTableSite({ ...run, statements, sets });
    if (!fixture) return;
    const { db, site, table, object } = fixture;
    const meta = readSite(site).objects[object];
    await check('the description carries the order, the choices and the upload', () => {
        assert.ok(meta, 'no description of ' + object);
        assert.deepStrictEqual(meta.fields.map((f) => f.name), ['name', 'status', 'tags', 'photo', 'id']);
        const status = meta.fields.find((f) => f.name === 'status');
        assert.strictEqual(status.editTag, 'RADIO');
        assert.deepStrictEqual(status.choices.options, [{ value: '1', label: 'Open' },
            { value: '2', label: 'Done, "really"' }]);
        const tags = meta.fields.find((f) => f.name === 'tags');
        assert.ok(tags.choices.multiple);
        assert.strictEqual(tags.choices.options.length, 3);
        assert.deepStrictEqual(meta.fields.find((f) => f.name === 'photo').upload,
            { folder: 'files/', allowed: [], image: true, page: meta.pages.file, key: { id: 'k_' + param(meta, 'id') } });
        assert.ok(fs.existsSync(path.join(site, meta.pages.file)), 'the file page of a folder upload');
        assert.strictEqual(fs.readFileSync(path.join(site, 'files', '.htaccess'), 'utf8').replace(/^#.*\n/gm, ''),
            'Require all denied\n');
    });
    if (!meta) return;
    const server = await startPhp(work, site);
    const browser = new Browser(server.url);
    const p = (field) => 'x_' + param(meta, field);
    const count = () => Number(sql(db, `SELECT COUNT(*) AS n FROM ${table}`)[0].n);
    try {
        await check('the list shows the columns in the dragged order and the labels', async () => {
            const response = await browser.request(meta.pages.list);
            assert.strictEqual(response.status, 200, response.body.slice(0, 500));
            const head = response.body.match(/<thead\b[\s\S]*?<\/thead>/i)[0].replace(/<[^>]*>/g, ' ')
                .replace(/\s+/g, ' ');
            const at = (caption) => head.indexOf(' ' + caption + ' ');
            assert.ok(at('name') >= 0 && at('name') < at('status') && at('status') < at('tags') &&
                at('tags') < at('photo') && at('photo') < at('id'), head);
            const rows = tableRows(response.body);
            assert.ok(rows[0].includes('Open'), JSON.stringify(rows[0]));
            assert.ok(rows[0].includes('Alpha, Gamma'), JSON.stringify(rows[0]));
        });
        let form;
        await check('the add form offers radio buttons, check boxes and a file input', async () => {
            const page = await browser.request(meta.pages.add);
            assert.ok(page.body.includes('enctype="multipart/form-data"'));
            assert.ok(page.body.includes(`type="radio" class="custom-control-input" id="${p('status')}_1" ` +
                `name="${p('status')}" value="2"`), page.body.slice(0, 3000));
            assert.ok(page.body.includes(`name="${p('tags')}[]" value="b"`));
            assert.ok(page.body.includes(`type="file" class="form-control-file" id="${p('photo')}"`));
            form = postForms(page.body)[0];
        });
        await check('a forged choice is refused and nothing is written', async () => {
            const before = count();
            const refused = await postMultipart(browser, meta.pages.add, { token: form.fields.token,
                [p('name')]: 'forged', [p('status')]: '3 OR 1=1', [p('tags') + '[]']: ['a'] }, {});
            assert.strictEqual(refused.status, 200, refused.body.slice(0, 500));
            assert.ok(refused.body.includes('Please choose one of the offered values.'));
            assert.strictEqual(count(), before);
        });
        // A field without its own list of types takes only the safe default list.
        for (const [fileName, content] of [['x.php', '<?php echo 1;'], ['x.phtml', '<?php echo 1;'],
            ['x.php%00.jpg', '<?php echo 1;'], ['page.html', '<script>x()</script>'], ['logo.svg', '<svg/>'],
            ['../../photo.png', PNG]]) {
            await check('an upload named ' + fileName + ' is refused', async () => {
                const before = count();
                const refused = await postMultipart(browser, meta.pages.add, { token: form.fields.token,
                    [p('name')]: 'script', [p('status')]: '1' },
                { [p('photo')]: { content, fileName, type: 'application/octet-stream' } });
                assert.strictEqual(refused.status, 200, refused.body.slice(0, 500));
                assert.ok(refused.body.includes('This type of file is not allowed.'), refused.body.slice(0, 3000));
                assert.strictEqual(count(), before);
                assert.deepStrictEqual(fs.readdirSync(path.join(site, 'files')), ['.htaccess']);
            });
        }
        await check('radio, two check boxes and a photo are stored and shown by their labels', async () => {
            const before = count();
            const added = await postMultipart(browser, meta.pages.add, { token: form.fields.token,
                [p('name')]: 'second', [p('status')]: '2', [p('tags') + '[]']: ['c', 'b'] },
            { [p('photo')]: { content: PNG, fileName: 'photo.png', type: 'image/png' } });
            assert.strictEqual(added.status, 303, added.body.slice(0, 1500));
            assert.strictEqual(count(), before + 1);
            const row = sql(db, `SELECT status, tags, photo FROM ${table} WHERE name = 'second'`)[0];
            assert.strictEqual(Number(row.status), 2);
            assert.strictEqual(row.tags, 'b,c');
            assert.ok(/^[0-9a-f]{16}_photo\.png$/.test(row.photo), row.photo);
            assert.ok(fs.existsSync(path.join(site, 'files', row.photo)), 'inside the upload folder');
            const list = await browser.request(meta.pages.list);
            const rows = tableRows(list.body);
            const shown = rows.find((r) => r.includes('second'));
            assert.ok(shown && shown.includes('Done, "really"') && shown.includes('Beta, Gamma'), JSON.stringify(rows));
            const id = sql(db, `SELECT id FROM ${table} WHERE name = 'second'`)[0].id;
            const src = `${meta.pages.file}?field=${param(meta, 'photo')}&amp;k_id=${id}`;
            assert.ok(list.body.includes(`<img src="${src}"`), 'the IMAGE view through the file page');
            const image = await browser.request(src.replace('&amp;', '&'));
            assert.strictEqual(image.status, 200);
            assert.strictEqual(image.headers.get('content-type'), 'image/png');
            assert.strictEqual(image.headers.get('content-security-policy'), "sandbox; default-src 'none'");
            const direct = await browser.request('files/' + encodeURIComponent(row.photo));
            assert.strictEqual(direct.status, 404, 'the upload folder itself is refused');
        });
    } finally {
        server.php.kill();
        dropTableSite(run, fixture);
    }
}

main().then(() => {
    finish(work);
}, (e) => {
    console.log('FAIL ' + (e && e.stack || e));
    process.exit(1);
});
