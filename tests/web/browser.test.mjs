// The page in a headless Chromium: it loads cleanly, draws and follows the
// curve, renders and plays bit for bit what the tool renders, and carries a
// setting to and from the plug-in's and the tool's files.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { kControlNames } from '../../web/page/js/engine.js';
import { parseWav } from '../../web/page/js/wav.js';
import { catchDownloads, countColour, decodePng, launchBrowser, startStaticServer } from './browser.mjs';
import {
  firstDifference,
  parseResponseCsv,
  readArrayBuffer,
  scratchDir,
  settingArgs,
  siteDir,
  sorvel,
  testSignal,
  writeInput,
} from './fixtures.mjs';

const kCurveColour = [0xf2, 0xb3, 0x3d];
const work = scratchDir();
const screenshots = process.env.SORVEL_TEST_OUTPUT ?? work;
let server;
let chromium;
let nextDownload;

before(async () => {
  server = await startStaticServer(siteDir);
  chromium = await launchBrowser();
  nextDownload = await catchDownloads(chromium.browser, work);
});

after(async () => {
  await chromium?.close();
  await server?.close();
});

// A fresh page at `query`, ready and with its first curve drawn; `errors`
// collects console errors and uncaught exceptions.
async function openPage(query = '') {
  const page = await chromium.browser.newPage();
  // A busy machine (a parallel test run) may take its time; nothing here waits on a clock otherwise.
  page.setDefaultTimeout(120000);
  await page.setViewport({ width: 1200, height: 1300 });
  const errors = [];
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${server.url}${query}`);
  await page.waitForSelector('body[data-ready="true"][data-curve-id]');
  return { page, errors };
}

async function curveTable(page) {
  return page.$$eval('#curve-table tbody tr', (rows) => rows.map((row) => [...row.cells].map((cell) => Number(cell.textContent))));
}

async function curveId(page) {
  return Number(await page.$eval('body', (body) => body.dataset.curveId));
}

async function waitForCurveAfter(page, id) {
  await page.waitForFunction((seen) => Number(document.body.dataset.curveId) > seen, {}, id);
}

async function shownTexts(page) {
  return page.$$eval('#controls output', (outputs) => outputs.map((o) => o.value));
}

async function pageControls(page) {
  return page.evaluate(() => globalThis.sorvelPage.state.controls);
}

async function message(page) {
  return page.$eval('#message', (m) => ({ text: m.textContent, error: m.classList.contains('error') }));
}

async function curvePixels(page, name) {
  const file = path.join(screenshots, name);
  await (await page.$('#curve')).screenshot({ path: file });
  return decodePng(fs.readFileSync(file));
}

function base64(buffer) {
  return Buffer.from(buffer).toString('base64');
}

test('the page loads without errors, draws the curve and follows the sliders', async () => {
  const { page, errors } = await openPage();
  await page.screenshot({ path: path.join(screenshots, 'web-page.png') });
  const before = await curvePixels(page, 'web-curve-default.png');
  assert.ok(countColour(before, kCurveColour) > 500, 'the curve is drawn in its colour');
  const flat = await curveTable(page);
  assert.equal(flat.length, 60);

  // Keyboard only: ten steps down on BassF, thirty up on High.
  const first = await curveId(page);
  await page.focus('#control-BassF');
  for (let i = 0; i < 10; ++i) await page.keyboard.press('ArrowDown');
  await page.focus('#control-High');
  for (let i = 0; i < 30; ++i) await page.keyboard.press('ArrowUp');
  await waitForCurveAfter(page, first);
  await page.waitForFunction(() => document.body.dataset.curveId === String(globalThis.sorvelPage.state.curveId));
  const texts = await shownTexts(page);
  assert.equal(texts[0], '0.800000');
  assert.equal(texts[7], '0.400000');
  assert.match(await page.evaluate(() => location.search), /High=0\.8&BassF=0\.4/);
  assert.deepEqual(await page.evaluate(() => globalThis.sorvelPage.state.previous), [0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, Math.fround(0.4)], 'the setting before High moved');
  const moved = await curveTable(page);
  assert.ok(moved.some((row, i) => Math.abs(row[1] - flat[i][1]) > 1), 'the levels move');
  const after = await curvePixels(page, 'web-curve-moved.png');
  let changed = 0;
  for (let i = 0; i < before.pixels.length; i += 4) if (before.pixels[i] !== after.pixels[i]) ++changed;
  assert.ok(changed > 500, `the picture changes (${changed} pixels)`);

  await page.click('#solo-bands');
  await page.waitForFunction(() => document.body.dataset.curvesComplete === String(globalThis.sorvelPage.state.curveId));
  const bands = await page.evaluate(() => globalThis.sorvelPage.state.curves.map((c) => `${c.label} ${c.band} ${c.points.length}`));
  assert.deepEqual(bands, ['current all 60', 'previous all 60', 'current High 60', 'current HMid 60', 'current LMid 60', 'current Bass 60']);
  await (await page.$('#curve')).screenshot({ path: path.join(screenshots, 'web-curve-bands.png') });
  assert.deepEqual(errors, []);
  await page.close();
});

const kRenderCases = [
  { form: 'stereo32', rate: 44100, block: 512, seed: null, input: 'pcm16', settings: { High: 0.9, BassF: 0.2 } },
  { form: 'stereo64', rate: 48000, block: 100, seed: 5, input: 'f32', settings: { LMid: 0.1, HMidF: 0.7 } },
  { form: 'mono', rate: 96000, block: 2048, seed: 4294967295, input: 'pcm24', settings: { Bass: 1, High: 0 } },
  { form: 'stereo32', rate: 22050, block: 7, seed: 0, input: 'f64', settings: { HMid: 0.65, LMidF: 0.05 } },
];

function renderWithTool(c, input, output) {
  fs.rmSync(output, { force: true });
  const seedArgs = c.seed === null ? [] : ['--srand', String(c.seed)];
  sorvel('render', input, output, '--engine', c.form, '--block', String(c.block), ...seedArgs, ...settingArgs(c.settings));
}

function assertSameSamples(actual, expected, what) {
  assert.equal(actual.length, expected.length, what);
  actual.forEach((channel, i) => {
    const at = firstDifference(channel, expected[i]);
    assert.equal(at, -1, `${what}: channel ${i} differs from frame ${at}`);
  });
}

test('the module in the page renders what the tool renders, bit for bit', async (t) => {
  const { page, errors } = await openPage();
  for (const c of kRenderCases)
    await t.test(`${c.form} ${c.rate} Hz, block ${c.block}, seed ${c.seed}, ${c.input}`, async () => {
      const input = path.join(work, `page-in-${c.rate}.wav`);
      const output = path.join(work, 'page-out.wav');
      writeInput(input, c.input, testSignal(Math.floor(c.rate * 0.5), c.rate, 2), c.rate);
      renderWithTool(c, input, output);
      const controls = kControlNames.map((name) => Math.fround(c.settings[name] ?? 0.5));
      const rendered = await page.evaluate(
        async (wavText, job) => {
          const { renderChannels } = await import('./js/engine.js');
          const { parseWav, encodeWav } = await import('./js/wav.js');
          const bytes = Uint8Array.from(atob(wavText), (ch) => ch.charCodeAt(0));
          const source = parseWav(bytes.buffer, job.form === 'stereo64' ? 'double' : 'single');
          const channels = job.form === 'mono' ? source.channels.slice(0, 2) : source.channels;
          const out = renderChannels(globalThis.sorvelPage.api, { ...job, channels, sampleRate: source.sampleRate });
          const wav = new Uint8Array(encodeWav(out, source.sampleRate));
          let text = '';
          for (let i = 0; i < wav.length; i += 0x8000) text += String.fromCharCode(...wav.subarray(i, i + 0x8000));
          return btoa(text);
        },
        base64(fs.readFileSync(input)),
        { form: c.form, seed: c.seed, controls, blockSize: c.block },
      );
      const precision = c.form === 'stereo64' ? 'double' : 'single';
      const fromPage = parseWav(new Uint8Array(Buffer.from(rendered, 'base64')).buffer, precision);
      assertSameSamples(fromPage.channels, parseWav(readArrayBuffer(output), precision).channels, 'page render');
    });
  assert.deepEqual(errors, []);
  await page.close();
});

test('the saved WAV is the tool\'s render of the opened file, bit for bit', async (t) => {
  for (const c of [kRenderCases[0], { ...kRenderCases[1], block: 512 }])
    await t.test(`${c.form}, seed ${c.seed}`, async () => {
      const query = `?${Object.entries(c.settings).map(([k, v]) => `${k}=${v}`).join('&')}`;
      const { page, errors } = await openPage(query);
      const input = path.join(work, 'saved-in.wav');
      writeInput(input, c.input, testSignal(c.rate * 2, c.rate, 2), c.rate);
      await (await page.$('#open-file')).uploadFile(input);
      await page.waitForSelector('#save-wav:not([disabled])');
      await page.select('#form', c.form);
      if (c.seed !== null) await page.type('#seed', String(c.seed));
      const download = nextDownload('saved-in-sorvel.wav');
      await page.click('#save-wav');
      const saved = await download;
      const expected = path.join(work, 'saved-expected.wav');
      renderWithTool(c, input, expected);
      const precision = c.form === 'stereo64' ? 'double' : 'single';
      assertSameSamples(parseWav(readArrayBuffer(saved), precision).channels, parseWav(readArrayBuffer(expected), precision).channels, 'saved WAV');
      assert.match((await message(page)).text, /Saved 'saved-in-sorvel\.wav'/);
      fs.rmSync(saved);
      assert.deepEqual(errors, []);
      await page.close();
    });
});

test('the AudioWorklet plays what the engine renders, block for block', async () => {
  const { page, errors } = await openPage('?High=0.85&LMid=0.2&BassF=0.3');
  const kBlocks = 40;
  const result = await page.evaluate(async (blocks) => {
    const { renderChannels } = await import('./js/engine.js');
    const { createSorvelNode } = await import('./js/player.js');
    const { demoSound } = await import('./js/demo-sound.js');
    const { sampleRate, channels } = demoSound();
    const frames = blocks * 128;
    const context = new OfflineAudioContext(2, frames, sampleRate);
    await context.audioWorklet.addModule('./js/processor.js');
    const controls = globalThis.sorvelPage.state.controls;
    const source = channels.map((c) => c.slice(0, frames + 128));
    const node = createSorvelNode(context, globalThis.sorvelPage.module, { source, controls, playing: true, captureFrames: frames });
    const captured = new Promise((resolve) => {
      node.port.onmessage = ({ data }) => data.type === 'capture' && resolve(data);
    });
    node.connect(context.destination);
    const rendered = await context.startRendering();
    const timeout = new Promise((resolve) => setTimeout(() => resolve({ channels: [[], []], startFrame: -1 }), 60000));
    const { channels: played, startFrame } = await Promise.race([captured, timeout]);
    const expected = renderChannels(globalThis.sorvelPage.api, {
      channels: channels.map((c) => c.slice(0, frames)),
      sampleRate,
      form: 'stereo32',
      controls,
      blockSize: 128,
    });
    const same = (a, b) => a.every((x, i) => Object.is(x, b[i]));
    return {
      finite: [0, 1].every((c) => rendered.getChannelData(c).every(Number.isFinite)),
      startFrame,
      capturedEqual: [0, 1].every((c) => same(played[c], expected[c])),
      destinationEqual: [0, 1].every((c) => same(rendered.getChannelData(c).subarray(startFrame, startFrame + frames), expected[c])),
      loud: Math.max(...expected[0].map(Math.abs)),
    };
  }, kBlocks);
  assert.equal(result.startFrame, 0, 'the worklet plays from the first block');
  assert.ok(result.finite, 'every output sample is finite');
  assert.ok(result.loud > 0.05, 'the blocks hold sound');
  assert.ok(result.capturedEqual, 'the worklet\'s output equals the engine\'s');
  assert.ok(result.destinationEqual, 'and so does what reaches the destination');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the curve\'s points agree with `sorvel response --csv` within 0.01 dB', async () => {
  const settings = { High: 0.8, HMid: 0.35, LMid: 0.3, BassF: 0.2, HighF: 0.9 };
  const query = `?${Object.entries(settings).map(([k, v]) => `${k}=${v}`).join('&')}`;
  const { page, errors } = await openPage(query);
  const points = await curveTable(page);
  const csv = path.join(work, 'page-response.csv');
  sorvel('response', '--rate', '44100', '--engine', 'mono', '--points', '60', '--csv', csv, ...settingArgs(settings));
  const rows = parseResponseCsv(fs.readFileSync(csv, 'utf8'));
  assert.equal(points.length, rows.length);
  rows.forEach((row, i) => {
    assert.equal(points[i][0], row.frequency);
    assert.ok(Math.abs(points[i][1] - row.levelDb) <= 0.01, `${row.frequency} Hz: ${points[i][1]} dB vs ${row.levelDb} dB`);
  });
  assert.deepEqual(errors, []);
  await page.close();
});

test('an exported .fxp loads into the VST plug-in with the same controls', async () => {
  const { page, errors } = await openPage('?High=0.123456789&HMid=1&LMid=0&Bass=0.75&HighF=0.3333&LMidF=0.9&BassF=0.0001');
  await page.type('#preset-name', 'From the page');
  const download = nextDownload('From the page.fxp');
  await page.click('#export-fxp');
  const file = await download;
  const lines = execFileSync(process.env.SORVEL_PROGRAM_FILE_LOAD, [process.env.SORVEL_VST, file], { encoding: 'utf8' })
    .trim()
    .split('\n')
    .map((line) => line.split(' '));
  const controls = await pageControls(page);
  const bitsOf = (value) => new Uint32Array(Float32Array.of(value).buffer)[0].toString(16).padStart(8, '0');
  assert.deepEqual(lines.map(([name]) => name), [...kControlNames]);
  assert.deepEqual(lines.map(([, bits]) => bits), controls.map(bitsOf));
  assert.deepEqual(lines.map(([, , text]) => text), await shownTexts(page));
  assert.equal(JSON.parse(sorvel('preset', 'show', file)).name, 'From the page');
  assert.deepEqual(errors, []);
  await page.close();
});

test('an imported JSON preset sets the sliders', async () => {
  const { page, errors } = await openPage();
  const file = path.join(work, 'tool-preset.json');
  sorvel('preset', 'save', file, '--name', 'Tool', '--set', 'Bass=0.9', '--set', 'HighF=0.25', '--set', 'LMid=0.123456789');
  const first = await curveId(page);
  await (await page.$('#import-preset')).uploadFile(file);
  await waitForCurveAfter(page, first);
  const texts = await shownTexts(page);
  assert.deepEqual([texts[2], texts[3], texts[4]], ['0.123456', '0.899999', '0.250000']);
  const shown = JSON.parse(sorvel('preset', 'show', file)).controls;
  assert.deepEqual(await pageControls(page), kControlNames.map((n) => Math.fround(shown[n])));
  assert.equal(await page.$eval('#preset-name', (input) => input.value), 'Tool');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a damaged preset or sound file gets a clear message and changes nothing', async (t) => {
  const { page, errors } = await openPage('?Bass=0.8');
  await page.click('#demo');
  await page.waitForSelector('#play:not([disabled])');
  const fxp = path.join(work, 'good.fxp');
  sorvel('preset', 'save', fxp, '--set', 'High=0.2');
  const good = fs.readFileSync(fxp);
  const nan = Buffer.from(good);
  nan.writeUInt32LE(0x7fc00000, 60 + 4 * 5);
  const cases = [
    ['#import-preset', 'cut.fxp', good.subarray(0, 70), /Bad preset 'cut\.fxp': byte 70: the file ends inside the chunk\. Nothing was changed\./],
    ['#import-preset', 'nan.fxp', nan, /Bad preset 'nan\.fxp': byte 80: HMidF is not a finite value/],
    ['#import-preset', 'huge.json', '{"sorvel_preset": 1, "controls": {"High": 1e300}}', /Bad preset 'huge\.json': "controls"\."High": not a finite 32-bit value/],
    ['#open-file', 'notes.wav', 'these are not samples', /Cannot open 'notes\.wav': it is not a WAV file .*cannot decode it either/],
    ['#open-file', 'adpcm.wav', Buffer.concat([good.subarray(0, 0), Buffer.from('RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x02\x00\x01\x00\x44\xac\x00\x00\x00\x00\x00\x00\x04\x00\x04\x00data\x00\x00\x00\x00', 'latin1')]), /Cannot open 'adpcm\.wav': its samples are 4-bit format 2/],
  ];
  const controls = await pageControls(page);
  for (const [input, name, data, expected] of cases)
    await t.test(name, async () => {
      const file = path.join(work, name);
      fs.writeFileSync(file, data);
      await page.$eval('#message', (m) => (m.textContent = ''));
      await (await page.$(input)).uploadFile(file);
      await page.waitForFunction(() => document.getElementById('message').textContent !== '');
      const shown = await message(page);
      assert.ok(shown.error, 'shown as an error');
      assert.match(shown.text, expected);
      assert.deepEqual(await pageControls(page), controls);
      assert.equal(await page.$eval('#source-name', (s) => s.textContent), 'demo sound');
      assert.match(await page.evaluate(() => location.search), /^\?Bass=0\.8$/);
    });
  assert.deepEqual(errors, []);
  await page.close();
});
