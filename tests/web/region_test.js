// The region below the dialog in Debian's chromium: its figures, schedule and
// CSV download against quelbor-calc, the chart's points, the address that
// answers a loan, what paper shows, keyboard reach, and axe-core over the
// page with the region open.
// Usage: node region_test.js <site dir> <quelbor-calc>
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { RunCases } = require('./browser.js');

const [siteDir, calcPath] = process.argv.slice(2);
const pageUrl = pathToFileURL(path.resolve(siteDir || '.', 'index.html')).href;

const kInputIds = ['visa', 'mastercard', 'car', 'storecr1', 'storecr2', 'storecr3', 'student', 'child',
                   'other', 'principle', 'interest', 'term', 'income'];
// quelbor-calc's option for each of the page's fields.
const kOptions = { storecr1: 'store-credit-1', storecr2: 'store-credit-2', storecr3: 'store-credit-3' };

const kExamples = [
  { visa: '50', car: '200', principle: '10000', interest: '8', term: '5', income: '3000' },
  { visa: '100', car: '350', principle: '200000', interest: '7.5', term: '30', income: '4000' },
  { principle: '1200', interest: '-6', term: '1', income: '900' },
  { principle: '1000', interest: '0', term: '1', income: '500' },
  // A verdict, and no schedule: 8.4 payments.
  { principle: '10000', interest: '8', term: '0.7', income: '3000' },
];

async function OpenPage(browser, url = pageUrl, width = 800) {
  const page = await browser.newPage();
  await page.setViewport({ width, height: 600 });
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(url);
  await page.waitForSelector('html[data-ready]');
  return page;
}

async function CalculateWith(page, inputs) {
  for (const [id, text] of Object.entries(inputs)) {
    await page.click('#' + id);
    await page.keyboard.type(text);
  }
  await page.click('#calculate');
  await page.waitForFunction(() => !document.getElementById('loan').hidden);
}

const CalcArgs = (inputs) => Object.entries(inputs).flatMap(([id, text]) => ['--' + (kOptions[id] ?? id), text]);

// What quelbor-calc says of the same texts: the lines of --max-principle
// --totals, and the rows of --schedule=csv with its bytes.
function CalcSays(inputs) {
  const args = CalcArgs(inputs);
  const lines = execFileSync(calcPath, [...args, '--max-principle', '--totals'], { encoding: 'utf8' }).split('\n');
  const value = (name) => lines.find((line) => line.startsWith(name + ': ')).slice(name.length + 2);
  let rows = [];
  let csv = null;
  try {
    csv = execFileSync(calcPath, [...args, '--schedule=csv'], { stdio: ['ignore', 'pipe', 'ignore'] });
    rows = csv.toString().trim().split('\n').slice(1).map((line) => line.split(','));
  } catch (error) {
    assert.equal(error.status, 4, 'no schedule, and no other failure');
  }
  return { share: value('Share of income'), max: value('Max principle'), paid: value('Total paid'),
           interest: value('Total interest'), rows, csv };
}

// An amount as the page should show it in `locale`, by node's own Intl: the
// same digits, grouped.
function Grouped(text, locale) {
  if (!/^-?\d+(\.\d+)?$/.test(text)) return text;
  const decimals = text.includes('.') ? text.length - text.indexOf('.') - 1 : 0;
  return new Intl.NumberFormat(locale, { minimumFractionDigits: decimals, maximumFractionDigits: decimals })
    .format(text);
}

