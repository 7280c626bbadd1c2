'use strict';
// The project's own style sheet in a generated site: copied under its own name, and linked by an
// address that reaches it whatever its name holds.
//
//   node UserStylesTest.js <build folder>

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const test = require('node:test');
const { table, generatorIn, description, sqliteDatabase, serve } = require('./GeneratorRun');

const build = path.resolve(process.argv[2] || '.');
const { work, generate } = generatorIn(build, 'styles');
sqliteDatabase(path.join(work, 'data.db'), ['CREATE TABLE orders (id INTEGER PRIMARY KEY, name TEXT)']);

// The sheets a page links, as addresses relative to the site.
const linkedSheets = (html) => [...html.matchAll(/<link rel="stylesheet" href="([^"]*)"/g)]
    .map((m) => m[1].replace(/&amp;/g, '&'));

// Catches a link written with the file's name as it stands: "#" ended the address, and the
// browser asked for "css/corporate " instead of the sheet.
test('a user style sheet of any name is linked by an address that serves it', async () => {
    const cases = ['plain.css', 'corporate #2.css', 'a&b 50%?.css', 'tummä.css'];
    for (const name of cases) {
        const sheet = path.join(work, 'sheets', name);
        fs.mkdirSync(path.dirname(sheet), { recursive: true });
        fs.writeFileSync(sheet, '/* ' + name + ' */ body { color: #123456; }\n');
        const run = generate([table('orders')], { Project: { ProjectName: 'styles', UserStyleSheetFile: sheet } });
        assert.strictEqual(run.status, 0, name + ': ' + run.lines.join('\n'));
        assert.ok(fs.existsSync(path.join(run.out, 'css', name)), name + ' is copied under its own name');
        assert.strictEqual(description(run.out, 'app').styles.at(-1), 'css/' + encodeURIComponent(name), name);
        const server = await serve(run.out);
        try {
            const page = await fetch(server.base + 'orderslist.php');
            assert.strictEqual(page.status, 200, name);
            const link = linkedSheets(await page.text()).at(-1);
            const answer = await fetch(new URL(link, server.base + 'orderslist.php'));
            assert.strictEqual(answer.status, 200, name + ': ' + link);
            assert.strictEqual(await answer.text(), fs.readFileSync(sheet, 'utf8'), name);
        } finally {
            server.stop();
        }
    }
});
