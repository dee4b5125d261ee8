// Writes a script of the page, its own or the module's, without its comments
// and blanks, with short local names: the page's weight is what a phone waits
// for. Run by node at build time.
// Usage: node minify.js INPUT OUTPUT
'use strict';

const fs = require('node:fs');
const { minify } = require('terser');

const [input, output] = process.argv.slice(2);
minify(fs.readFileSync(input, 'utf8'), { compress: true, mangle: true })
  .then((result) => fs.writeFileSync(output, result.code))
  .catch((error) => {
    console.error(`minify: ${input}: ${error.message}`);
    process.exitCode = 1;
  });
