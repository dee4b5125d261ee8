// The page in Debian's chromium, driven by real key presses and clicks: the
// worked examples, the warnings one box at a time, Clear, Tab, Enter, the
// mnemonics, the About box, the fields' room for typing against the desktop
// dialog's, the layouts and their target sizes, and the page from a server,
// installable and offline. Saves a picture of the page.
// Usage: node page_test.js <site dir> <picture dir> <web_field_probe> <desktop icon SVG>
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { RunCases } = require('./browser.js');
const { LoadModule, Calculate, kWarning } = require('./module.js');

const [siteDir, pictureDir, probePath, desktopIconPath] = process.argv.slice(2);
const pageUrl = pathToFileURL(path.resolve(siteDir || '.', 'index.html')).href;

const kInputIds = ['visa', 'mastercard', 'car', 'storecr1', 'storecr2', 'storecr3', 'student', 'child',
                   'other', 'principle', 'interest', 'term', 'income'];
const kResultIds = ['total', 'payment', 'solution'];
const kAffordable = 'You can afford this loan.';
const kNotAffordable = 'You can NOT afford this loan';

const kFirstExample = { visa: '50', car: '200', principle: '10000', interest: '8', term: '5', income: '3000' };
const kSecondExample = { visa: '100', car: '350', principle: '200000', interest: '7.5', term: '30', income: '4000' };

// --- Driving the page --------------------------------------------------------

