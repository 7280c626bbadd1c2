'use strict';
// The generator's chart options writer (node_modules/varnisto/chartoptions.js) on the template's
// own mapping table: typed values by their script type, other extensions and empty values left
// out, and one "Warning: " line for each setting the table cannot place.
// Usage: node ChartOptionsWriterE2E.js

const assert = require('assert');
const fs = require('fs');
const path = require('path');

const template = path.join(__dirname, '..', '..', 'template');
const chartOptions = require(path.join(template, 'node_modules', 'varnisto', 'chartoptions'));

const packageFile = (folder, name) => fs.readFileSync(path.join(folder, name));
const table = chartOptions.loadTable(packageFile, template);
assert.ok(Object.keys(table.settings).length > 20, 'the mapping table is read');

const warnings = [];
const warn = (text) => warnings.push('Warning: ' + text);
const raw = { ExtensionSettings: [
    { Extension: 'chartjs', Name: 'chart.legend.display', Type: 'text', Value: '1' },
    { Extension: 'ChartJS', Name: 'chart.layout.padding', Type: 'int', Value: 12 },
    { Extension: 'chartjs', Name: 'chart.aspectRatio', Type: 'double', Value: '1.5' },
    { Extension: 'chartjs', Name: 'chart.maintainAspectRatio', Type: 'bool', Value: false },
    { Extension: 'chartjs', Name: 'chart.title.text', Type: 'text', Value: '<b>"x"</b>' },
    { Extension: 'chartjs', Name: 'chart.title.color', Type: 'text', Value: '' },
    { Extension: 'chartjs', Name: 'chart.elements.point.radius', Type: 'int', Value: 'wide' },
    { Extension: 'chartjs', Name: 'chart.legend.bogus', Type: 'text', Value: '1' },
    { Extension: 'chartjs', Name: '__proto__', Type: 'text', Value: 'x' },
    { Extension: 'other', Name: 'chart.legend.display', Type: 'text', Value: '0' },
] };
const settings = chartOptions.settingsOf(raw, table, 'Opts', 'opt_rep', warn);
assert.deepStrictEqual(settings, {
    'chart.legend.display': '1',
    'chart.layout.padding': 12,
    'chart.aspectRatio': 1.5,
    'chart.maintainAspectRatio': false,
    'chart.title.text': '<b>"x"</b>',
});
assert.strictEqual(Object.getPrototypeOf(settings), Object.prototype);
assert.strictEqual(warnings.length, 2, warnings.join('\n'));
assert.ok(warnings[0].startsWith('Warning: ') && warnings[0].includes('"chart.legend.bogus"'), warnings[0]);
assert.ok(warnings[1].includes('"__proto__"'), warnings[1]);

// An unreadable table places nothing and warns for each setting.
const none = chartOptions.loadTable(() => { throw new Error('missing'); }, template);
warnings.length = 0;
assert.deepStrictEqual(chartOptions.settingsOf(raw, none, 'Opts', 'opt_rep', warn), {});
assert.strictEqual(warnings.length, 7);
console.log('chart options writer: ok');