// Presses `selector` and returns the file the browser saved: its name and bytes.
async function Download(browser, page, selector) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quelbor-download-'));
  const session = await browser.target().createCDPSession();
  try {
    await session.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: dir,
                                                        eventsEnabled: true });
    const begun = new Promise((resolve) => session.once('Browser.downloadWillBegin', resolve));
    const done = new Promise((resolve, reject) => session.on('Browser.downloadProgress', (event) => {
      if (event.state === 'completed') resolve();
      if (event.state === 'canceled') reject(new Error('download canceled'));
    }));
    await page.click(selector);
    const { guid, suggestedFilename } = await begun;
    await done;
    return { name: suggestedFilename, bytes: fs.readFileSync(path.join(dir, guid)) };
  } finally {
    await session.detach();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const PageSays = (page) => page.evaluate(() => ({
  share: document.getElementById('loan-share').textContent,
  max: document.getElementById('loan-max').textContent,
  paid: document.getElementById('loan-paid').textContent,
  interest: document.getElementById('loan-interest').textContent,
  rows: Array.from(document.querySelectorAll('#loan-rows tr'), (tr) => Array.from(tr.cells, (cell) => cell.textContent)),
  points: Array.from(document.querySelectorAll('#loan-chart polyline'),
                     (line) => line.getAttribute('points').trim().split(/\s+/).length),
  chartShown: !document.getElementById('loan-chart-figure').hidden,
  announced: document.getElementById('loan-announce').textContent,
}));

const cases = [];
const Case = (name, run) => cases.push({ name, run });

// Amounts grouped as the reader's locale has it, checked in two locales
// against node's Intl; the CSV download is quelbor-calc's, byte for byte.
Case('the region says what quelbor-calc says, grouped, and its CSV is quelbor-calc\'s', async (browser) => {
  const runs = [...kExamples.map((example) => [example, null]), [kExamples[1], 'de-DE']];
  for (const [example, localeOverride] of runs) {
    const page = await browser.newPage();
    if (localeOverride !== null) {
      await (await page.createCDPSession()).send('Emulation.setLocaleOverride', { locale: localeOverride });
    }
    await page.setViewport({ width: 800, height: 600 });
    page.errors = [];
    page.on('pageerror', (error) => page.errors.push(error.message));
    await page.goto(pageUrl);
    await page.waitForSelector('html[data-ready]');
    await CalculateWith(page, example);
    const shown = await PageSays(page);
    const locale = await page.evaluate(() => new Intl.NumberFormat().resolvedOptions().locale);
    if (localeOverride !== null) assert.equal(locale, localeOverride);
    const G = (text) => Grouped(text, locale);
    const calc = CalcSays(example);
    const message = JSON.stringify(example) + ' in ' + locale;
    assert.equal(shown.share, G(calc.share.replace(/ %$/, '')) + ' %', message);
    assert.equal(shown.max, G(calc.max), message);
    assert.equal(shown.paid, G(calc.paid), message);
    assert.equal(shown.interest, G(calc.interest), message);
    assert.deepEqual(shown.rows, calc.rows.map(([number, ...amounts]) => [number, ...amounts.map(G)]), message);
    if (calc.rows.length === 0) {
      assert.equal(shown.chartShown, false, message);
      assert.equal(await page.$eval('#loan-csv', (button) => button.checkVisibility()), false, message);
    } else {
      assert.deepEqual(shown.points, [calc.rows.length, calc.rows.length], message);
      const saved = await Download(browser, page, '#loan-csv');
      assert.equal(saved.name, 'schedule.csv');
      assert.ok(saved.bytes.equals(calc.csv), message + ': the CSV differs from quelbor-calc --schedule=csv');
    }
    assert.ok(shown.announced.includes('Share of income ' + shown.share), 'the live region says the new figures');
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});

// quelbor-calc's lines and rows for a loan with the schedule's options.
function CalcWithOptions(inputs, extra, start) {
  const args = [...CalcArgs(inputs), ...(extra === '' ? [] : ['--extra', extra]), ...(start === '' ? [] : ['--start', start])];
  const run = (more) => {
    try {
      return execFileSync(calcPath, [...args, ...more], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
    } catch (error) {
      assert.equal(error.status, 4, 'no schedule, and no other failure');
      return error.stdout;
    }
  };
  const lines = run(['--totals']).split('\n');
  const value = (name) => lines.find((line) => line.startsWith(name + ': '))?.slice(name.length + 2) ?? '';
  const table = (text) => text.split('\n\n')[1]?.trim().split('\n').slice(1).map((line) => line.trim().split(/\s+/)) ?? [];
  const notes = execFileSync('sh', ['-c', '"$0" "$@" 2>&1 >/dev/null || true', calcPath, ...args, '--totals'],
                             { encoding: 'utf8' }).split('\n').filter((line) => line.startsWith('quelbor-calc: note: '))
    .map((line) => line.slice('quelbor-calc: note: '.length) + '.');
  return { paid: value('Total paid'), interest: value('Total interest'), saved: value('Interest saved'),
           sooner: value('Months sooner'), paidOff: value('Paid off'), headroom: value('Headroom'),
           csv: run(['--schedule=csv']), months: table(run(['--schedule'])), years: table(run(['--schedule=yearly'])),
           notes };
}

async function SetOptions(page, extra, start, yearly) {
  await page.evaluate((texts) => {
    for (const [id, value] of Object.entries(texts)) {
      const input = document.getElementById(id);
      if (input.type === 'checkbox') input.checked = value;
      else input.value = value;
      input.dispatchEvent(new Event('change', { bubbles: true }));
    }
  }, { 'loan-extra': extra, 'loan-start': start, 'loan-yearly': yearly });
}

const OptionsSay = (page) => page.evaluate(() => {
  const Text = (id) => document.getElementById(id).textContent;
  return {
    paid: Text('loan-paid'), interest: Text('loan-interest'), headroom: Text('loan-headroom'),
    saved: document.getElementById('loan-saved').parentElement.hidden ? null : Text('loan-saved'),
    sooner: document.getElementById('loan-sooner').parentElement.hidden ? null : Text('loan-sooner'),
    paidOff: document.getElementById('loan-paid-off').parentElement.hidden ? null : Text('loan-paid-off'),
    notes: Text('loan-notes'), refusal: Text('loan-option-refusal'),
    head: Array.from(document.querySelectorAll('#loan-head th'), (th) => th.textContent),
    rows: Array.from(document.querySelectorAll('#loan-rows tr'), (tr) => Array.from(tr.cells, (cell) => cell.textContent)),
    points: Array.from(document.querySelectorAll('#loan-chart polyline'),
                       (line) => line.getAttribute('points').trim().split(/\s+/).length),
    chartShown: !document.getElementById('loan-chart-figure').hidden,
    announced: document.getElementById('loan-announce').textContent,
  };
});

// The region's own options change the schedule and its figures, never the
// dialog's, and give what quelbor-calc gives with --extra, --start and
// --schedule=yearly: the totals, the interest saved, the payoff month, the
// headroom, the notes, each row and the CSV's bytes.
Case('the extra payment, the first month and the years are quelbor-calc\'s', async (browser) => {
  const loans = [
    [kExamples[0], '100', '2027-02'],
    [kExamples[1], '250.55', ''],
    [kExamples[2], '', '2030-12'],
    // A balloon, and a loan above the share, whose headroom is a cut.
    [{ principle: '1000', interest: '12', term: '100', income: '3000' }, '', '9999-01'],
    [{ visa: '900', principle: '50000', interest: '9.25', term: '10', income: '3000' }, '0.01', '2026-07'],
  ];
  const page = await OpenPage(browser);
  const G = (text) => Grouped(text, 'en-US');
  for (const [inputs, extra, start] of loans) {
    await page.click('#clear');
    await CalculateWith(page, inputs);
    const payment = await Value(page, 'payment');
    const calc = CalcWithOptions(inputs, extra, start);
    const message = JSON.stringify([inputs, extra, start]);
    await SetOptions(page, extra, start, false);
    let shown = await OptionsSay(page);
    assert.equal(shown.paid, G(calc.paid), message);
    assert.equal(shown.interest, G(calc.interest), message);
    assert.equal(shown.saved, calc.saved === '' ? null : G(calc.saved), message);
    assert.equal(shown.sooner, calc.sooner === '' ? null : calc.sooner, message);
    assert.equal(shown.paidOff, calc.paidOff === '' ? null : calc.paidOff, message);
    assert.ok(shown.headroom.includes(G(calc.headroom.replace(/^-/, ''))) &&
              shown.headroom.includes(calc.headroom.startsWith('-') ? 'come down' : 'go up'), message + shown.headroom);
    assert.equal(shown.notes, calc.notes.join(' '), message);
    assert.deepEqual(shown.head, start === '' ? ['No.', 'Payment', 'Interest', 'Principal', 'Balance']
                                              : ['No.', 'Month', 'Payment', 'Interest', 'Principal', 'Balance'], message);
    assert.deepEqual(shown.rows, calc.months.map((row) => row.map((text, i) => (i === 0 ? text : G(text)))), message);
    assert.deepEqual(shown.points, [calc.months.length, calc.months.length], message);
    const saved = await Download(browser, page, '#loan-csv');
    assert.equal(saved.bytes.toString(), calc.csv, message + ': the CSV differs from quelbor-calc --schedule=csv');
    assert.equal(await Value(page, 'payment'), payment, 'the options leave the dialog as it is');

    await SetOptions(page, extra, start, true);
    shown = await OptionsSay(page);
    assert.deepEqual(shown.head, ['Year', 'Paid', 'Interest', 'Principal', 'Balance'], message);
    assert.deepEqual(shown.rows, calc.years.map((row) => row.map((text, i) => (i === 0 ? text : G(text)))), message);
    assert.deepEqual(shown.points, [calc.years.length, calc.years.length], message);
    assert.ok(shown.announced.includes('Total paid ' + G(calc.paid)), message);
  }

  // A text that is no amount or no month: why, and no schedule until it is one.
  for (const [extra, start] of [['abc', ''], ['-5', ''], ['1234567890', ''], ['', '2027-13'], ['', '27-02']]) {
    await SetOptions(page, extra, start, false);
    const shown = await OptionsSay(page);
    assert.match(shown.refusal, extra !== '' ? /^The extra payment is an amount/ : /^The first payment is a month/,
                 JSON.stringify([extra, start]));
    assert.equal(shown.chartShown, false);
    assert.equal(await page.$eval('#loan-csv', (button) => button.checkVisibility()), false);
  }
  await SetOptions(page, '', '', false);
  assert.equal((await OptionsSay(page)).refusal, '');
  // Every new figure fits a phone: nothing scrolls sideways at 320 px.
  await page.setViewport({ width: 320, height: 600 });
  await page.waitForSelector('html.one-column');  // the layout follows the width once told of it
  await SetOptions(page, '2500.75', '2027-11', false);
  const wide = await page.evaluate(() => Array.from(document.querySelectorAll('#loan *'))
    .filter((element) => element.getBoundingClientRect().right > innerWidth &&
                         !document.getElementById('loan-schedule').contains(element))
    .map((element) => element.id || element.tagName));
  assert.deepEqual(wide, [], 'nothing of the region but the scrolling schedule is past 320 px');
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), 'sideways scroll at 320 px');
  assert.deepEqual(page.errors, []);
  await page.close();
});

Case('no verdict, no region; Clear hides it', async (browser) => {
  const page = await OpenPage(browser);
  await CalculateWith(page, kExamples[0]);
  await page.click('#clear');
  assert.equal(await page.$eval('#loan', (region) => region.hidden), true);
  for (const [id, text] of Object.entries({ principle: '10000', interest: '8', term: '0', income: '3000' })) {
    await page.click('#' + id);
    await page.keyboard.type(text);
  }
  await page.click('#calculate');
  await page.waitForFunction(() => document.getElementById('warning').open);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.getElementById('warning').open);
  assert.equal(await page.$eval('#loan', (region) => region.hidden), true);
  await page.close();
});