async function OpenPage(browser, width = 800) {
  const page = await browser.newPage();
  await page.setViewport({ width, height: 600 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.goto(pageUrl);
  await page.waitForSelector('html[data-ready]');
  // Every opening of a box, with what the results showed at that moment.
  await page.evaluate(() => {
    window.boxesSeen = [];
    for (const box of document.querySelectorAll('dialog')) {
      new MutationObserver(() => {
        if (!box.open) return;
        window.boxesSeen.push({
          id: box.id,
          caption: box.querySelector('.caption').textContent,
          text: box.querySelector('#warning-text')?.textContent,
          role: box.getAttribute('role'),
          focusInside: box.contains(document.activeElement),
          results: ['total', 'payment', 'solution'].map((id) => document.getElementById(id).value),
        });
      }).observe(box, { attributes: true, attributeFilter: ['open'] });
    }
  });
  return page;
}

async function Type(page, inputs) {
  for (const [id, text] of Object.entries(inputs)) {
    await page.click('#' + id);
    await page.keyboard.type(text);
  }
}

const Results = (page) => page.evaluate((ids) => ids.map((id) => document.getElementById(id).value), kResultIds);
const InputValues = (page) => page.evaluate((ids) => ids.map((id) => document.getElementById(id).value), kInputIds);
const FocusedId = (page) => page.evaluate(() => document.activeElement.id);
const BoxesSeen = (page) => page.evaluate(() => window.boxesSeen);

// Closes `count` boxes with Enter, waiting for each to open, after `answered`
// that were closed before.
async function AnswerBoxes(page, count, answered = 0) {
  for (let i = answered + 1; i <= answered + count; ++i) {
    await page.waitForFunction((n) => window.boxesSeen.length >= n && document.getElementById('warning').open, {}, i);
    await page.keyboard.press('Enter');
  }
  await page.waitForFunction(() => !document.getElementById('warning').open);
}

let wasm = null;
// The field's text as the desktop's window system hands it on: the first
// The characters a run reads, one byte each, 0xBF for a character outside Latin-1.
const WindowText = (text) => Buffer.from([...text].slice(0, wasm.countedChars)
  .map((c) => (c.codePointAt(0) <= 0xff ? c.codePointAt(0) : 0xbf)));

// What the module says a run over the page's fields (`values`, in kInputIds
// order) shows: each box with the results as they stand when it opens, and
// the results at the end.
function Expected(values, before) {
  const columnOf = Object.fromEntries(wasm.fields.map((f) => [f.key, f.column]));
  const texts = Object.fromEntries(kInputIds.map((id, i) => [columnOf[id], WindowText(values[i])]));
  const shown = Object.fromEntries(kResultIds.map((id, i) => [id, before[i]]));
  const boxes = [];
  for (const step of Calculate(wasm, texts).steps) {
    if (step.field === kWarning) boxes.push({ text: step.text, results: kResultIds.map((id) => shown[id]) });
    else shown[step.key] = step.text;
  }
  return { boxes, results: kResultIds.map((id) => shown[id]) };
}

// Runs Calculate by `press` after typing `inputs` into the page
// and checks every box and the results against the module's run.
async function CheckRun(page, inputs, press) {
  await Type(page, inputs);
  const answered = (await BoxesSeen(page)).length;
  const expected = Expected(await InputValues(page), await Results(page));
  await press();
  await AnswerBoxes(page, expected.boxes.length, answered);
  await page.waitForFunction((want) => want.every((text, i) =>
    document.getElementById(['total', 'payment', 'solution'][i]).value === text), {}, expected.results);
  const seen = (await BoxesSeen(page)).slice(answered);
  assert.deepEqual(seen.map((box) => ({ text: box.text, results: box.results })), expected.boxes);
  for (const box of seen) {
    assert.equal(box.caption, 'ERROR');
    assert.equal(box.role, 'alertdialog');
    assert.ok(box.focusInside, 'focus moves into the box');
  }
  return expected;
}

// --- Cases -------------------------------------------------------------------

const cases = [];
const Case = (name, run) => cases.push({ name, run });

Case('the worked examples give their figures and verdicts', async (browser) => {
  const examples = [
    { inputs: kFirstExample, results: ['250', '202.76', kAffordable] },
    { inputs: kSecondExample, results: ['450', '1398.43', kNotAffordable] },
    { inputs: {}, results: ['0', '0.08', kAffordable] },
  ];
  for (const example of examples) {
    const page = await OpenPage(browser);
    await CheckRun(page, example.inputs, () => page.click('#calculate'));
    assert.deepEqual(await Results(page), example.results, JSON.stringify(example.inputs));
    await page.close();
  }
});

Case('blank loan fields warn one box at a time, the figures written after the last', async (browser) => {
  const page = await OpenPage(browser);
  await Type(page, { visa: '50' });
  await page.click('#calculate');
  await AnswerBoxes(page, 4);
  const seen = await BoxesSeen(page);
  assert.deepEqual(seen.map((box) => box.text), [
    'Income has been set to 1, because you have left it blank!',
    'Interest has been set to 1, because you have left it blank!',
    'Principle has been set to 1, because you have left it blank!',
    'Term has been set to 1, because you have left it blank!',
  ]);
  for (const box of seen) assert.deepEqual(box.results, ['', '', ''], 'nothing written while a box is open');
  await page.waitForFunction(() => document.getElementById('solution').value !== '');
  assert.deepEqual(await Results(page), ['50', '0.08', kNotAffordable]);
  assert.equal(await FocusedId(page), 'calculate', 'focus comes back once the last box is closed');
  assert.deepEqual(await InputValues(page), ['50', '', '', '', '', '', '', '', '', '', '', '', ''],
                   'blank fields stay blank');
});

Case('a box closes with its OK button, with Enter and with Esc', async (browser) => {
  const page = await OpenPage(browser);
  await page.click('#calculate');
  await page.waitForSelector('#warning[open]');
  await page.click('#warning button');
  await page.waitForFunction(() => window.boxesSeen.length === 2);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.boxesSeen.length === 3);
  await AnswerBoxes(page, 2, 2);
  assert.equal((await BoxesSeen(page)).length, 4);
  await page.waitForFunction(() => document.getElementById('solution').value !== '');
  assert.deepEqual(await Results(page), ['0', '0.08', kAffordable]);
});

Case('runs the page cannot judge warn as the module says', async (browser) => {
  for (const inputs of [{ principle: '1', interest: '1', term: '1', income: '0' },
                        { principle: '1000', interest: '0', term: '0', income: 'abc' },
                        { principle: 'inf', interest: '8', term: '5', income: '3000' }]) {
    const page = await OpenPage(browser);
    await CheckRun(page, inputs, () => page.keyboard.press('Enter'));
    await page.close();
  }
  // After a verdict, a run that allows none: what the box stands beside.
  const page = await OpenPage(browser);
  await CheckRun(page, kFirstExample, () => page.keyboard.press('Enter'));
  await page.click('#income', { clickCount: 3 });
  await page.keyboard.press('Backspace');
  await CheckRun(page, { income: '0' }, () => page.keyboard.press('Enter'));
  assert.equal((await BoxesSeen(page)).length, 1);
});

Case('the page sends what was typed, cut to 9 characters', async (browser) => {
  const page = await OpenPage(browser);
  // U+0131 would read as the digit 1 if only its low byte went; a character
  // beyond the 16-bit range counts once.
  const inputs = { visa: '1234567890', mastercard: '12345.6789', car: ' 7', student: '\u0131',
                   child: '\u{1f600}5', principle: '1', interest: '1', term: '1', income: '1' };
  await CheckRun(page, inputs, () => page.click('#calculate'));
  assert.deepEqual(await InputValues(page), ['1234567890', '12345.6789', ' 7', '', '', '', '\u0131',
                                             '\u{1f600}5', '', '1', '1', '1', '1']);
  assert.equal((await Results(page))[0], '1.234691e+08');  // 123456789 + 12345.678 + 7
});

Case('Enter in any field presses Calculate', async (browser) => {
  const page = await OpenPage(browser);
  await Type(page, kSecondExample);
  await page.focus('#storecr2');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('solution').value !== '');
  assert.deepEqual(await Results(page), ['450', '1398.43', kNotAffordable]);
  assert.equal((await BoxesSeen(page)).length, 0);
});

