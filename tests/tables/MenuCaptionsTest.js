'use strict';
// The generated menu's texts: an item the program named after its object shows the object's
// caption, and in each language the caption's text there (lib/SiteOptions.php picks it for the
// active language); an item the user renamed, a group, a custom address and a chart item keep
// their own text.
//
//   node MenuCaptionsTest.js <source folder>

const assert = require('assert');
const path = require('path');
const test = require('node:test');
const { execFileSync } = require('child_process');

const source = path.resolve(process.argv[2] || '.');
const { menuTree } = require(path.join(source, 'template', 'node_modules', 'varnisto', 'menu.js'));

const object = (name, caption, captions = {}) => ({ name, caption, pages: { list: { fileName: name + 'list.php' } },
    chartPages: { sales: name + '_sales.php' }, description: { captions } });
const objects = [object('customers', 'Clients', { 'de-DE': 'Kunden' }), object('orders', 'orders'),
    object('products', 'Products')];
const items = [
    { Id: 1, Text: 'customers', Url: 'customers', DisplayOrder: 100 },
    { Id: 2, Text: 'orders', Url: 'orders', DisplayOrder: 200 },
    { Id: 3, Text: 'Our goods', Url: 'products', DisplayOrder: 300 },
    { Id: 4, Text: 'customers', Group: true, DisplayOrder: 400 },
    { Id: 5, Text: 'customers', Url: 'https://example.test/', CustomUrl: true, DisplayOrder: 500 },
    { Id: 6, Text: 'customers', Url: 'customers|sales', Type: 'chart', DisplayOrder: 600 },
    { Id: 7, Text: '', Url: 'products', DisplayOrder: 700 },
];

test('object items show the object caption, other items their own text', () => {
    const tree = menuTree(items, objects);
    assert.deepStrictEqual(tree.map((i) => [i.id, i.text]), [[1, 'Clients'], [2, 'orders'], [3, 'Our goods'],
        [4, 'customers'], [5, 'customers'], [6, 'customers'], [7, 'Products']]);
    assert.deepStrictEqual(tree[0].captions, { 'de-DE': 'Kunden' });
    for (const item of tree.slice(1)) assert.strictEqual(item.captions, undefined, 'item ' + item.id);
});

test('the runtime shows the caption of the active language, the item\'s own text first', () => {
    const tree = menuTree(items, objects);
    const php = `define('VARNISTO_RUNTIME', true);
        require ${JSON.stringify(path.join(source, 'template', 'lib', 'SiteOptions.php'))};
        $menu = json_decode(stream_get_contents(STDIN), true);
        $out = [];
        foreach (['de-DE' => ['3' => ['de-DE' => 'Waren']], 'en-US' => []] as $language => $own) {
            $out[$language] = array_column(Varnisto\\SiteOptions::localizeMenu($menu, $own, $language), 'text');
        }
        echo json_encode($out);`;
    const shown = JSON.parse(execFileSync('php', ['-r', php], { input: JSON.stringify(tree) }).toString());
    assert.deepStrictEqual(shown['de-DE'].slice(0, 3), ['Kunden', 'orders', 'Waren']);
    assert.deepStrictEqual(shown['en-US'].slice(0, 3), ['Clients', 'orders', 'Our goods']);
});
