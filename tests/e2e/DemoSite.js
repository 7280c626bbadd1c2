'use strict';
// The shipped demo project generated as it is through the program, once per ctest run, into the
// build tree (the fixture e2e.DemoSite): the end-to-end parts that read the plain demo work on
// copies of it (demoSite in e2eSupport.js).
// Usage: VARNISTO_E2E_PART=setup VARNISTO_E2E_SITES=<folder> node DemoSite.js <base folder> <demo folder>
//     <varnisto_e2e_site>

const fs = require('fs');
const os = require('os');
const path = require('path');
const { demoSite } = require('./e2eSupport');

const [baseFolder, demoFolder, siteTool] = process.argv.slice(2);
if (process.env.VARNISTO_E2E_PART !== 'setup' || !process.env.VARNISTO_E2E_SITES) {
    console.log('DemoSite.js makes the shared demo site: VARNISTO_E2E_PART=setup and VARNISTO_E2E_SITES name it');
    process.exit(1);
}
try {
    demoSite(fs.mkdtempSync(path.join(os.tmpdir(), 'varnisto-demo-site-')), baseFolder, demoFolder, siteTool);
} catch (e) {
    console.log('FAIL ' + (e && e.stack || e));
    process.exit(1);
}
