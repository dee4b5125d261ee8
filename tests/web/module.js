// The page's module under Node: the input fields by CSV column, and one run
// turned into what it writes and warns.
'use strict';

// quelbor-calc's column names and the module's field numbers.
const Fields = [
  { column: 'visa', field: 15 }, { column: 'mastercard', field: 4 }, { column: 'car', field: 1 },
  { column: 'store-credit-1', field: 9 }, { column: 'store-credit-2', field: 10 },
  { column: 'store-credit-3', field: 11 }, { column: 'student', field: 12 }, { column: 'child', field: 0 },
  { column: 'other', field: 5 }, { column: 'principle', field: 7 }, { column: 'interest', field: 3 },
  { column: 'term', field: 13 }, { column: 'income', field: 2 },
];
const kTotal = 14;
const kPayment = 6;
const kSolution = 8;
const kWarning = -1;
const kFieldCapacity = 256;

async function LoadModule(file) {
  return require(file)();
}

function ReadText(module, address) {
  const end = module.HEAPU8.indexOf(0, address);
  return Buffer.from(module.HEAPU8.subarray(address, end)).toString('latin1');
}

// texts: column -> Buffer. Returns the last text of each result field, the
// warnings in order and every step as made.
function Calculate(module, texts) {
  for (const { column, field } of Fields) {
    const bytes = (texts[column] || Buffer.alloc(0)).subarray(0, kFieldCapacity - 1);
    const address = module._quelbor_web_field(field);
    module.HEAPU8.set(bytes, address);
    module.HEAPU8[address + bytes.length] = 0;
  }
  const result = { total: '', payment: '', verdict: '', warnings: [], steps: [] };
  const count = module._quelbor_web_calculate();
  for (let step = 0; step < count; ++step) {
    const field = module._quelbor_web_step_field(step);
    const text = ReadText(module, module._quelbor_web_step_text(step));
    result.steps.push({ field, text });
    if (field === kWarning) result.warnings.push(text);
    else if (field === kTotal) result.total = text;
    else if (field === kPayment) result.payment = text;
    else if (field === kSolution) result.verdict = text;
  }
  return result;
}

module.exports = { Fields, LoadModule, Calculate, kWarning };
