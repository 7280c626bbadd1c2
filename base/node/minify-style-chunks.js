// Compresses pieces of style sheets with csso, as the csso command does a whole sheet
// (structure optimisations on, "/*!" comments kept), in one run for many pieces.
// Usage: node minify-style-chunks.js <pieces.json> <output.json>
// The input is a JSON array of CSS texts; the output, the array of their compressed texts in
// the same order. Any failure writes no output and ends with exit code 1.
'use strict';

const fs = require('fs');
const csso = require('csso');

function main(args) {
    if (args.length !== 2)
        throw new Error('usage: minify-style-chunks.js <pieces.json> <output.json>');
    const pieces = JSON.parse(fs.readFileSync(args[0], 'utf8'));
    if (!Array.isArray(pieces) || pieces.some((piece) => typeof piece !== 'string'))
        throw new Error('the input is not an array of texts');
    const compressed = pieces.map(
        (piece) => csso.minify(piece, { restructure: true, comments: 'exclamation' }).css);
    fs.writeFileSync(args[1], JSON.stringify(compressed), 'utf8');
}

try {
    main(process.argv.slice(2));
} catch (error) {
    console.error(error && error.message ? error.message : String(error));
    process.exitCode = 1;
}
