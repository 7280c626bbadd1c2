// Compresses pieces of style sheets with csso, as the csso command does a whole sheet
// (structure optimisations on, "/*!" comments kept), in one run for many pieces.
// Usage: node minify-style-chunks.js <pieces.json> <output.json>
// The input is a JSON array of CSS texts; the output, the array of their compressed texts in
// the same order. Any failure writes no output and ends with exit code 1.
// With "-" for the input the pieces come on the standard input: a run started ahead of its
// pieces has csso loaded when they come. It ends unused after a while.
'use strict';

const fs = require('fs');
const csso = require('csso');

const kUnusedSeconds = 300;

function compress(text, outputPath) {
    const pieces = JSON.parse(text);
    if (!Array.isArray(pieces) || pieces.some((piece) => typeof piece !== 'string'))
        throw new Error('the input is not an array of texts');
    const compressed = pieces.map(
        (piece) => csso.minify(piece, { restructure: true, comments: 'exclamation' }).css);
    fs.writeFileSync(outputPath, JSON.stringify(compressed), 'utf8');
}

function fail(error) {
    console.error(error && error.message ? error.message : String(error));
    process.exit(1);
}

function main(args) {
    if (args.length !== 2)
        throw new Error('usage: minify-style-chunks.js <pieces.json|-> <output.json>');
    if (args[0] !== '-') {
        compress(fs.readFileSync(args[0], 'utf8'), args[1]);
        return;
    }
    const unused = setTimeout(() => process.exit(3), kUnusedSeconds * 1000);
    const parts = [];
    process.stdin.on('data', (part) => parts.push(part));
    process.stdin.on('error', fail);
    process.stdin.on('end', () => {
        clearTimeout(unused);
        try {
            compress(Buffer.concat(parts).toString('utf8'), args[1]);
        } catch (error) {
            fail(error);
        }
    });
}

try {
    main(process.argv.slice(2));
} catch (error) {
    fail(error);
}
