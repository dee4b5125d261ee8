// The page's module against the native quelbor-calc --csv on the rows of the
// batch generator: every total, payment, verdict and warning, and what the
// page shows below the dialog (the largest affordable principal, the share
// and the totals), must be the same bytes.
// Usage: node exactness_test.js <quelbor.js> <quelbor-calc> <batch_rows.py>
'use strict';

const { execFileSync } = require('node:child_process');
const path = require('node:path');
const { LoadModule, Calculate, ParseCsv, ReadText } = require('./module.js');

// --- The comparison ----------------------------------------------------------

async function Main() {
  const [modulePath, calcPath, generatorPath] = process.argv.slice(2);
  if (!modulePath || !calcPath || !generatorPath) {
    throw new Error('usage: exactness_test.js <quelbor.js> <quelbor-calc> <batch_rows.py>');
  }
  const module = await LoadModule(path.resolve(modulePath));

  // Cells travel as bytes: one byte per character, as the page sends them.
  const batch = execFileSync('python3', [generatorPath], { maxBuffer: 1 << 28 });
  const [header, ...rows] = ParseCsv(batch.toString('latin1'));
  const output = execFileSync(calcPath, ['--csv', '--max-principle', '--totals'], { input: batch, maxBuffer: 1 << 28 });
  const native = ParseCsv(output.toString('latin1'));
  if (native.length !== rows.length + 1) throw new Error(`quelbor-calc wrote ${native.length - 1} rows for ${rows.length}`);
  const columnOf = Object.fromEntries(header.map((name, column) => [name, column]));
  for (const field of module.inputs) {
    if (columnOf[field.column] === undefined) throw new Error(`the batch has no column ${field.column}`);
  }

  let mismatches = 0;
  rows.forEach((row, index) => {
    // total, payment, verdict, warnings, max_principle, share_percent, total_paid, total_interest; the
    // batch's headroom after share_percent is no figure the module gives yet
    const expected = native[index + 1].slice(-9);
    expected.splice(6, 1);
    const texts = Object.fromEntries(module.inputs.map((f) => [f.column, Buffer.from(row[columnOf[f.column]], 'latin1')]));
    const got = Calculate(module, texts);
    const share = ReadText(module, module._quelbor_web_share());
    const maxPrinciple = ReadText(module, module._quelbor_web_max_principle());
    module._quelbor_web_schedule();
    const refusal = ReadText(module, module._quelbor_web_schedule_refusal());
    // --totals names a refused schedule beside a verdict among the warnings.
    const warnings = share !== '' && refusal !== '' ? [...got.warnings, 'No totals paid: ' + refusal] : got.warnings;
    const actual = [got.total, got.payment, got.verdict, warnings.join('|'), maxPrinciple,
                    share, ReadText(module, module._quelbor_web_total_paid()),
                    ReadText(module, module._quelbor_web_total_interest())];
    if (actual.every((text, i) => text === expected[i])) return;
    if (++mismatches <= 20) {
      console.error(`row ${index + 1} ${JSON.stringify(row)}\n  native ${JSON.stringify(expected)}\n  module ${JSON.stringify(actual)}`);
    }
  });
  console.log(`${rows.length} rows compared, ${mismatches} differ`);
  process.exitCode = mismatches === 0 ? 0 : 1;
}

Main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