Case('the link to this loan fills every field, Latin-1 included', async (browser) => {
  const page = await OpenPage(browser);
  const texts = Object.fromEntries(kInputIds.map((id, i) => [id, ['1', 'é2', '3 ½', '4&5', '6=7', '#8', '%9', 'ÿ',
    'a b', '10000', '8', '5', '3000'][i]]));
  for (const [id, text] of Object.entries(texts)) {
    await page.$eval('#' + id, (input, value) => {
      input.value = value;
      input.dispatchEvent(new Event('input', { bubbles: true }));
    }, text);
  }
  const href = await page.$eval('#loan-link', (link) => link.href);
  assert.ok(href.startsWith(pageUrl + '#'), href);
  const opened = await OpenPage(browser, href);
  const filled = await opened.evaluate((ids) => Object.fromEntries(ids.map((id) => [id, document.getElementById(id).value])),
                                       kInputIds);
  assert.deepEqual(filled, texts);
  // A link of some fields empties the others.
  await opened.evaluate(() => { location.hash = 'principle=500'; });
  await opened.waitForFunction(() => document.getElementById('visa').value === '');
  assert.equal(await opened.$eval('#principle', (input) => input.value), '500');
  await page.close();
  await opened.close();
});

const Fragment = (inputs) => Object.entries(inputs).map(([id, text]) => id + '=' + encodeURIComponent(text)).join('&');
const Value = (page, id) => page.$eval('#' + id, (input) => input.value);

