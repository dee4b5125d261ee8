// The region below the dialog in Debian's chromium: its figures and schedule
// against quelbor-calc, the chart's points, the link that fills the fields,
// what paper shows, keyboard reach, and axe-core over the page with it open.
// Usage: node region_test.js <site dir> <quelbor-calc>
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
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

async function OpenPage(browser, url = pageUrl) {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600 });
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

// What quelbor-calc says of the same texts: the lines of --max-principle
// --totals, and the rows of --schedule=csv.
function CalcSays(inputs) {
  const args = Object.entries(inputs).flatMap(([id, text]) => ['--' + (kOptions[id] ?? id), text]);
  const lines = execFileSync(calcPath, [...args, '--max-principle', '--totals'], { encoding: 'utf8' }).split('\n');
  const value = (name) => lines.find((line) => line.startsWith(name + ': ')).slice(name.length + 2);
  let rows = [];
  try {
    rows = execFileSync(calcPath, [...args, '--schedule=csv'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] })
      .trim().split('\n').slice(1).map((line) => line.split(','));
  } catch (error) {
    assert.equal(error.status, 4, 'no schedule, and no other failure');
  }
  return { share: value('Share of income'), max: value('Max principle'), paid: value('Total paid'),
           interest: value('Total interest'), rows };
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

Case('the region says what quelbor-calc says, and the chart has a point per payment', async (browser) => {
  for (const example of kExamples) {
    const page = await OpenPage(browser);
    await CalculateWith(page, example);
    const shown = await PageSays(page);
    const calc = CalcSays(example);
    const message = JSON.stringify(example);
    assert.equal(shown.share, calc.share, message);
    assert.equal(shown.max, calc.max, message);
    assert.equal(shown.paid, calc.paid, message);
    assert.equal(shown.interest, calc.interest, message);
    assert.deepEqual(shown.rows, calc.rows, message);
    if (calc.rows.length === 0) {
      assert.equal(shown.chartShown, false, message);
    } else {
      assert.deepEqual(shown.points, [calc.rows.length, calc.rows.length], message);
    }
    assert.ok(shown.announced.includes('Share of income ' + calc.share), 'the live region says the new figures');
    assert.deepEqual(page.errors, []);
    await page.close();
  }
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

Case('keyboard reaches the schedule, which collapses, and paper shows it without buttons', async (browser) => {
  const page = await OpenPage(browser);
  await CalculateWith(page, kExamples[0]);
  await page.focus('#clear');
  const reached = [];
  for (let i = 0; i < 3; ++i) {
    await page.keyboard.press('Tab');
    reached.push(await page.evaluate(() => document.activeElement.id));
  }
  assert.deepEqual(reached, ['loan-toggle', 'loan-schedule', 'loan-link']);
  await page.focus('#loan-toggle');
  await page.keyboard.press('Enter');
  assert.equal(await page.$eval('#loan-toggle', (button) => button.getAttribute('aria-expanded')), 'false');
  assert.equal(await page.$eval('#loan-schedule', (box) => getComputedStyle(box).display), 'none');

  await page.emulateMediaType('print');
  const printed = await page.evaluate(() => ({
    buttons: Array.from(document.querySelectorAll('button'), (button) => getComputedStyle(button).display),
    link: getComputedStyle(document.getElementById('loan-link').closest('p')).display,
    schedule: getComputedStyle(document.getElementById('loan-schedule')).display,
    figures: getComputedStyle(document.querySelector('.loan-figures')).display,
  }));
  assert.ok(printed.buttons.length > 0 && printed.buttons.every((display) => display === 'none'), printed.buttons);
  assert.equal(printed.link, 'none');
  assert.notEqual(printed.schedule, 'none');
  assert.notEqual(printed.figures, 'none');
  await page.close();
});

Case('axe-core finds no violation with the region open', async (browser) => {
  const page = await OpenPage(browser);
  await CalculateWith(page, kExamples[0]);
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  const violations = await page.evaluate(async () => (await window.axe.run(document)).violations
    .map((v) => v.id + ': ' + v.nodes.slice(0, 3).map((node) => node.target.join(' ') + ' (' + node.failureSummary + ')').join(', ')));
  assert.deepEqual(violations, []);
  await page.close();
});

async function Main() {
  if (!siteDir || !calcPath) throw new Error('usage: region_test.js <site dir> <quelbor-calc>');
  await RunCases(cases);
}

Main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
