// Time to interactive of the page in headless chromium: from the start of
// navigation to the moment the module is ready and Calculate answers.
// Goal: under 200 ms; the first load, with the browser's caches cold, is told
// apart from the rest. Usage: node page_load.js <site dir> [loads]
'use strict';

const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { LaunchChromium } = require('../tests/web/browser.js');

const kGoalMs = 200;

async function Main() {
  const siteDir = process.argv[2];
  const loads = Number(process.argv[3] || 25);
  const url = pathToFileURL(path.resolve(siteDir, 'index.html')).href;
  const browser = await LaunchChromium();
  const times = [];
  let first = null;
  try {
    const page = await browser.newPage();
    // Recorded by the page's own clock, which starts with the navigation.
    await page.evaluateOnNewDocument(() => {
      // The document has no element yet when this runs: watch all of it.
      new MutationObserver((changes, observer) => {
        if (!document.documentElement.hasAttribute('data-ready')) return;
        window.interactiveAt = performance.now();
        observer.disconnect();
      }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-ready'] });
    });
    for (let i = 0; i <= loads; ++i) {
      await page.goto(url);
      await page.waitForFunction(() => window.interactiveAt !== undefined);
      const at = await page.evaluate(() => window.interactiveAt);
      if (i > 0) times.push(at);  // the first load, with the browser's caches cold, is told apart
      else first = at;
    }
  } finally {
    await browser.close();
  }
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(`page_load  cold ${first.toFixed(1)} ms  loads ${times.length}  min ${times[0].toFixed(1)} ms  median ${median.toFixed(1)} ms  ` +
              `max ${times[times.length - 1].toFixed(1)} ms  (goal < ${kGoalMs} ms)`);
}

Main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
