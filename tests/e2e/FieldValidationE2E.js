'use strict';
// Field validation and view formats end to end over HTTP on one database: a table of its own
// beside a copy of the demo (SQLite) or in a schema or under a prefix of its own (PostgreSQL,
// MariaDB), given validation rules and formats through the program, generated through the
// program's own road and served by php -S.
// Usage: node FieldValidationE2E.js <SQLite|PostgreSQL|MariaDB> <base folder> <demo folder> <varnisto_e2e_site>

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { check, finish, scriptParts, readSite, param, sql, startPhp, Browser, postForms, tableRows, autoIdColumn, fieldSettings,
    tableTestRun, dropTableSite, generatedTableSite } = require('./e2eSupport');

const run = tableTestRun('validation');
const { kind, work } = run;

function statements(dialect, table) {
    return [
        `CREATE TABLE ${table} (id ${autoIdColumn(dialect)}, code VARCHAR(20), qty INTEGER, mail VARCHAR(60), ` +
            'price DECIMAL(10,2), ratio DECIMAL(10,4), born DATE, label VARCHAR(40), site VARCHAR(200), ' +
            'note VARCHAR(40), home VARCHAR(100), amount DECIMAL(12,2))',
        `INSERT INTO ${table} (code, qty, mail, price, ratio, born, label, site, note, home, amount) VALUES ` +
            "('ABC', 3, 'a@example.org', 1234.5, 0.256, '2024-07-04', 'hello', 'javascript:alert(1)', " +
            "'A \"note\"', 'https://example.org/a?b=1', 1234567.5)",
    ];
}

// The settings a user makes on the Edit Tag and View Tag grids.
function sets(object) {
    return fieldSettings(object, (set) => {
        set('code', 'ValidationType', 'REGEX');
        set('code', 'ServerValidationArgs', "'/^[A-Z]{3}$/'");
        set('code', 'ClientValidationArgs', '/^[A-Z]{3}$/');
        set('code', 'CheckDuplicate', 'True');
        set('code', 'ValidationMessage', 'Three capitals, once');
        set('qty', 'ValidationType', 'RANGE');
        set('qty', 'ValidationMin', '1');
        set('qty', 'ValidationMax', '10');
        set('mail', 'ValidationType', 'EMAIL');
        set('mail', 'Required', 'True');
        set('price', 'ViewFormat', 'Currency');
        set('ratio', 'ViewFormat', 'Percent');
        set('ratio', 'DecimalDigits', '1');
        set('born', 'ViewFormat', 'Date/Time');
        set('born', 'DateFormatId', '6');
        set('label', 'ViewFormat', 'String');
        set('label', 'StringFunction', 'strtoupper');
        set('site', 'HrefField', 'site');
        // A tooltip and a link from fields that neither the list nor the view shows.
        set('label', 'TooltipField', 'note');
        set('price', 'HrefField', 'home');
        for (const hidden of ['note', 'home']) {
            set(hidden, 'ShowOnList', 'False');
            set(hidden, 'ShowOnView', 'False');
        }
    });
}

// The rules' checks and those of the unticked validations run as parts of their own.
const runs = scriptParts(['rules', 'unticked']);

