// The page's module against the native quelbor-calc --csv on the rows of the
// batch generator: every total, payment, verdict and warning, and what the
// page shows below the dialog (the largest affordable principal, the share,
// the headroom and the totals), must be the same bytes; and against one
// scenario's --extra, --start and --schedule=yearly on generated loans.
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
    // total, payment, verdict, warnings, max_principle, share_percent, headroom, total_paid, total_interest
    const expected = native[index + 1].slice(-9);
    const texts = Object.fromEntries(module.inputs.map((f) => [f.column, Buffer.from(row[columnOf[f.column]], 'latin1')]));
    const got = Calculate(module, texts);
    const share = ReadText(module, module._quelbor_web_share());
    const maxPrinciple = ReadText(module, module._quelbor_web_max_principle());
    module._quelbor_web_schedule();
    const refusal = ReadText(module, module._quelbor_web_schedule_refusal());
    // --totals names a refused schedule beside a verdict among the warnings.
    const warnings = share !== '' && refusal !== '' ? [...got.warnings, 'No totals paid: ' + refusal] : got.warnings;
    const actual = [got.total, got.payment, got.verdict, warnings.join('|'), maxPrinciple,
                    share, ReadText(module, module._quelbor_web_headroom()),
                    ReadText(module, module._quelbor_web_total_paid()),
                    ReadText(module, module._quelbor_web_total_interest())];
    if (actual.every((text, i) => text === expected[i])) return;
    if (++mismatches <= 20) {
      console.error(`row ${index + 1} ${JSON.stringify(row)}\n  native ${JSON.stringify(expected)}\n  module ${JSON.stringify(actual)}`);
    }
  });
  console.log(`${rows.length} rows compared, ${mismatches} differ`);
  const optionMismatches = CompareOptions(module, calcPath);
  process.exitCode = mismatches === 0 && optionMismatches === 0 ? 0 : 1;
}

// --- The schedule's options on generated loans --------------------------------

// A loan of plain texts with an extra payment and a first month, each
// sometimes blank, from a seeded generator.
function* GeneratedLoans(count) {
  let seed = 27;
  const Next = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  const Amount = (most, decimals) => (Next() * most).toFixed(Math.floor(Next() * (decimals + 1)));
  for (let i = 0; i < count; ++i) {
    yield {
      texts: { visa: Next() < 0.5 ? '' : Amount(800, 2), principle: Amount(400000, 2), interest: Amount(15, 3),
               term: String(1 + Math.floor(Next() * (Next() < 0.2 ? 100 : 30))) + (Next() < 0.1 ? '.7' : Next() < 0.2 ? '.5' : ''),
               income: Amount(9000, 2) },
      extra: Next() < 0.2 ? '' : Amount(Next() < 0.5 ? 50 : 2000, 2),
      start: Next() < 0.3 ? '' : String(1 + Math.floor(Next() * 9999)).padStart(4, '0') + '-' +
                                 String(1 + Math.floor(Next() * 12)).padStart(2, '0'),
      yearly: Next() < 0.5,
    };
  }
}

// What one scenario of quelbor-calc writes on standard output, whatever its exit status.
function Scenario(calcPath, args) {
  try {
    return execFileSync(calcPath, args, { encoding: 'latin1', stdio: ['ignore', 'pipe', 'ignore'] });
  } catch (error) {
    return error.stdout;
  }
}

