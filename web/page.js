// The analysis dialog in a browser: fields sized and limited as the desktop
// window system does it, Calculate run by the WebAssembly module, and its
// warnings shown one box at a time before the figures after them are written.
'use strict';

(function () {
  const kUnknownByte = 0xbf;    // a character outside Latin-1, as the window system sends it
  const kCursorWidth = 1;
  const kWarning = -1;
  const kTargetPx = 24;         // the least height of anything to press or type into
  const kScrollbarPx = 20;      // room for a scroll bar beside the scaled window

  const dialog = document.getElementById('dialog');
  const inputs = Array.from(dialog.querySelectorAll('input'));
  const results = Array.from(dialog.querySelectorAll('output'));
  const warningBox = document.getElementById('warning');
  const aboutBox = document.getElementById('about-box');
  const moduleReady = QuelborModule();

  // --- The window system's rules for the template's font -------------------

  const measure = document.createElement('canvas').getContext('2d');
  measure.font = getComputedStyle(document.body).font;

  function TextWidth(text) {
    return Math.round(measure.measureText(text).width);
  }

  // Base units: x is the average width of the 52 letters, (width / 26 + 1) / 2
  // in whole pixels; y is the font's height, ascent plus descent.
  function BaseUnits() {
    const letters = TextWidth('ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz');
    const metrics = measure.measureText('Xg');
    const height = Math.round(metrics.fontBoundingBoxAscent) + Math.round(metrics.fontBoundingBoxDescent);
    return { x: (Math.floor(letters / 26) + 1) >> 1, y: height };
  }

  // MulDiv: value * numerator / denominator, rounded half away from zero.
  function MulDiv(value, numerator, denominator) {
    return Math.round((value * numerator) / denominator);
  }

  const units = BaseUnits();
  document.documentElement.style.setProperty('--dux', String(units.x / 4));
  document.documentElement.style.setProperty('--duy', String(units.y / 8));

  // The fields' own rectangles exactly as the dialog converts them, so that
  // the room for typing is the desktop's to the pixel, whatever the page's
  // layout and scale: the room inside the border, less 2 px a side.
  const rooms = new Map();
  for (const field of [...inputs, ...results]) {
    const style = field.style;
    const width = MulDiv(Number(style.getPropertyValue('--w')), units.x, 4);
    style.setProperty('--field-w', width + 'px');
    style.setProperty('--field-h', MulDiv(Number(style.getPropertyValue('--h')), units.y, 8) + 'px');
    rooms.set(field, width - 2 - 4);
  }

  // A static text is measured with its trailing blanks; where it does not
  // fit they go, and a line still too wide by no more than the form's
  // condense share is narrowed to fit, as the desktop's statics do.
  const condense = 1 + Number(dialog.dataset.condensePercent) / 100;
  function FitLine(element, room) {
    if (TextWidth(element.textContent) <= room) return;
    element.classList.add('trimmed');  // blanks at the end of a line take no room
    const width = TextWidth(element.textContent.trimEnd());
    if (width > room && width <= room * condense) element.style.setProperty('--fit', String(room / width));
  }
  for (const label of dialog.querySelectorAll('label')) FitLine(label, label.clientWidth);
  for (const heading of dialog.querySelectorAll('legend > span')) FitLine(heading, heading.parentElement.clientWidth);

  // --- The page's scale and layout -------------------------------------------

  // Where the screen has the room, the whole page at the least scale that
  // makes every field and button kTargetPx high, in the template's
  // proportions; below that width, one column (page.css).
  const Height = (control) => Number(control.style.getPropertyValue('--h')) * units.y / 8;
  const smallest = Math.min(...inputs.map((input) => parseFloat(input.style.getPropertyValue('--field-h'))),
                            ...Array.from(dialog.querySelectorAll('button'), Height));
  const scale = Math.max(1, kTargetPx / smallest);
  document.documentElement.style.setProperty('--scale', String(scale));
  const windowWidth = Number(dialog.style.getPropertyValue('--dw')) * units.x / 4 + 2;  // with its borders
  const bodyMargins = 2 * parseFloat(getComputedStyle(document.body).paddingLeft);
  const wide = matchMedia('(min-width: ' + Math.ceil((windowWidth + bodyMargins) * scale + kScrollbarPx) + 'px)');
  const Layout = () => document.documentElement.classList.toggle('one-column', !wide.matches);
  wide.addEventListener('change', Layout);
  Layout();

  // Text as the window system hands it on: one byte per character.
  function WindowTextBytes(text) {
    const bytes = [];
    for (const character of text) {
      const code = character.codePointAt(0);
      bytes.push(code <= 0xff ? code : kUnknownByte);
    }
    return bytes;
  }

  // The edit fields do not scroll: typing that would make the text wider than
  // the field's visible width (less the caret) is refused with a beep, and a
  // paste or drop keeps only the longest start of its text that fits, and
  // never more than the form's edit limit (its maxlength).
  function Fits(input, text) {
    return WindowTextBytes(text).length <= input.maxLength && TextWidth(text) + kCursorWidth <= rooms.get(input);
  }

  // The longest start of `typed` that fits between `before` and `rest`.
  function Fitting(input, before, typed, rest) {
    const characters = [...typed];
    let kept = 0;
    while (kept < characters.length && Fits(input, before + characters.slice(0, kept + 1).join('') + rest)) ++kept;
    return characters.slice(0, kept).join('');
  }
  // For a text that arrives other than by typing, such as a link's.
  window.quelborDialog = Object.freeze({ Fitting: (input, text) => Fitting(input, '', text, '') });

  for (const input of inputs) {
    input.spellcheck = false;
    input.addEventListener('beforeinput', (event) => {
      if (!event.inputType.startsWith('insert') || event.inputType === 'insertLineBreak') return;
      const typed = event.data !== null ? event.data
                  : event.dataTransfer !== null ? event.dataTransfer.getData('text/plain') : '';
      const before = input.value.slice(0, input.selectionStart);
      const rest = input.value.slice(input.selectionEnd);
      if (Fits(input, before + typed + rest)) return;
      event.preventDefault();
      Beep();
      if (!event.inputType.startsWith('insertFrom')) return;
      const kept = Fitting(input, before, typed, rest);
      if (kept === '') return;
      input.setRangeText(kept, input.selectionStart, input.selectionEnd, 'end');
      input.dispatchEvent(new Event('input', { bubbles: true }));
    });
  }

  // --- Boxes ----------------------------------------------------------------

  // Opens a modal box and resolves once it is closed (OK, Enter or Esc).
  function RunModal(box) {
    return new Promise((resolve) => {
      box.addEventListener('close', () => resolve(), { once: true });
      box.showModal();
    });
  }

  let audio = null;
  function Beep() {
    try {
      audio = audio || new AudioContext();
      const tone = audio.createOscillator();
      const volume = audio.createGain();
      volume.gain.value = 0.05;
      tone.frequency.value = 880;
      tone.connect(volume).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.12);
    } catch (error) {
      // A page without sound still shows the box.
    }
  }

  // Tab and Shift+Tab go round the open box's own controls: a modal box keeps
  // the focus until it closes, where the browser would pass it on to its
  // own toolbar or to the page behind.
  function KeepFocusInBox(event) {
    const box = document.querySelector('dialog[open]');
    if (event.key !== 'Tab' || box === null) return;
    const stops = Array.from(box.querySelectorAll('button, input, a[href], [tabindex]'))
      .filter((element) => !element.disabled && element.tabIndex >= 0);
    event.preventDefault();
    if (stops.length === 0) return;
    const at = stops.indexOf(document.activeElement);
    const step = event.shiftKey ? stops.length - 1 : 1;
    stops[at < 0 ? 0 : (at + step) % stops.length].focus();
  }
  document.addEventListener('keydown', KeepFocusInBox);

  // Focus goes into the box and, once the last box is closed, back where it was.
  async function WithFocusReturned(run) {
    const focused = document.activeElement;
    try {
      await run();
    } finally {
      if (focused instanceof HTMLElement && focused.isConnected) focused.focus();
    }
  }

  function ShowWarning(text) {
    document.getElementById('warning-text').textContent = text;
    Beep();
    return RunModal(warningBox);
  }

  // --- Commands -------------------------------------------------------------

  function ReadText(module, address) {
    let text = '';
    for (let at = address; module.HEAPU8[at] !== 0; ++at) text += String.fromCharCode(module.HEAPU8[at]);
    return text;
  }

  // The module numbers the fields; each field's element has the field's key as its id.
  let fieldElements = null;
  function FieldElements(module) {
    if (fieldElements === null) {
      fieldElements = [];
      for (let field = 0; module._quelbor_web_field_key(field) !== 0; ++field) {
        fieldElements.push(document.getElementById(ReadText(module, module._quelbor_web_field_key(field))));
      }
    }
    return fieldElements;
  }

  // The run's steps in order: each field write, and each warning where the
  // run raised it.
  function RunCalculation(module) {
    const countedChars = module._quelbor_web_counted_chars();
    FieldElements(module).forEach((element, field) => {
      const address = module._quelbor_web_field(field);
      if (address === 0) return;  // a result
      const bytes = WindowTextBytes(element.value).slice(0, countedChars);
      module.HEAPU8.set(bytes, address);
      module.HEAPU8[address + bytes.length] = 0;
    });
    const count = module._quelbor_web_calculate();
    const steps = [];
    for (let step = 0; step < count; ++step) {
      steps.push({
        field: module._quelbor_web_step_field(step),
        text: ReadText(module, module._quelbor_web_step_text(step)),
      });
    }
    return steps;
  }

  let running = false;
  async function OnCalculate() {
    if (running) return;
    running = true;
    try {
      const module = await moduleReady;
      const steps = RunCalculation(module);
      await WithFocusReturned(async () => {
        for (const step of steps) {
          if (step.field === kWarning) {
            await ShowWarning(step.text);
          } else {
            // A result wider than its field shows from its beginning.
            const output = fieldElements[step.field];
            output.value = step.text;
            output.scrollLeft = 0;
          }
        }
      });
      // What the page shows below the dialog asks the module of the same run.
      dialog.dispatchEvent(new CustomEvent('calculated', { detail: module }));
    } finally {
      running = false;
    }
  }

  function OnClear() {
    for (const input of inputs) input.value = '';
    for (const output of results) output.value = '';
  }

  dialog.addEventListener('submit', (event) => {
    event.preventDefault();
    OnCalculate();
  });
  document.getElementById('clear').addEventListener('click', OnClear);
  document.getElementById('about').addEventListener('click', () => {
    if (!aboutBox.open) WithFocusReturned(() => RunModal(aboutBox));
  });

  // Mnemonics as the desktop has them: Alt and the underlined letter presses
  // the button, wherever the focus is in the page, but not through a box.
  const mnemonics = new Map(Array.from(document.querySelectorAll('button[accesskey]'),
                                       (button) => [button.accessKey.toLowerCase(), button]));
  document.addEventListener('keydown', (event) => {
    if (!event.altKey || event.ctrlKey || event.metaKey || event.repeat) return;
    const button = mnemonics.get(event.key.toLowerCase());
    if (button === undefined || document.querySelector('dialog[open]') !== null) return;
    event.preventDefault();
    button.click();
  });

  inputs[0].focus();
  moduleReady.then(() => document.documentElement.setAttribute('data-ready', ''));

  // Served over http(s), the page keeps its files for the next visit without
  // a network (sw.js); from a file it needs none.
  if ('serviceWorker' in navigator && location.protocol.startsWith('http')) {
    window.addEventListener('load', () => navigator.serviceWorker.register('sw.js').catch(() => {}));
  }
})();