async function rulesChecks() {
    const fixture = await generatedTableSite({ ...run, statements, sets });
    if (!fixture) return;
    const { db, site, table, object } = fixture;
    const meta = readSite(site).objects[object];
    await check('the description carries the rules and the formats', () => {
        assert.ok(meta, 'no description of ' + object);
        const field = (name) => meta.fields.find((f) => f.name === name);
        assert.deepStrictEqual(field('code').validation, { type: 'REGEX', pattern: '/^[A-Z]{3}$/',
            clientPattern: '[A-Z]{3}', duplicate: true, message: 'Three capitals, once', client: true });
        assert.deepStrictEqual(field('qty').validation, { type: 'RANGE', min: '1', max: '10', client: true });
        assert.strictEqual(field('label').format.function, 'strtoupper');
        assert.strictEqual(meta.serverValidation, true);
    });
    if (!meta) return;
    const server = await startPhp(work, site);
    const browser = new Browser(server.url);
    const p = (field) => 'x_' + param(meta, field);
    const count = () => Number(sql(db, `SELECT COUNT(*) AS n FROM ${table}`)[0].n);
    try {
        // A decimal without a format shows the column's digits, grouped, whether the database gives
        // it as a text (MariaDB, PostgreSQL) or as a number (SQLite).
        await check('the list page shows the formats, and a javascript: address as text', async () => {
            const response = await browser.request(meta.pages.list);
            assert.strictEqual(response.status, 200, response.body.slice(0, 500));
            const row = tableRows(response.body)[0];
            for (const text of ['$1,234.50', '25.6%', '07/04/2024', 'HELLO', 'javascript:alert(1)', '1,234,567.50'])
                assert.ok(row.includes(text), text + ' in ' + JSON.stringify(row));
            assert.ok(!/href="\s*javascript:/i.test(response.body), 'no javascript: link');
        });
        await check('the list and the view read the fields their tooltips and links name', async () => {
            const id = sql(db, `SELECT id FROM ${table} WHERE code = 'ABC'`)[0].id;
            const view = meta.pages.view + '?k_' + param(meta, 'id') + '=' + id;
            for (const page of [meta.pages.list, view]) {
                const { status, body } = await browser.request(page);
                assert.strictEqual(status, 200, body.slice(0, 500));
                assert.ok(body.includes('title="A &quot;note&quot;"'), 'the tooltip on ' + page);
                assert.ok(body.includes('href="https://example.org/a?b=1"'), 'the link on ' + page);
                assert.ok(!tableRows(body).flat().includes('A "note"'), 'the tooltip field is not shown');
            }
        });
        let form;
        await check('the add form carries the client-side checks', async () => {
            const page = await browser.request(meta.pages.add);
            assert.strictEqual(page.status, 200, page.body.slice(0, 500));
            assert.ok(page.body.includes('pattern="[A-Z]{3}"'), 'the pattern');
            const mail = page.body.match(new RegExp('<input\\b[^>]*name="' + p('mail') + '"[^>]*>'));
            assert.ok(mail && /\brequired\b/.test(mail[0]), mail && mail[0]);
            assert.ok(/data-varnisto-message="Please enter a valid e-mail address."/.test(mail[0]), mail[0]);
            form = postForms(page.body)[0];
        });
        // [what, posted fields, refused field or null when stored]
        const cases = [
            ['a pattern refused', { code: 'abcd', qty: '2', mail: 'b@example.org' }, 'code', 'Three capitals, once'],
            ['a range refused', { code: 'XYZ', qty: '11', mail: 'b@example.org' }, 'qty',
                'Please enter a number in the allowed range.'],
            ['an e-mail refused', { code: 'XYZ', qty: '2', mail: 'nobody' }, 'mail',
                'Please enter a valid e-mail address.'],
            ['a required e-mail missing', { code: 'XYZ', qty: '2', mail: '' }, 'mail', 'This field is required.'],
            ['a duplicate refused', { code: 'ABC', qty: '2', mail: 'b@example.org' }, 'code', 'Three capitals, once'],
            ['right values stored', { code: 'XYZ', qty: '10', mail: 'b@example.org' }, null, null],
            ['then XYZ is a duplicate', { code: 'XYZ', qty: '1', mail: 'c@example.org' }, 'code',
                'Three capitals, once'],
        ];
        for (const [what, values, refused, message] of cases) {
            await check(what, async () => {
                const before = count();
                const posted = { ...form.fields };
                for (const [name, value] of Object.entries(values)) posted[p(name)] = value;
                const response = await browser.request(meta.pages.add, posted);
                if (refused === null) {
                    assert.strictEqual(response.status, 303, response.body.slice(0, 1500));
                    assert.strictEqual(count(), before + 1);
                    return;
                }
                assert.strictEqual(response.status, 200, response.body.slice(0, 500));
                assert.strictEqual(count(), before, 'nothing written');
                assert.ok(response.body.includes(message), message + ' in ' + response.body.slice(0, 3000));
                assert.ok(response.body.includes('is-invalid'));
                assert.ok(response.body.includes(`value="${values[refused]}"`) || values[refused] === '',
                    'the input is shown again');
            });
        }
        await check('editing a record keeps its own value (no duplicate of itself)', async () => {
            const id = sql(db, `SELECT id FROM ${table} WHERE code = 'ABC'`)[0].id;
            const keyParam = 'k_' + param(meta, 'id');
            const page = await browser.request(meta.pages.edit + '?' + keyParam + '=' + id);
            assert.strictEqual(page.status, 200, page.body.slice(0, 500));
            const edit = postForms(page.body)[0];
            const response = await browser.request(edit.action || (meta.pages.edit + '?' + keyParam + '=' + id),
                { ...edit.fields, [p('qty')]: '4' });
            assert.strictEqual(response.status, 303, response.body.slice(0, 2000));
            assert.strictEqual(Number(sql(db, `SELECT qty FROM ${table} WHERE id = ${Number(id)}`)[0].qty), 4);
        });
    } finally {
        server.php.kill();
        dropTableSite(run, fixture);
    }
}

// The same table generated with the project's "Server side validation" and "Client side
// validation" both unticked: the rules are in the description but neither side applies them.
async function withoutValidation() {
    const off = { ...run, work: path.join(work, 'unticked') };
    fs.mkdirSync(off.work);
    const fixture = await generatedTableSite({ ...off, statements, sets: (object) => [...sets(object),
        ['setting', 'ServerSideValidation=False'], ['setting', 'ClientSideValidation=False']] });
    if (!fixture) return;
    const { db, site, table, object } = fixture;
    const meta = readSite(site).objects[object];
    const server = await startPhp(off.work, site);
    const browser = new Browser(server.url);
    const p = (field) => 'x_' + param(meta, field);
    try {
        await check('unticked validations reach the description as off', () => {
            assert.strictEqual(meta.serverValidation, false);
            assert.strictEqual(meta.clientValidation, false);
            assert.strictEqual(meta.fields.find((f) => f.name === 'code').validation.client, false);
        });
        let form;
        await check('without client-side validation the add form carries no rule', async () => {
            const page = await browser.request(meta.pages.add);
            assert.strictEqual(page.status, 200, page.body.slice(0, 500));
            for (const rule of ['pattern="', 'data-varnisto-validate', 'data-varnisto-required'])
                assert.ok(!page.body.includes(rule), rule + ' on the add form');
            const mail = page.body.match(new RegExp('<input\\b[^>]*name="' + p('mail') + '"[^>]*>'));
            assert.ok(mail && !/\brequired\b/.test(mail[0]), mail && mail[0]);
            form = postForms(page.body)[0];
        });
        await check('without server-side validation values the rules refuse are stored', async () => {
            const posted = { ...form.fields, [p('code')]: 'abcd', [p('qty')]: '11', [p('mail')]: 'nobody' };
            const response = await browser.request(meta.pages.add, posted);
            assert.strictEqual(response.status, 303, response.body.slice(0, 1500));
            const stored = sql(db, `SELECT qty, mail FROM ${table} WHERE code = 'abcd'`);
            assert.strictEqual(stored.length, 1);
            assert.deepStrictEqual([Number(stored[0].qty), stored[0].mail], [11, 'nobody']);
        });
    } finally {
        server.php.kill();
        dropTableSite(off, fixture);
    }
}

async function main() {
    if (runs('rules')) await rulesChecks();
    if (runs('unticked')) await withoutValidation();
}

main().then(() => {
    finish(work);
}, (e) => {
    console.log('FAIL ' + (e && e.stack || e));
    process.exit(1);
});
