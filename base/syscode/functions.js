'use strict';
// Runs the Varnisto generator of this base folder, for a program that points "GitPath" at it.
// The generator is found from this file's own location, never from the working folder.
const path = require('path');

const generator = path.join(__dirname, '..', 'node', 'node_modules', 'varnisto', 'varnisto.js');
let main;
try {
    ({ main } = require(generator));
} catch (e) {
    process.stdout.write('Error: The generator ' + generator + ' cannot be loaded: ' + e.message + '\n');
    process.exit(1);
}
process.exitCode = main(process.argv);