// The module's totals, interest saved, months sooner, payoff month and rows,
// by month as CSV or by year as a table, against quelbor-calc's.
function CompareOptions(module, calcPath) {
  let loans = 0;
  let listed = 0;
  let saving = 0;
  let mismatches = 0;
  for (const { texts, extra, start, yearly } of GeneratedLoans(150)) {
    const buffers = Object.fromEntries(Object.entries(texts).map(([column, text]) => [column, Buffer.from(text, 'latin1')]));
    Calculate(module, buffers);
    for (const [option, text] of [[0, extra], [1, start]]) {
      const address = module._quelbor_web_option(option);
      module.HEAPU8.set(Buffer.from(text, 'latin1'), address);
      module.HEAPU8[address + text.length] = 0;
    }
    const count = module._quelbor_web_schedule(yearly ? 1 : 0);
    const args = [...Object.entries(texts).filter(([, text]) => text !== '').map(([column, text]) => `--${column}=${text}`),
                  ...(extra === '' ? [] : ['--extra', extra]), ...(start === '' ? [] : ['--start', start])];
    const lines = Scenario(calcPath, [...args, '--totals']).split('\n');
    const value = (name) => lines.find((line) => line.startsWith(name + ': '))?.slice(name.length + 2) ?? '';
    const Or = (text) => (text === 'none' ? '' : text);
    const expected = [Or(value('Total paid')), Or(value('Total interest')), Or(value('Interest saved')),
                      extra === '' || value('Months sooner') === 'none' ? '0' : value('Months sooner'),
                      Or(value('Paid off')), Or(value('Headroom'))];
    const actual = [module._quelbor_web_total_paid(), module._quelbor_web_total_interest(),
                    module._quelbor_web_interest_saved()].map((address) => ReadText(module, address));
    actual.push(String(module._quelbor_web_months_sooner()), ReadText(module, module._quelbor_web_paid_off()),
                ReadText(module, module._quelbor_web_headroom()));
    const keys = [];
    for (let column = 0; module._quelbor_web_schedule_column_key(column) !== 0; ++column) {
      keys.push(ReadText(module, module._quelbor_web_schedule_column_key(column)));
    }
    const rows = [];
    for (let row = 0; row < count; ++row) rows.push(ReadText(module, module._quelbor_web_schedule_row(row)).split(' '));
    if (yearly) {
      const table = Scenario(calcPath, [...args, '--schedule=yearly']).split('\n\n')[1];
      expected.push(table === undefined ? '' : table.trim().split('\n').slice(1).map((line) => line.trim().split(/\s+/).join(',')).join('\n'));
      actual.push(rows.map((row) => row.join(',')).join('\n'));
    } else {
      expected.push(Scenario(calcPath, [...args, '--schedule=csv']));
      actual.push(count === 0 ? '' : [keys, ...rows].map((row) => row.join(',') + '\n').join(''));
    }
    ++loans;
    if (count > 0) ++listed;
    if (actual[2] !== '') ++saving;
    if (actual.every((text, i) => text === expected[i])) continue;
    if (++mismatches <= 10) {
      console.error(`loan ${JSON.stringify({ texts, extra, start, yearly })}\n  native ${JSON.stringify(expected).slice(0, 400)}\n` +
                    `  module ${JSON.stringify(actual).slice(0, 400)}`);
    }
  }
  console.log(`${loans} loans with an extra payment, a first month or years compared (${listed} with a schedule, ` +
              `${saving} saving interest), ${mismatches} differ`);
  return mismatches + CompareOptionTexts(module, calcPath);
}

// The texts the options take and refuse are quelbor-calc's: a refused text
// is a usage error there (exit status 2), a refusal in the module.
function CompareOptionTexts(module, calcPath) {
  const kTexts = [
    [0, ['150', '99.50', ' 5', '5 ', '1e', '1e2', '+5', '-0', '-0.0', '-5', 'inf', 'nan', '0x10', '1,000', '$5', '.5',
         '5.', '1.005', '123456789', '1234567890', '1e400', '0e999999', '1e-999', '\t7']],
    [1, ['2027-02', '0001-01', '9999-12', '0000-01', '2027-13', '2027-00', '2027-2', '27-02', '2027/02', ' 2027-02',
         '2027-02 ', '20270-02', 'abcd-ef']],
  ];
  let mismatches = 0;
  for (const [option, texts] of kTexts) {
    for (const text of texts) {
      Calculate(module, { principle: Buffer.from('10000'), interest: Buffer.from('8'), term: Buffer.from('5'),
                          income: Buffer.from('3000') });
      for (const [which, value] of [[0, ''], [1, ''], [option, text]]) {
        const address = module._quelbor_web_option(which);
        module.HEAPU8.set(Buffer.from(value, 'latin1'), address);
        module.HEAPU8[address + value.length] = 0;
      }
      module._quelbor_web_schedule(0);
      const refused = ReadText(module, module._quelbor_web_option_refusal()) !== '';
      let status = 0;
      try {
        execFileSync(calcPath, ['--principle', '10000', '--interest', '8', '--term', '5', '--income', '3000', '--totals',
                                option === 0 ? '--extra' : '--start', text], { stdio: 'ignore' });
      } catch (error) {
        status = error.status;
      }
      if (refused === (status === 2)) continue;
      ++mismatches;
      console.error(`option ${option} ${JSON.stringify(text)}: quelbor-calc ends with ${status}, the module ` +
                    (refused ? 'refuses it' : 'takes it'));
    }
  }
  return mismatches;
}

Main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