Case('a link answers at once; Calculate writes the address, Clear empties it', async (browser) => {
  const page = await OpenPage(browser, pageUrl + '#' + Fragment(kExamples[0]));
  await page.waitForFunction(() => document.getElementById('payment').value !== '' &&
                                   !document.getElementById('loan').hidden);
  assert.equal(await Value(page, 'payment'), '202.76');
  assert.equal(await page.$eval('#warning', (box) => box.open), false);
  const entries = await page.evaluate(() => history.length);

  // A new loan: the address follows it, with no new history entry.
  await page.click('#principle', { clickCount: 3 });
  await page.keyboard.type('20000');
  await page.click('#calculate');
  await page.waitForFunction(() => document.getElementById('payment').value !== '202.76');
  const address = await page.evaluate(() => ({ hash: location.hash, entries: history.length }));
  assert.deepEqual(address, { hash: '#' + Fragment({ ...kExamples[0], principle: '20000' }), entries });

  await page.click('#clear');
  assert.equal(await page.evaluate(() => location.href), pageUrl);
  await page.reload();
  await page.waitForSelector('html[data-ready]');
  assert.deepEqual(await page.evaluate((ids) => ids.map((id) => document.getElementById(id).value), kInputIds),
                   Array(13).fill(''), 'a reload after Clear brings no loan back');

  // A link that leaves a loan field blank fills the fields and waits for Calculate.
  await page.evaluate(() => { location.hash = 'principle=500&interest=8'; });
  await page.waitForFunction(() => document.getElementById('principle').value === '500');
  assert.equal(await page.$eval('#warning', (box) => box.open), false);
  assert.equal(await Value(page, 'payment'), '');
  await page.close();
});

