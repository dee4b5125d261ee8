// Debian's chromium, headless, for the page's tests and its load benchmark.
// The browser is the system's: QUELBOR_CHROMIUM names another, else the first
// chromium on PATH.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

function FindChromium() {
  if (process.env.QUELBOR_CHROMIUM) return process.env.QUELBOR_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir || '.', 'chromium');
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch (error) {
      // not in this directory
    }
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium, or set QUELBOR_CHROMIUM)');
}

// A fresh profile each time, removed with the browser.
async function LaunchChromium() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quelbor-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  // Chromium refuses to start its sandbox as root, as in CI.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: FindChromium(),
    headless: true,
    userDataDir: profile,
    args,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await close();
    } finally {
      fs.rmSync(profile, { recursive: true, force: true });
    }
  };
  return browser;
}

// Runs each case ({ name, run(browser) }) in one browser, reporting each, and
// sets the exit code from them.
async function RunCases(cases) {
  const browser = await LaunchChromium();
  let failed = 0;
  try {
    for (const { name, run } of cases) {
      try {
        await run(browser);
        console.log(`ok   ${name}`);
      } catch (error) {
        ++failed;
        console.log(`FAIL ${name}\n${error.stack}`);
      }
    }
  } finally {
    await browser.close();
  }
  console.log(`${cases.length - failed} of ${cases.length} cases passed`);
  process.exitCode = failed === 0 ? 0 : 1;
}

module.exports = { LaunchChromium, RunCases };
