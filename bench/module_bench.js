// The page's module under Node: Calculate runs per second over the varied
// batch's rows, which is how fast the software extended type works where it
// ships. Each row's texts are written once and run several times, so that
// the module's arithmetic, not the copying, is what is timed.
// Usage: node module_bench.js <quelbor.js> <batch_rows.py> [rounds]
'use strict';

const { execFileSync } = require('node:child_process');
const path = require('node:path');
const { LoadModule, ParseCsv } = require('../tests/web/module.js');

const kRunsPerRow = 10;

async function Main() {
  const [modulePath, generatorPath, roundsText] = process.argv.slice(2);
  if (!modulePath || !generatorPath) throw new Error('usage: module_bench.js <quelbor.js> <batch_rows.py> [rounds]');
  const rounds = Number(roundsText || 5);
  const module = await LoadModule(path.resolve(modulePath));
  const [header, ...rows] = ParseCsv(execFileSync('python3', [generatorPath], { maxBuffer: 1 << 28 }).toString('latin1'));
  const inputs = module.inputs.map((field) => ({
    address: module._quelbor_web_field(field.field),
    column: header.indexOf(field.column),
  }));
  const texts = rows.map((row) => inputs.map(({ column }) => Buffer.from(row[column].slice(0, module.fieldCapacity - 1), 'latin1')));
  const rates = [];
  for (let round = 0; round <= rounds; ++round) {
    const start = process.hrtime.bigint();
    for (const row of texts) {
      inputs.forEach(({ address }, i) => {
        module.HEAPU8.set(row[i], address);
        module.HEAPU8[address + row[i].length] = 0;
      });
      for (let run = 0; run < kRunsPerRow; ++run) module._quelbor_web_calculate();
    }
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    if (round > 0) rates.push((texts.length * kRunsPerRow) / seconds);  // the first round warms the engine
  }
  rates.sort((a, b) => a - b);
  const median = rates[Math.floor(rates.length / 2)];
  console.log(`module_calculate  rows ${texts.length}  runs ${kRunsPerRow} each  ` +
              `median ${(median / 1e6).toFixed(3)} M runs/s  min ${(rates[0] / 1e6).toFixed(3)}  ` +
              `max ${(rates[rates.length - 1] / 1e6).toFixed(3)}`);
}

Main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