// A link's text is cut where typing it into the field would stop.
Case('a link\'s text is cut to what its field takes', async (browser) => {
  const long = { visa: '8'.repeat(30), principle: '1'.repeat(40) };
  const typed = await OpenPage(browser);
  for (const [id, text] of Object.entries(long)) {
    await typed.click('#' + id);
    await typed.keyboard.type(text);
  }
  const kept = { visa: await Value(typed, 'visa'), principle: await Value(typed, 'principle') };
  assert.ok(kept.visa.length < 30 && kept.principle.length < 40, JSON.stringify(kept));
  const linked = await OpenPage(browser, pageUrl + '#' + Fragment({ ...kExamples[0], ...long }));
  assert.deepEqual({ visa: await Value(linked, 'visa'), principle: await Value(linked, 'principle') }, kept);
  await typed.close();
  await linked.close();
});

Case('keyboard reaches the schedule\'s options, the schedule, its download and the link, and the schedule collapses',
     async (browser) => {
  const page = await OpenPage(browser);
  await CalculateWith(page, kExamples[0]);
  await page.focus('#clear');
  const reached = [];
  for (let i = 0; i < 8; ++i) {
    await page.keyboard.press('Tab');
    reached.push(await page.evaluate(() => document.activeElement.id));
  }
  assert.deepEqual(reached, ['loan-extra', 'loan-start', 'loan-yearly', 'loan-toggle', 'loan-csv', 'loan-schedule',
                             'loan-link', 'loan-copy']);
  await page.focus('#loan-toggle');
  await page.keyboard.press('Enter');
  assert.equal(await page.$eval('#loan-toggle', (button) => button.getAttribute('aria-expanded')), 'false');
  assert.equal(await page.$eval('#loan-schedule', (box) => getComputedStyle(box).display), 'none');
  await page.close();
});

// A PPM picture (P6, 8 bits) as { width, height, rgb }.
function ReadPpm(file) {
  const data = fs.readFileSync(file);
  const header = data.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  assert.ok(header, file + ' is no 8-bit PPM');
  return { width: Number(header[1]), height: Number(header[2]), rgb: data.subarray(header[0].length) };
}

// Pixels inside `box` (CSS px at 96 dpi, as the picture's) that pass `test`.
function CountPixels(picture, box, test) {
  let count = 0;
  for (let y = Math.max(0, Math.floor(box.top)); y < Math.min(picture.height, Math.ceil(box.bottom)); ++y) {
    for (let x = Math.max(0, Math.floor(box.left)); x < Math.min(picture.width, Math.ceil(box.right)); ++x) {
      const at = 3 * (y * picture.width + x);
      if (test(picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2])) ++count;
    }
  }
  return count;
}