Case('Clear empties every field, results too, and shows nothing', async (browser) => {
  const page = await OpenPage(browser);
  await Type(page, { ...kFirstExample, mastercard: '1', storecr1: '2', storecr2: '3', storecr3: '4',
                     student: '5', child: '6', other: '7' });
  await page.click('#calculate');
  await page.waitForFunction(() => document.getElementById('solution').value !== '');
  await page.focus('#term');
  await page.click('#clear');
  assert.deepEqual(await InputValues(page), Array(13).fill(''));
  assert.deepEqual(await Results(page), ['', '', '']);
  await page.click('#clear');
  assert.equal((await BoxesSeen(page)).length, 0);
  // Straight after Clear, the four warnings again.
  await page.click('#calculate');
  await AnswerBoxes(page, 4);
});

Case('the mnemonics Alt+C and Alt+L press Calculate and Clear', async (browser) => {
  const page = await OpenPage(browser);
  await Type(page, kFirstExample);
  await page.keyboard.down('Alt');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Alt');
  await page.waitForFunction(() => document.getElementById('payment').value === '202.76');
  await page.keyboard.down('Alt');
  await page.keyboard.press('KeyL');
  await page.keyboard.up('Alt');
  await page.waitForFunction(() => document.getElementById('payment').value === '');
  assert.deepEqual(await InputValues(page), Array(13).fill(''));
});

Case('Tab visits the inputs, then Calculate and Clear, skipping the results', async (browser) => {
  const page = await OpenPage(browser);
  assert.equal(await FocusedId(page), 'visa', 'the first field has the focus at the start');
  const visited = ['visa'];
  for (let i = 0; i < 14; ++i) {
    await page.keyboard.press('Tab');
    visited.push(await FocusedId(page));
  }
  assert.deepEqual(visited, [...kInputIds, 'calculate', 'clear']);
});

Case('fields are labelled as the template says; results are named and take no typing', async (browser) => {
  const page = await OpenPage(browser);
  const fields = await page.evaluate(() => Array.from(document.querySelectorAll('#dialog input, #dialog output'),
    (field) => ({ id: field.id, tag: field.tagName, label: field.labels[0]?.textContent ?? field.getAttribute('aria-label') })));
  assert.deepEqual(fields.map((f) => [f.id, f.label]), [
    ['visa', 'VISA:  '], ['mastercard', 'MASTERCARD:  '], ['car', 'CAR PAYMENT:  '],
    ['storecr1', 'STORE CREDIT:  '], ['storecr2', 'STORE CREDIT:  '], ['storecr3', 'STORE CREDIT:  '],
    ['student', 'STUDENT LOANS:  '], ['child', 'CHILD CARE:    '], ['other', 'OTHER:  '], ['total', 'Total:  '],
    ['principle', 'Principle:  '], ['interest', 'Interest:  '], ['term', 'Term:  '], ['payment', 'Payment:  '],
    ['income', 'Income:  '], ['solution', 'Verdict'],
  ]);
  for (const field of fields) assert.equal(field.tag, kResultIds.includes(field.id) ? 'OUTPUT' : 'INPUT', field.id);
  const texts = await page.evaluate(() => ({
    caption: document.getElementById('caption').textContent,
    headings: Array.from(document.querySelectorAll('legend'), (legend) => legend.textContent),
    buttons: Array.from(document.querySelectorAll('#dialog button'), (button) => button.textContent),
  }));
  assert.deepEqual(texts, {
    caption: 'The Tavrel 1.0',
    headings: ['Minimum Payment Due Monthly', 'Estimated Monthly Payment', 'Estimated Pretaxed Monthly Income'],
    buttons: ['Calculate', 'Clear'],
  });
  const snapshot = await page.accessibility.snapshot({ interestingOnly: true });
  const named = [];
  (function Walk(node) {
    if (node.role === 'textbox' || node.role === 'status') named.push(node.name.trim());
    (node.children || []).forEach(Walk);
  })(snapshot);
  assert.ok(['VISA:', 'Income:', 'Total:', 'Payment:'].every((name) => named.includes(name)), JSON.stringify(named));
  await page.click('#total');
  await page.keyboard.type('123');
  assert.deepEqual(await Results(page), ['', '', '']);
});

