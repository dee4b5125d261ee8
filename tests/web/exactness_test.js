// The page's module against the native quelbor-calc --csv on the same rows:
// every total, payment, verdict and warning must be the same bytes.
// Usage: node exactness_test.js <quelbor.js> <quelbor-calc>
'use strict';

const { execFileSync } = require('node:child_process');
const path = require('node:path');
const { LoadModule, Calculate } = require('./module.js');

const kRandomRows = 12000;
const kSeed = 0x5eed1995;

// Rows that pin known behaviour, each a few fields by CSV column.
const kFixedRows = [
  { visa: '50', car: '200', principle: '10000', interest: '8', term: '5', income: '3000' },
  { visa: '100', car: '350', principle: '200000', interest: '7.5', term: '30', income: '4000' },
  {},
  { visa: '360', principle: '0', interest: '8', term: '5', income: '1000' },
  { visa: '360.01', principle: '0', interest: '8', term: '5', income: '1000' },
  { visa: '12345678', principle: '1', interest: '1', term: '1', income: '1' },
  { visa: '1234567890', principle: '12345.6789', interest: '8', term: '5', income: '3000' },
  { income: 'abc', interest: 'abc', principle: '1', term: '1' },
  { income: '   ', interest: ' ', principle: '  ', term: '\t' },
  { interest: '0', term: '5', principle: '1000', income: '100' },
  { interest: '8', term: '0', principle: '1000', income: '100' },
  { interest: '-1200', term: '5', principle: '1000', income: '100' },
  { interest: '-1300', term: '5', principle: '1000', income: '100' },
  { interest: '-1300', term: '0.55', principle: '1000', income: '100' },
  { interest: '1e300', term: '1e300', principle: '1', income: '1' },
  { interest: '-1199', term: '1e20', principle: '1', income: '1' },
  { income: '0', principle: '1', interest: '1', term: '1' },
  { income: '-3000', visa: '50', principle: '1', interest: '1', term: '1' },
  { principle: '-10000', interest: '8', term: '5', income: '3000' },
  { visa: 'nan', principle: 'inf', interest: '-inf', term: 'NaN', income: 'INFINITY' },
];

// --- Deterministic text generation -----------------------------------------

function Mulberry32(seed) {
  let state = seed >>> 0;
  return function () {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const random = Mulberry32(kSeed);
const Pick = (list) => list[Math.floor(random() * list.length)];
const Digits = (count) => Array.from({ length: count }, () => Pick('0123456789')).join('');
const Between = (low, high) => low + Math.floor(random() * (high - low + 1));

const kWords = ['nan', 'NaN', 'NAN', 'inf', 'INF', 'Inf', 'infinity', 'INFINITY', 'infinit',
                'nan(1)', 'nanny', 'info', '-nan', '+inf', '-INFINITY', 'in', 'na'];
const kJunk = ['abc', '1,000', '$100', '1.2.3', '--5', '+-3', '0x1A', '1e', 'e5', '.', '-', '+',
               '1e+', '1e-', '.e1', '5%', '0 %', '8 %', '12 years', ' 7', '7 ', '\t3', '3\t',
               '\u00a05', '5\u00a0', '\u00b2', '\u00bd', '\u00bf', '\u00e9t\u00e9', '"5"', '5,5',
               'a,b', '"', '1\n2', '\r', '1e99999', '-0', '+0', '0.', '.5', '-.5', '00012',
               '1_000', '١٢', '€5', '5€'];

function Number_() {
  const sign = Pick(['', '', '', '-', '+']);
  const whole = Digits(Between(0, 7));
  const fraction = random() < 0.5 ? '.' + Digits(Between(0, 6)) : '';
  const exponent = random() < 0.25 ? Pick(['e', 'E']) + Pick(['', '-', '+']) + Digits(Between(1, 4)) : '';
  const body = whole + fraction;
  return sign + (body === '' || body === '.' ? '0' : body) + exponent;
}

function Text() {
  const roll = random();
  if (roll < 0.15) return '';
  if (roll < 0.55) return Number_();
  if (roll < 0.62) return Pick(['0', '0.0', '0%', '-0', '1', '12', '100', '1200', '-1200']);
  if (roll < 0.70) return Pick(kWords);
  if (roll < 0.80) return Pick(kJunk);
  if (roll < 0.88) return Digits(Between(10, 30));                       // longer than a field
  if (roll < 0.93) return Pick(['1e', '9e', '-1e', '4.9e-']) + Digits(Between(2, 3));  // huge and tiny
  return Number_() + Pick([' ', 'x', '.', 'e', '%', ',']) + Number_();
}

// Figures a user would type, so that most rows reach a verdict and the
// rounding to cents is exercised on real payments.
const Plausible = {
  principle: () => String(Between(1, 500000)) + Pick(['', '.' + Digits(2)]),
  interest: () => String(Between(0, 25)) + Pick(['', '.' + Digits(1), '.' + Digits(3)]),
  term: () => String(Between(1, 40)) + Pick(['', '', '.5']),
  income: () => String(Between(100, 20000)),
  debt: () => String(Between(0, 2000)) + Pick(['', '.' + Digits(2)]),
};

function RandomRow(Fields) {
  const plausible = random() < 0.5;
  const row = {};
  for (const field of Fields) {
    const typed = Plausible[field.column] || Plausible.debt;
    row[field.column] = plausible && random() < 0.9 ? typed() : Text();
  }
  return row;
}

// --- CSV in and out ----------------------------------------------------------

function CsvCell(text) {
  return /[",\r\n]|^[ \t]|[ \t]$/.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text;
}

// RFC 4180 rows of the native output, which ends every row with a line feed.
function ParseCsv(text) {
  const rows = [];
  let row = [];
  let cell = '';
  let quoted = false;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') { cell += '"'; ++i; }
      else if (c === '"') quoted = false;
      else cell += c;
    } else if (c === '"') quoted = true;
    else if (c === ',') { row.push(cell); cell = ''; }
    else if (c === '\n') { row.push(cell); rows.push(row); row = []; cell = ''; }
    else cell += c;
  }
  return rows;
}

// --- The comparison ----------------------------------------------------------

async function Main() {
  const [modulePath, calcPath] = process.argv.slice(2);
  if (!modulePath || !calcPath) throw new Error('usage: exactness_test.js <quelbor.js> <quelbor-calc>');
  const module = await LoadModule(path.resolve(modulePath));
  const Fields = module.inputs;

  const rows = [...kFixedRows.map((fixed) => ({ ...Object.fromEntries(Fields.map((f) => [f.column, ''])), ...fixed }))];
  for (let i = 0; i < kRandomRows; ++i) rows.push(RandomRow(Fields));

  const header = Fields.map((field) => field.column).join(',');
  const csv = [header, ...rows.map((row) => Fields.map((f) => CsvCell(row[f.column])).join(','))].join('\n') + '\n';
  // Cells travel as bytes: one byte per character, as the page sends them.
  const output = execFileSync(calcPath, ['--csv'], { input: Buffer.from(csv, 'latin1'), maxBuffer: 1 << 28 });
  const native = ParseCsv(output.toString('latin1'));
  if (native.length !== rows.length + 1) throw new Error(`quelbor-calc wrote ${native.length - 1} rows for ${rows.length}`);

  let mismatches = 0;
  rows.forEach((row, index) => {
    const expected = native[index + 1].slice(-4);
    const texts = Object.fromEntries(Fields.map((f) => [f.column, Buffer.from(row[f.column], 'latin1')]));
    const got = Calculate(module, texts);
    const actual = [got.total, got.payment, got.verdict, got.warnings.join('|')];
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
