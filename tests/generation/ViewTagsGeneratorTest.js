'use strict';
// The staged generator on the View Tag settings of the value's markup and on decimals: custom
// attributes of the value, its picture and its link, the link's stored or shown address, the
// tooltip's width, a picture fitted for viewing, the warnings for what the pages leave out, and a
// decimal column's scale.
//
//   node ViewTagsGeneratorTest.js <build folder>

const assert = require('assert');
const path = require('path');
const test = require('node:test');
const { field, table, generatorIn, description, warnings } = require('./GeneratorRun');

const build = path.resolve(process.argv[2] || '.');
const { generate } = generatorIn(build, 'viewtags');

function run(fields) {
    const result = generate([table('items', { Fields: [field('id', 3, { IsPrimaryKey: true }), ...fields] })]);
    assert.strictEqual(result.status, 0, result.lines.join('\n'));
    const byName = Object.fromEntries(description(result.out, 'items').fields.map((f) => [f.name, f]));
    return { fields: byName, warnings: warnings(result) };
}

// Catches View Tag rows that never reach the descriptions, and a refused attribute or a
// resize that is left out without a word.
test('the View Tag settings of the markup reach the descriptions', () => {
    const { fields, warnings: said } = run([
        field('name', 202, { ViewCustomAttributes: 'class="badge" onclick="steal()"', HrefField: 'site',
            HrefOriginalValue: true, LinkCustomAttributes: 'data-kind=site', TooltipField: 'note', TooltipWidth: 240 }),
        field('site', 202),
        field('note', 202, { TooltipField: 'site' }),
        field('photo', 205, { ViewTag: 'IMAGE', ViewCustomAttributes: 'loading=lazy', ViewResizeImage: true }),
    ]);
    assert.strictEqual(fields.name.viewAttributes, 'class="badge" onclick="steal()"');
    assert.deepStrictEqual(fields.name.href, { target: '', prefix: '', suffix: '', field: 'site',
        attributes: 'data-kind=site', original: true });
    assert.deepStrictEqual(fields.name.tooltip, { field: 'note', width: 240 });
    assert.deepStrictEqual(fields.note.tooltip, { field: 'site' });
    assert.strictEqual(fields.photo.upload.picture.attributes, 'loading=lazy');
    assert.strictEqual(fields.photo.viewAttributes, undefined);
    assert.ok(said.some((l) => l.includes('"name"') && l.includes('"onclick"')), said.join('\n'));
    assert.ok(said.some((l) => l.includes('"photo"') && l.includes('resized')), said.join('\n'));
    assert.ok(!said.some((l) => l.includes('"site"')), said.join('\n'));
});

// Catches "Resize image" that only warns, a picture without a width or height asking the file
// page for a fitted copy, and a fitted copy asked for where the setting is off.
test('a picture resized for viewing is fitted into its own width and height', () => {
    const { fields, warnings: said } = run([
        field('photo', 205, { ViewTag: 'IMAGE', ImageWidth: 120, ImageHeight: 80, ViewResizeImage: true }),
        field('wide', 205, { ViewTag: 'IMAGE', ImageWidth: 300, ImageAlt: 'Wide', ViewResizeImage: true }),
        field('scan', 202, { EditTag: 'FILE', ViewTag: 'IMAGE', ImageHeight: 50, ViewResizeImage: true,
            UploadFolder: 'scans/' }),
        field('boxless', 205, { ViewTag: 'IMAGE', ViewResizeImage: true }),
        field('stored', 205, { ViewTag: 'IMAGE', ImageWidth: 120 }),
    ]);
    assert.deepStrictEqual(fields.photo.upload.picture, { width: 120, height: 80, fit: true });
    assert.deepStrictEqual(fields.wide.upload.picture, { width: 300, alt: 'Wide', fit: true });
    assert.deepStrictEqual(fields.scan.upload.picture, { height: 50, fit: true });
    assert.strictEqual(fields.boxless.upload.picture, undefined);
    assert.deepStrictEqual(fields.stored.upload.picture, { width: 120 });
    const resized = said.filter((l) => l.includes('resized'));
    assert.strictEqual(resized.length, 1, said.join('\n'));
    assert.ok(resized[0].includes('"boxless"') && resized[0].includes('no width or height'), resized[0]);
});

// Catches a decimal shown with the digits the database happens to give (SQLite keeps a float).
test('a decimal column keeps its scale in the description, other kinds none', () => {
    const { fields } = run([field('price', 131, { Scale: 2, Precision: 10 }), field('qty', 3, { Scale: 2 }),
        field('whole', 131, { Scale: 0 })]);
    assert.strictEqual(fields.price.scale, 2);
    assert.strictEqual(fields.qty.scale, undefined);
    assert.strictEqual(fields.whole.scale, undefined);
});
