// Below the dialog, the loan of the last Calculate in numbers: the share of
// income, the headroom, the largest affordable principal, the totals, a
// chart and the schedule, to download as CSV, with an extra payment, a
// first month and a view by year of its own; and the address, whose fragment holds the
// typed texts of the last Calculate, so that opening it answers the same
// loan. Nothing leaves the page.
'use strict';

(function () {
  const kSvg = 'http://www.w3.org/2000/svg';
  const kChartWidth = 600;
  const kChartHeight = 240;
  const kMargin = { left: 70, right: 12, top: 12, bottom: 28 };
  // The fields whose blank a run warns of: a link that fills them is answered on opening.
  const kLoanIds = ['principle', 'interest', 'term', 'income'];

  const dialog = document.getElementById('dialog');
  const inputs = Array.from(dialog.querySelectorAll('input'));
  const region = document.getElementById('loan');
  const announce = document.getElementById('loan-announce');
  const plot = document.getElementById('loan-plot');
  const chartFigure = document.getElementById('loan-chart-figure');
  const toggle = document.getElementById('loan-toggle');
  const scheduleBox = document.getElementById('loan-schedule');
  const rowsBody = document.getElementById('loan-rows');
  const link = document.getElementById('loan-link');
  const copied = document.getElementById('loan-copied');
  const extraInput = document.getElementById('loan-extra');
  const startInput = document.getElementById('loan-start');
  const yearlyInput = document.getElementById('loan-yearly');
  const head = document.getElementById('loan-head');
  // The table's headings for the module's column names.
  const kHeadings = { number: 'No.', month: 'Month', payment: 'Payment', interest: 'Interest', principal: 'Principal',
                      balance: 'Balance', year: 'Year', paid: 'Paid' };
  const kOptionExtra = 0;
  const kOptionStart = 1;
  let scheduleCsv = '';
  let lastModule = null;
  let figures = '';  // the announcement's part that the schedule's options do not change

  function ReadText(module, address) {
    let text = '';
    for (let at = address; module.HEAPU8[at] !== 0; ++at) text += String.fromCharCode(module.HEAPU8[at]);
    return text;
  }

  function Show(id, text) {
    document.getElementById(id).textContent = text;
  }

  // An amount as the reader's locale writes it, from its exact digits:
  // "40934.54" -> "40,934.54" in en-US, "40.934,54" in de-DE.
  const formats = new Map();
  function Grouped(text) {
    if (!/^-?\d+(\.\d+)?$/.test(text)) return text;
    const point = text.indexOf('.');
    const decimals = point < 0 ? 0 : text.length - point - 1;
    if (!formats.has(decimals)) {
      formats.set(decimals, new Intl.NumberFormat(undefined, { minimumFractionDigits: decimals,
                                                               maximumFractionDigits: decimals }));
    }
    return formats.get(decimals).format(text);  // a string keeps every digit
  }

  // --- The chart: balance after each payment and interest paid so far -------

  function SvgElement(name, attributes, text) {
    const element = document.createElementNS(kSvg, name);
    for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
    if (text !== undefined) element.textContent = text;
    return element;
  }

  // The rows by month or by year, their columns found by name.
  function DrawChart(rows, keys) {
    plot.replaceChildren();
    const [interestAt, principalAt, balanceAt] = ['interest', 'principal', 'balance'].map((key) => keys.indexOf(key));
    let interestPaid = 0;
    const balance = [];
    const interest = [];
    for (const row of rows) {
      interestPaid += Math.round(Number(row[interestAt]) * 100);
      balance.push(Number(row[balanceAt]));
      interest.push(interestPaid / 100);
    }
    const values = [0, Number(rows[0][balanceAt]) + Number(rows[0][principalAt]), ...balance, ...interest];
    const top = Math.max(...values);
    const bottom = Math.min(...values);
    const span = top - bottom || 1;
    const plotWidth = kChartWidth - kMargin.left - kMargin.right;
    const plotHeight = kChartHeight - kMargin.top - kMargin.bottom;
    const X = (index) => kMargin.left + (rows.length === 1 ? plotWidth : (index * plotWidth) / (rows.length - 1));
    const Y = (value) => kMargin.top + ((top - value) * plotHeight) / span;
    const Points = (series) => series.map((value, index) => X(index).toFixed(1) + ',' + Y(value).toFixed(1)).join(' ');

    plot.append(
      SvgElement('line', { class: 'axis', x1: kMargin.left, y1: Y(0), x2: kMargin.left + plotWidth, y2: Y(0) }),
      SvgElement('line', { class: 'axis', x1: kMargin.left, y1: kMargin.top, x2: kMargin.left,
                           y2: kMargin.top + plotHeight }),
      SvgElement('text', { class: 'label', x: kMargin.left - 6, y: Y(top) + 4, 'text-anchor': 'end' },
                 Grouped(top.toFixed(2))),
      SvgElement('text', { class: 'label', x: kMargin.left - 6, y: Y(0) + 4, 'text-anchor': 'end' }, '0'),
      SvgElement('text', { class: 'label', x: X(0), y: kChartHeight - 8 }, rows[0][0]),
      SvgElement('text', { class: 'label', x: X(rows.length - 1), y: kChartHeight - 8, 'text-anchor': 'end' },
                 (keys[0] === 'year' ? 'year ' : 'payment ') + rows[rows.length - 1][0]),
      SvgElement('polyline', { class: 'balance', points: Points(balance) }),
      SvgElement('polyline', { class: 'interest', points: Points(interest) }),
    );
    if (bottom < 0) {
      plot.append(SvgElement('text', { class: 'label', x: kMargin.left - 6, y: Y(bottom) + 4, 'text-anchor': 'end' },
                             Grouped(bottom.toFixed(2))));
    }
  }

  // --- The schedule table -----------------------------------------------------

  function FillTable(rows, keys) {
    const headings = document.createElement('tr');
    for (const key of keys) {
      const cell = document.createElement('th');
      cell.scope = 'col';
      cell.textContent = kHeadings[key] ?? key;
      headings.append(cell);
    }
    head.replaceChildren(headings);
    const fragment = document.createDocumentFragment();
    for (const row of rows) {
      const line = document.createElement('tr');
      row.forEach((text, column) => {
        const cell = document.createElement(column === 0 ? 'th' : 'td');
        if (column === 0) cell.scope = 'row';
        cell.textContent = column === 0 ? text : Grouped(text);
        line.append(cell);
      });
      fragment.append(line);
    }
    rowsBody.replaceChildren(fragment);
  }

  function SetCollapsed(collapsed) {
    toggle.setAttribute('aria-expanded', String(!collapsed));
    scheduleBox.classList.toggle('collapsed', collapsed);
  }
  toggle.addEventListener('click', () => SetCollapsed(toggle.getAttribute('aria-expanded') === 'true'));

  // The rows as quelbor-calc --schedule=csv writes them: the module's column
  // names, then each row's texts, lines ending in LF.
  const CsvOf = (keys, rows) => [keys, ...rows].map((row) => row.join(',') + '\n').join('');

  // The download reads its blob after the click returns: each one's address
  // is given up only when the next download replaces it.
  const save = document.createElement('a');
  save.download = 'schedule.csv';
  document.getElementById('loan-csv').addEventListener('click', () => {
    if (save.href !== '') URL.revokeObjectURL(save.href);
    save.href = URL.createObjectURL(new Blob([scheduleCsv], { type: 'text/csv' }));
    save.click();
  });

  // --- The region after each Calculate ---------------------------------------

  // A figure the run has none of reads "none", in the region as in the announcement.
  const OrNone = (text) => (text === '' ? 'none' : Grouped(text));

  // The headroom in words: how far the monthly debts could go up, or must come down.
  function HeadroomWords(headroom) {
    if (headroom === '') return 'No cut in the monthly debts would make this loan affordable.';
    if (headroom.startsWith('-')) {
      return 'The monthly debts would have to come down by ' + Grouped(headroom.slice(1)) +
             ' for this loan to be affordable.';
    }
    return 'The monthly debts could go up by as much as ' + Grouped(headroom) + ' and this loan would still be affordable.';
  }

  // Text as the module takes it: a byte a character, as the dialog's fields.
  function SetOption(module, option, text) {
    const address = module._quelbor_web_option(option);
    // One character past those a field counts, so that a longer text is refused, not cut.
    const bytes = Array.from(text, (character) => (character.codePointAt(0) <= 0xff ? character.codePointAt(0) : 0xbf))
      .slice(0, module._quelbor_web_counted_chars() + 1);
    module.HEAPU8.set(bytes, address);
    module.HEAPU8[address + bytes.length] = 0;
  }

  // The schedule with the region's options: its totals, what the extra saves,
  // the payoff month, the notes, the chart and the table.
  function ShowSchedule(module) {
    SetOption(module, kOptionExtra, extraInput.value);
    SetOption(module, kOptionStart, startInput.value);
    const count = module._quelbor_web_schedule(yearlyInput.checked ? 1 : 0);
    const paid = ReadText(module, module._quelbor_web_total_paid());
    const interest = ReadText(module, module._quelbor_web_total_interest());
    const saved = ReadText(module, module._quelbor_web_interest_saved());
    const paidOff = ReadText(module, module._quelbor_web_paid_off());
    const refusal = ReadText(module, module._quelbor_web_schedule_refusal());
    const optionRefusal = ReadText(module, module._quelbor_web_option_refusal());
    const notes = [];
    for (let note = 0; module._quelbor_web_schedule_note(note) !== 0; ++note) {
      notes.push(ReadText(module, module._quelbor_web_schedule_note(note)) + '.');
    }
    const keys = [];
    for (let column = 0; module._quelbor_web_schedule_column_key(column) !== 0; ++column) {
      keys.push(ReadText(module, module._quelbor_web_schedule_column_key(column)));
    }
    const rows = [];
    for (let row = 0; row < count; ++row) rows.push(ReadText(module, module._quelbor_web_schedule_row(row)).split(' '));

    const refusalText = refusal === '' ? '' : 'No schedule: ' + refusal + '.';
    const sooner = String(module._quelbor_web_months_sooner());
    Show('loan-paid', OrNone(paid));
    Show('loan-interest', OrNone(interest));
    Show('loan-saved', Grouped(saved));
    Show('loan-sooner', sooner);
    document.getElementById('loan-saved').parentElement.hidden = saved === '';
    document.getElementById('loan-sooner').parentElement.hidden = saved === '';
    Show('loan-paid-off', paidOff);
    document.getElementById('loan-paid-off').parentElement.hidden = paidOff === '';
    Show('loan-option-refusal', optionRefusal);
    Show('loan-refusal', refusalText);
    Show('loan-notes', notes.join(' '));
    chartFigure.hidden = rows.length === 0;
    scheduleBox.parentElement.hidden = rows.length === 0;
    scheduleCsv = CsvOf(keys, rows);
    if (rows.length > 0) {
      DrawChart(rows, keys);
      FillTable(rows, keys);
      const what = yearlyInput.checked ? ' years' : ' payments';
      Show('loan-chart-caption', 'Balance after each of the ' + rows.length + what + ' and interest paid so far. ' +
                                 'The schedule of payments below lists every figure.');
    }
    announce.textContent = figures + ' Total paid ' + OrNone(paid) + ', total interest ' + OrNone(interest) + '.' +
                           (saved === '' ? '' : ' Interest saved ' + Grouped(saved) + ', ' + sooner + ' months sooner.') +
                           (paidOff === '' ? '' : ' Paid off ' + paidOff + '.') +
                           [optionRefusal, refusalText, ...notes].map((text) => (text === '' ? '' : ' ' + text)).join('');
  }

  function Update(module) {
    const share = ReadText(module, module._quelbor_web_share());
    if (share === '') {
      region.hidden = true;
      announce.textContent = '';
      lastModule = null;
      return;
    }
    lastModule = module;
    const maxPrinciple = ReadText(module, module._quelbor_web_max_principle());
    const headroom = HeadroomWords(ReadText(module, module._quelbor_web_headroom()));
    Show('loan-share', Grouped(share) + ' %');
    Show('loan-headroom', headroom);
    Show('loan-max', OrNone(maxPrinciple));
    figures = 'Share of income ' + Grouped(share) + ' %. ' + headroom + ' Largest affordable principal ' +
              OrNone(maxPrinciple) + '.';
    region.hidden = false;
    ShowSchedule(module);
  }

  dialog.addEventListener('calculated', (event) => Update(event.detail));
  // The schedule's options change the region's schedule of the same loan, not the dialog's figures.
  for (const option of [extraInput, startInput, yearlyInput]) {
    option.addEventListener('change', () => {
      if (lastModule !== null) ShowSchedule(lastModule);
    });
  }

  // --- The link to this loan -------------------------------------------------

  // The typed texts as name=value pairs, each percent-encoded as UTF-8.
  function Fragment() {
    return inputs.filter((input) => input.value !== '')
      .map((input) => input.id + '=' + encodeURIComponent(input.value)).join('&');
  }

  function UpdateLink() {
    link.href = '#' + Fragment();
    copied.textContent = '';
  }
  dialog.addEventListener('input', UpdateLink);

  // The address follows the last Calculate, with no new history entry, so
  // that a reload or a bookmark brings back that loan; Clear empties it.
  function SetAddress(fragment) {
    history.replaceState(history.state, '', location.pathname + location.search + (fragment === '' ? '' : '#' + fragment));
  }
  dialog.addEventListener('calculated', () => {
    UpdateLink();
    SetAddress(Fragment());
  });
  document.getElementById('clear').addEventListener('click', () => {
    region.hidden = true;
    announce.textContent = '';
    UpdateLink();
    SetAddress('');
  });

  document.getElementById('loan-copy').addEventListener('click', async () => {
    try {
      await navigator.clipboard.writeText(link.href);
      copied.textContent = 'Copied.';
    } catch (error) {
      copied.textContent = 'The browser kept the clipboard closed: copy the address instead.';
    }
  });

  // Opening the page from such a link fills the fields it names, each cut
  // as a paste into it would be, and empties the others; a fragment that
  // names no field leaves them as they are. One that fills every loan field
  // is answered as if Calculate were pressed.
  function FillFromFragment() {
    const texts = new Map();
    for (const pair of location.hash.replace(/^#/, '').split('&')) {
      const equals = pair.indexOf('=');
      if (equals <= 0) continue;
      try {
        texts.set(pair.slice(0, equals), decodeURIComponent(pair.slice(equals + 1)));
      } catch (error) {
        // A malformed escape names no text.
      }
    }
    if (!inputs.some((input) => texts.has(input.id))) return;
    for (const input of inputs) input.value = quelborDialog.Fitting(input, texts.get(input.id) ?? '');
    UpdateLink();
    if (kLoanIds.every((id) => document.getElementById(id).value !== '')) dialog.requestSubmit();
  }
  window.addEventListener('hashchange', FillFromFragment);
  FillFromFragment();
  UpdateLink();
})();