// Paper as chromium prints it without background graphics: the PDF's first
// page as a picture (poppler's pdftoppm) and all its text (pdftotext).
Case('the print preview shows the caption, the legend keys and every row, and no control', async (browser) => {
  const kPage = { width: 794, height: 1123 };  // A4 at 96 px an inch
  const page = await OpenPage(browser);
  await CalculateWith(page, kExamples[0]);
  await page.click('#loan-toggle');  // folded on screen, whole on paper
  await page.setViewport(kPage);
  await page.emulateMediaType('print');
  const boxes = await page.evaluate(() => {
    const Box = (element) => {
      const r = element.getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top + scrollY, bottom: r.bottom + scrollY };
    };
    return {
      caption: Box(document.getElementById('caption')),
      keys: Array.from(document.querySelectorAll('#loan-chart .legend line'), (line) => ({
        colour: getComputedStyle(line).stroke, ...Box(line) })),
      visibleControls: Array.from(document.querySelectorAll('button, a, input[type="button"]'))
        .filter((control) => control.checkVisibility() && control.id !== 'loan-toggle').map((control) => control.id),
    };
  });
  assert.deepEqual(boxes.visibleControls, [], 'controls on paper');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quelbor-print-'));
  try {
    const pdf = path.join(dir, 'page.pdf');
    await page.pdf({ path: pdf, width: kPage.width + 'px', height: kPage.height + 'px', printBackground: false,
                     margin: { top: 0, right: 0, bottom: 0, left: 0 } });
    execFileSync('pdftoppm', ['-scale-to-x', String(kPage.width), '-scale-to-y', String(kPage.height), '-f', '1', '-l', '1',
                              '-singlefile', pdf, path.join(dir, 'page')]);
    const picture = ReadPpm(path.join(dir, 'page.ppm'));
    assert.deepEqual([picture.width, picture.height], [kPage.width, kPage.height]);
    // Dark strokes of text on a light ground, where the screen has white on navy.
    const dark = CountPixels(picture, boxes.caption, (r, g, b) => r + g + b < 3 * 96);
    const area = (boxes.caption.right - boxes.caption.left) * (boxes.caption.bottom - boxes.caption.top);
    assert.ok(dark > 30 && dark < area / 2, `caption: ${dark} dark pixels of ${area}`);
    assert.equal(boxes.keys.length, 2);
    for (const key of boxes.keys) {
      assert.ok(key.bottom <= kPage.height, 'the legend is on the first page');
      const [r, g, b] = key.colour.match(/\d+/g).map(Number);
      const near = CountPixels(picture, key, (pr, pg, pb) => Math.abs(pr - r) + Math.abs(pg - g) + Math.abs(pb - b) < 90);
      assert.ok(near >= 20, `legend key ${key.colour}: ${near} pixels of its colour`);
    }
    const text = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
    for (const wanted of ['The Tavrel 1.0', 'Schedule of payments', 'Balance', 'Interest paid so far']) {
      assert.ok(text.includes(wanted), wanted);
    }
    for (const control of ['Help/About', 'Calculate', 'Clear', 'Download CSV', 'Copy link', 'Link to this loan']) {
      assert.ok(!text.includes(control), control + ' on paper');
    }
    const rows = await page.evaluate(() => Array.from(document.querySelectorAll('#loan-rows tr'),
                                                      (tr) => Array.from(tr.cells, (cell) => cell.textContent)));
    assert.equal(rows.length, 60);
    const Escaped = (cell) => cell.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    const missing = rows.filter((row) => !new RegExp('^\\s*' + row.map(Escaped).join('\\s+') + '\\s*$', 'm').test(text));
    assert.deepEqual(missing, [], 'schedule rows on paper');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
  await page.close();
});

// The WCAG 2.2 AA rules on a wide and a phone screen, and axe-core's
// default rules between them.
Case('axe-core finds no violation with the region open, WCAG 2.2 AA at 1280 and 375 px', async (browser) => {
  const kWcag22 = { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] } };
  for (const [width, options] of [[1280, kWcag22], [800, {}], [375, kWcag22]]) {
    const page = await OpenPage(browser, pageUrl, width);
    await CalculateWith(page, kExamples[0]);
    await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
    const result = await page.evaluate(async (runOptions) => {
      const { violations, passes } = await window.axe.run(document, runOptions);
      return {
        violations: violations.map((v) => v.id + ': ' + v.nodes.slice(0, 3)
          .map((node) => node.target.join(' ') + ' (' + node.failureSummary + ')').join(', ')),
        ran: passes.map((rule) => rule.id),
      };
    }, options);
    assert.deepEqual(result.violations, [], `${width} px`);
    if (options.runOnly) assert.ok(result.ran.includes('target-size'), 'the target-size rule ran and passed');
    await page.close();
  }
});

async function Main() {
  if (!siteDir || !calcPath) throw new Error('usage: region_test.js <site dir> <quelbor-calc>');
  await RunCases(cases);
}

Main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
