// The page's module under Node: the input fields by CSV column, one run
// turned into what it writes and warns, and the CSV the batches come in.
'use strict';

const fs = require('node:fs');
const path = require('node:path');

const kWarning = -1;

function ReadText(module, address) {
  const end = module.HEAPU8.indexOf(0, address);
  return Buffer.from(module.HEAPU8.subarray(address, end)).toString('latin1');
}

// The module's fields as it numbers and names them: column (quelbor-calc's
// name), key (the page's element id), field (its number) and input.
function FieldsOf(module) {
  const fields = [];
  for (let field = 0; module._quelbor_web_field_name(field) !== 0; ++field) {
    fields.push({
      column: ReadText(module, module._quelbor_web_field_name(field)),
      key: ReadText(module, module._quelbor_web_field_key(field)),
      field,
      input: module._quelbor_web_field(field) !== 0,
    });
  }
  return fields;
}

// Bytes of an input buffer, its terminating zero included: one more than the
// edit limit the form generator gives the page beside the module.
function FieldCapacity(file) {
  const page = fs.readFileSync(path.join(path.dirname(file), 'index.html'), 'latin1');
  const limit = /<input [^>]*maxlength="(\d+)"/.exec(page);
  if (limit === null) throw new Error('the page beside ' + file + ' gives its inputs no maxlength');
  return Number(limit[1]) + 1;
}

// The module, with its fields (FieldsOf) as `fields`, the input ones as
// `inputs`, the characters a run reads of a field as `countedChars` and the
// bytes of an input buffer as `fieldCapacity`.
async function LoadModule(file) {
  const module = await require(file)();
  module.fields = FieldsOf(module);
  module.inputs = module.fields.filter((f) => f.input);
  module.countedChars = module._quelbor_web_counted_chars();
  module.fieldCapacity = FieldCapacity(file);
  return module;
}

// texts: column -> Buffer. Returns the last text of each result field, the
// warnings in order and every step as made, each with the key of the field
// it writes.
function Calculate(module, texts) {
  for (const { column, field } of module.inputs) {
    const bytes = (texts[column] || Buffer.alloc(0)).subarray(0, module.fieldCapacity - 1);
    const address = module._quelbor_web_field(field);
    module.HEAPU8.set(bytes, address);
    module.HEAPU8[address + bytes.length] = 0;
  }
  const result = { total: '', payment: '', verdict: '', warnings: [], steps: [] };
  const count = module._quelbor_web_calculate();
  for (let step = 0; step < count; ++step) {
    const field = module._quelbor_web_step_field(step);
    const text = ReadText(module, module._quelbor_web_step_text(step));
    const key = field === kWarning ? null : module.fields[field].key;
    result.steps.push({ field, key, text });
    if (field === kWarning) result.warnings.push(text);
    else if (key === 'total') result.total = text;
    else if (key === 'payment') result.payment = text;
    else if (key === 'solution') result.verdict = text;
  }
  return result;
}

// RFC 4180 rows of a batch or of the native output, each row ended by a line feed.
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

module.exports = { LoadModule, Calculate, ParseCsv, ReadText, kWarning };