Case('each field takes as much typing as the desktop dialog\'s', async (browser) => {
  const texts = ['8'.repeat(30), '1'.repeat(40), 'W'.repeat(20), 'i'.repeat(70), '-1234567.89e+300',
                 ' '.repeat(40), '\u00e9\u00e8\u00e0\u00fc\u00df'.repeat(6), 'MMmm'.repeat(6), '9.99999999999999'];
  const probe = execFileSync(probePath, texts, { env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' } })
    .toString().trim().split('\n');
  const [, unitX, unitY] = probe[0].split(' ').map(Number);
  const page = await OpenPage(browser);
  const units = await page.evaluate(() => ['--dux', '--duy'].map((name) =>
    Number(getComputedStyle(document.documentElement).getPropertyValue(name)) * [4, 8][name === '--dux' ? 0 : 1]));
  assert.deepEqual(units, [unitX, unitY], 'base units');
  for (let i = 0; i < texts.length; ++i) {
    const desktop = probe[i + 1].split(' ').map(Number);
    const kept = [];
    for (const id of ['visa', 'principle']) {
      await page.evaluate((field) => { document.getElementById(field).value = ''; }, id);
      await page.focus('#' + id);
      await page.keyboard.type(texts[i]);
      kept.push(await page.evaluate((field) => [...document.getElementById(field).value].length, id));
    }
    assert.deepEqual(kept, desktop, JSON.stringify(texts[i]));
  }
  // A paste keeps the longest start of its text that fits, as typing the same
  // characters would; one that fits goes in whole.
  await page.evaluate(() => { document.getElementById('visa').value = ''; });
  await page.focus('#visa');
  await page.keyboard.type('8'.repeat(30));
  const typedEights = await page.evaluate(() => document.getElementById('visa').value);
  assert.ok(typedEights.length > 0 && typedEights.length < 30, 'typing stops at the visible width');
  for (const [text, kept] of [['8'.repeat(30), typedEights], ['1234', '1234']]) {
    await page.evaluate((pasted) => {
      const field = document.getElementById('visa');
      field.value = '';
      const data = new DataTransfer();
      data.setData('text/plain', pasted);
      if (field.dispatchEvent(new InputEvent('beforeinput', { inputType: 'insertFromPaste', data: pasted,
                                                               dataTransfer: data, cancelable: true,
                                                               bubbles: true }))) {
        field.setRangeText(pasted, field.selectionStart, field.selectionEnd, 'end');
      }
    }, text);
    assert.equal(await page.evaluate(() => document.getElementById('visa').value), kept, text);
  }
});

Case('Help/About shows the About texts in a modal box and gives the focus back', async (browser) => {
  const page = await OpenPage(browser);
  await Type(page, { visa: '5' });
  for (const close of ['Enter', 'Escape']) {
    await page.keyboard.down('Alt');
    await page.keyboard.press('KeyH');
    await page.keyboard.up('Alt');
    await page.waitForSelector('#about-box[open]');
    const about = await page.evaluate(() => {
      const box = document.getElementById('about-box');
      return {
        caption: box.querySelector('.caption').textContent,
        lines: Array.from(box.querySelectorAll('p'), (p) => p.innerText),
        focus: document.activeElement.textContent,
      };
    });
    assert.equal(about.caption, 'About The Tavrel');
    assert.equal(about.lines[0], 'Tavrel 1.0');
    assert.equal(about.lines[1], 'Written by:');
    assert.match(about.lines[4], /^".+"$/);
    assert.match(about.lines[5], /^"For God so loved the world.*"\n {35}John 3:16$/s);
    assert.equal(about.focus, 'OK');
    await page.keyboard.press(close);
    await page.waitForFunction(() => !document.getElementById('about-box').open);
    assert.equal(await FocusedId(page), 'visa');
  }
  assert.deepEqual(await InputValues(page), ['5', ...Array(12).fill('')]);
});

// Where the browser alone would move on to its toolbar or to the page
// behind, the open box keeps the focus, on its own controls.
Case('Tab and Shift+Tab keep the focus inside an open box', async (browser) => {
  const page = await OpenPage(browser);
  const FocusInOpenBox = () => page.evaluate(() => {
    const box = document.querySelector('dialog[open]');
    return box !== null && box.contains(document.activeElement) && document.activeElement.textContent;
  });
  const openers = [
    ['warning', () => page.click('#calculate')],
    ['about-box', async () => {
      await page.keyboard.down('Alt');
      await page.keyboard.press('KeyH');
      await page.keyboard.up('Alt');
    }],
  ];
  for (const [id, open] of openers) {
    await open();
    await page.waitForSelector(`#${id}[open]`);
    for (const keys of [['Tab'], ['Tab'], ['Shift', 'Tab'], ['Tab'], ['Shift', 'Tab']]) {
      for (const key of keys.slice(0, -1)) await page.keyboard.down(key);
      await page.keyboard.press(keys[keys.length - 1]);
      for (const key of keys.slice(0, -1)) await page.keyboard.up(key);
      assert.equal(await FocusInOpenBox(), 'OK', `${id}: ${keys.join('+')}`);
    }
    await page.keyboard.press('Escape');
    // The first of four warnings is answered; the next opens at once.
    if (id === 'warning') await AnswerBoxes(page, 3, 1);
    await page.waitForFunction((boxId) => !document.getElementById(boxId).open, {}, id);
  }
  await page.close();
});

// Where the scaled template fits, its two columns side by side; below, one
// column in the same order. At every width each field and button is at
// least 24 px each way, the page never scrolls sideways, and, in one
// column, a field's text is 16 px.
Case('every target is 24 px or more at every width, and nothing scrolls sideways', async (browser) => {
  for (const [width, stacked] of [[1280, false], [800, false], [700, true], [375, true], [320, true]]) {
    const page = await OpenPage(browser, width);
    await Type(page, kFirstExample);
    await page.click('#calculate');
    await page.waitForFunction(() => !document.getElementById('loan').hidden);
    const seen = await page.evaluate(() => {
      const Box = (element) => {
        const r = element.getBoundingClientRect();
        return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width, height: r.height };
      };
      const targets = Array.from(document.querySelectorAll('input, button, [tabindex="0"]'))
        .filter((element) => element.getClientRects().length > 0)
        .map((element) => ({ id: element.id || element.textContent, ...Box(element) }));
      return {
        columns: Array.from(document.querySelectorAll('#dialog .column'), Box),
        targets,
        fontSizes: Array.from(document.querySelectorAll('#dialog input'), (input) => getComputedStyle(input).fontSize),
        keypads: Array.from(document.querySelectorAll('#dialog input'), (input) => input.inputMode),
        overflow: document.documentElement.scrollWidth - window.innerWidth,
      };
    });
    assert.equal(seen.columns.length, 2, 'the dialog\'s two columns');
    const [debts, column] = seen.columns;
    if (stacked) assert.ok(debts.bottom <= column.top, `${width}: frames one under the other`);
    else assert.ok(debts.right <= column.left && debts.top === column.top, `${width}: frames side by side`);
    assert.ok(seen.targets.length >= 13 + 6, `${width}: the fields and buttons are there`);
    const small = seen.targets.filter((target) => target.width < 24 || target.height < 24);
    assert.deepEqual(small, [], `${width}: targets under 24 px`);
    if (stacked) assert.ok(seen.fontSizes.every((size) => size === '16px'), `${width}: ${seen.fontSizes}`);
    assert.ok(seen.keypads.every((mode) => mode === 'decimal'), String(seen.keypads));
    assert.ok(seen.overflow <= 0, `${width}: no sideways scrolling (${seen.overflow} px)`);
    await page.close();
  }
});

// A static server for the site, recording what it could not serve.
async function Serve() {
  const types = { '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript', '.svg': 'image/svg+xml',
                  '.webmanifest': 'application/manifest+json' };
  const missing = [];
  const server = http.createServer((request, response) => {
    const file = path.join(siteDir, path.normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)));
    fs.readFile(file.endsWith(path.sep) ? path.join(file, 'index.html') : file, (error, data) => {
      if (error) missing.push(request.url);
      response.writeHead(error ? 404 : 200, { 'Content-Type': types[path.extname(file)] || 'text/html' });
      response.end(error ? '' : data);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    missing,
    close: () => {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}

// Every file the page asks for is there, its favicon included, which is the
// desktop's icon file byte for byte and the icon its manifest names.
Case('the page works from a plain static server as from a file', async (browser) => {
  const site = await Serve();
  try {
    const page = await browser.newPage();
    await page.goto(site.url);
    await page.waitForSelector('html[data-ready]');
    await Type(page, kFirstExample);
    await page.click('#calculate');
    await page.waitForFunction(() => document.getElementById('solution').value !== '');
    assert.deepEqual(await Results(page), ['250', '202.76', kAffordable]);
    // Copy link puts the address of this loan on the clipboard.
    await browser.defaultBrowserContext().overridePermissions(site.url.replace(/\/$/, ''),
                                                              ['clipboard-read', 'clipboard-sanitized-write']);
    await page.click('#loan-copy');
    await page.waitForFunction(() => document.getElementById('loan-copied').textContent !== '');
    const copied = await page.evaluate(async () => ({ text: await navigator.clipboard.readText(), address: location.href }));
    assert.equal(copied.text, copied.address);
    assert.ok(copied.address.startsWith(site.url + '#') && copied.address.includes('principle=10000'), copied.address);
    const icon = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="icon"]');
      const response = await fetch(link.href);
      const image = new Image();
      image.src = link.href;
      await image.decode();
      const manifestUrl = document.querySelector('link[rel="manifest"]').href;
      const manifest = await (await fetch(manifestUrl)).json();
      return { status: response.status, text: await response.text(), width: image.naturalWidth,
               href: link.href, manifestIcons: manifest.icons.map((entry) => new URL(entry.src, manifestUrl).href),
               name: manifest.name };
    });
    assert.equal(icon.status, 200);
    assert.equal(icon.text, fs.readFileSync(desktopIconPath, 'utf8'));
    assert.equal(icon.width, 32);
    assert.deepEqual(icon.manifestIcons, [icon.href]);
    assert.equal(icon.name, 'The Tavrel');
    await page.close();
  } finally {
    await site.close();
  }
  assert.deepEqual(site.missing, [], 'every file the page asked for is served');
});

// After one visit the service worker holds every file: with the network
// off and the server gone, a reload still opens the page and calculates.
Case('a reload with the network off after one visit loads and calculates', async (browser) => {
  const site = await Serve();
  const page = await browser.newPage();
  try {
    await page.goto(site.url);
    await page.waitForSelector('html[data-ready]');
    const caches = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
      }
      return window.caches.keys();
    });
    assert.equal(caches.length, 1, String(caches));
    assert.match(caches[0], /^tavrel-[0-9a-f]{16}$/);
    await site.close();
    await page.setOfflineMode(true);
    await page.reload();
    await page.waitForSelector('html[data-ready]');
    await Type(page, kFirstExample);
    await page.click('#calculate');
    await page.waitForFunction(() => document.getElementById('solution').value !== '');
    assert.deepEqual(await Results(page), ['250', '202.76', kAffordable]);
    assert.deepEqual(page.errors ?? [], []);
  } finally {
    await page.setOfflineMode(false);
    await page.close();
    await site.close();
  }
});

Case('saves a picture of the page after the first example', async (browser) => {
  const page = await OpenPage(browser);
  await Type(page, kFirstExample);
  await page.click('#calculate');
  await page.waitForFunction(() => document.getElementById('solution').value !== '');
  const picture = path.join(pictureDir, 'web_page.png');
  await page.screenshot({ path: picture });
  assert.ok(fs.statSync(picture).size > 1000);
  assert.deepEqual(page.errors, []);
});

// --- Runner ------------------------------------------------------------------

async function Main() {
  if (!siteDir || !pictureDir || !probePath) throw new Error('usage: page_test.js <site dir> <picture dir> <web_field_probe>');
  wasm = await LoadModule(path.resolve(siteDir, 'quelbor.js'));
  await RunCases(cases);
}

Main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
