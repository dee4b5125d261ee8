// The page and its module together stay under 300 kB uncompressed, as a
// phone on a slow line should not wait for more.
// Usage: node weight_test.js <site dir>
'use strict';

const fs = require('node:fs');
const path = require('node:path');

const kLimitBytes = 300 * 1000;
const siteDir = process.argv[2];
const required = ['index.html', 'page.css', 'page.js', 'loan.js', 'quelbor.js', 'favicon.svg'];

const files = fs.readdirSync(siteDir).filter((name) => fs.statSync(path.join(siteDir, name)).isFile());
let total = 0;
for (const name of files) {
  const size = fs.statSync(path.join(siteDir, name)).size;
  total += size;
  console.log(`${String(size).padStart(8)}  ${name}`);
}
console.log(`${String(total).padStart(8)}  in all (limit ${kLimitBytes})`);
const missing = required.filter((name) => !files.includes(name));
if (missing.length > 0) console.error(`missing: ${missing.join(', ')}`);
process.exitCode = missing.length === 0 && total < kLimitBytes ? 0 : 1;
