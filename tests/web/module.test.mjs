// The WebAssembly module against the native tool: renders bit for bit over a
// table of settings, forms, rates, block sizes, seeds and input formats, and
// response points within 0.01 dB (each platform's own sine makes the tones).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import {
  defaultControls,
  displayText,
  kControlNames,
  programIdentity,
  renderChannels,
  responsePoint,
  soloBand,
  testFrequencies,
} from '../../web/page/js/engine.js';
import { parsePreset, PresetError, presetFxp, presetJson } from '../../web/page/js/presets.js';
import { parseWav } from '../../web/page/js/wav.js';
import {
  firstDifference,
  loadEngine,
  parseResponseCsv,
  readArrayBuffer,
  scratchDir,
  settingArgs,
  sorvel,
  testSignal,
  writeInput,
} from './fixtures.mjs';

const api = loadEngine();
const work = scratchDir();

function controlsOf(settings) {
  return kControlNames.map((name) => Math.fround(settings[name] ?? 0.5));
}

const kRenderCases = [
  { form: 'stereo32', rate: 44100, block: 512, seed: 1, input: 'f32', settings: {} },
  { form: 'stereo32', rate: 48000, block: 37, seed: 7, input: 'pcm16', settings: { High: 1, Bass: 0, HighF: 0.1 } },
  { form: 'stereo32', rate: 96000, block: 4096, seed: 0, input: 'pcm24', settings: { HMid: 0.83, LMidF: 0.95, BassF: 0.02 } },
  { form: 'stereo32', rate: 22050, block: 1, seed: 2147483648, input: 'pcm32', settings: { LMid: 0.2, HMidF: 0.6 } },
  { form: 'stereo64', rate: 44100, block: 512, seed: 4294967295, input: 'f64', settings: { High: 0.25, Bass: 0.9, BassF: 0.7 } },
  { form: 'stereo64', rate: 88200, block: 333, seed: 12345, input: 'pcm16', settings: { HMid: 0, LMid: 1, HighF: 1 } },
  { form: 'mono', rate: 44100, block: 256, seed: 3, input: 'f32', channels: 1, settings: { Bass: 1, BassF: 0.3 } },
  { form: 'mono', rate: 32000, block: 1000, seed: 99, input: 'pcm24', settings: { High: 0.7, HMid: 0.3, LMidF: 0.1 } },
  { form: 'stereo32', rate: 44100, block: 512, seed: null, input: 'f32', settings: { High: 1.5, Bass: -0.25 } },
];

test('renders equal `sorvel render` bit for bit', async (t) => {
  for (const c of kRenderCases) {
    await t.test(`${c.form} ${c.rate} Hz, block ${c.block}, seed ${c.seed}, ${c.input}`, () => {
      const channelCount = c.channels ?? 2;
      const input = path.join(work, `in-${c.input}-${c.rate}-${channelCount}.wav`);
      writeInput(input, c.input, testSignal(Math.floor(c.rate * 0.6), c.rate, channelCount), c.rate);
      const output = path.join(work, 'out.wav');
      fs.rmSync(output, { force: true });
      const seedArgs = c.seed === null ? [] : ['--srand', String(c.seed)];
      sorvel('render', input, output, '--engine', c.form, '--block', String(c.block), ...seedArgs, ...settingArgs(c.settings));

      const precision = c.form === 'stereo64' ? 'double' : 'single';
      const source = parseWav(readArrayBuffer(input), precision);
      const expected = parseWav(readArrayBuffer(output), precision);
      const rendered = renderChannels(api, {
        channels: source.channels,
        sampleRate: source.sampleRate,
        form: c.form,
        seed: c.seed,
        controls: controlsOf(c.settings),
        blockSize: c.block,
      });
      assert.equal(rendered.length, expected.channels.length);
      rendered.forEach((channel, i) => {
        const at = firstDifference(channel, expected.channels[i]);
        assert.equal(at, -1, `channel ${i} differs from frame ${at}: ${channel[at]} vs ${expected.channels[i][at]}`);
      });
    });
  }
});

const kResponseCases = [
  { form: 'stereo64', rate: 44100, settings: {}, bands: true },
  { form: 'stereo32', rate: 48000, settings: { High: 1, HMid: 0.2, LMidF: 0.8, BassF: 0.05 } },
  { form: 'mono', rate: 96000, settings: { Bass: 0.9, LMid: 0.1, HighF: 0.3 } },
];

test('response points agree with `sorvel response` within 0.01 dB', async (t) => {
  for (const c of kResponseCases) {
    await t.test(`${c.form} ${c.rate} Hz ${JSON.stringify(c.settings)}`, () => {
      const csv = path.join(work, 'response.csv');
      const bandArgs = c.bands ? ['--bands'] : [];
      sorvel('response', '--rate', String(c.rate), '--engine', c.form, '--points', '14', '--csv', csv, ...bandArgs, ...settingArgs(c.settings));
      const rows = parseResponseCsv(fs.readFileSync(csv, 'utf8'));
      const frequencies = testFrequencies(api, c.rate, 14);
      const bands = c.bands ? ['all', 'High', 'HMid', 'LMid', 'Bass'] : ['all'];
      assert.equal(rows.length, frequencies.length * bands.length);
      bands.forEach((band, b) => {
        const controls = band === 'all' ? controlsOf(c.settings) : soloBand(api, controlsOf(c.settings), b - 1);
        frequencies.forEach((frequency, i) => {
          const row = rows[b * frequencies.length + i];
          assert.equal(row.band, band);
          assert.equal(row.frequency, frequency);
          const point = responsePoint(api, controls, c.rate, c.form, frequency);
          const where = `${band} at ${frequency} Hz`;
          assert.ok(Math.abs(point.levelDb - row.levelDb) <= 0.01, `${where}: ${point.levelDb} dB vs ${row.levelDb} dB`);
          assert.ok(Math.abs(point.imagesDb - row.imagesDb) <= 0.02, `${where} images: ${point.imagesDb} vs ${row.imagesDb}`);
        });
      });
    });
  }
});

test('names, defaults, texts and program identity are the tool\'s', () => {
  const info = JSON.parse(sorvel('info', '--json'));
  assert.deepEqual(info.parameters.map((p) => p.name), [...kControlNames]);
  assert.deepEqual(defaultControls(api), info.parameters.map((p) => p.default));
  assert.deepEqual(info.parameters.map((p) => displayText(api, p.default)), info.parameters.map((p) => p.display));
  const identity = programIdentity(api);
  assert.equal(identity.vendorVersion, info.vst.vendor_version);
  assert.equal(String.fromCharCode(...[24, 16, 8, 0].map((s) => (identity.uniqueId >>> s) & 255)), info.vst.unique_id);
});

const kPresetControls = [0.1, 0.987654321, 0, 1, 0.333333343, 1e-8, 0.5, 1e-30].map(Math.fround);

test('presets written here read back in the tool, and the tool\'s here, bit for bit', () => {
  const identity = programIdentity(api);
  const written = { name: 'Bright & tight', controls: kPresetControls };
  for (const [file, data] of [
    ['page.json', presetJson(written)],
    ['page.fxp', new Uint8Array(presetFxp(written, identity))],
  ]) {
    fs.writeFileSync(path.join(work, file), data);
    const shown = JSON.parse(sorvel('preset', 'show', path.join(work, file)));
    assert.equal(shown.name, written.name, file);
    assert.deepEqual(kControlNames.map((n) => Math.fround(shown.controls[n])), kPresetControls, file);
  }
  const settings = kControlNames.flatMap((n, i) => ['--set', `${n}=${kPresetControls[i]}`]);
  for (const file of ['tool.json', 'tool.fxp']) {
    sorvel('preset', 'save', path.join(work, file), '--name', written.name, ...settings);
    const read = parsePreset(readArrayBuffer(path.join(work, file)), defaultControls(api), identity);
    assert.deepEqual(read, written, file);
  }
  assert.equal(presetJson(written), fs.readFileSync(path.join(work, 'tool.json'), 'utf8'), 'the same JSON text');
});

test('damaged presets are refused here as the tool refuses them', async (t) => {
  const identity = programIdentity(api);
  const good = new Uint8Array(presetFxp({ name: 'x', controls: kPresetControls }, identity));
  const withBytes = (at, bytes) => {
    const copy = good.slice();
    copy.set(bytes, at);
    return copy;
  };
  const cases = [
    ['cut short', good.slice(0, 70), /ends inside the chunk/],
    ['another plug-in', withBytes(16, [0x41, 0x42, 0x43, 0x44]), /another plug-in/],
    ['a NaN', withBytes(64, [0, 0, 0xc0, 0x7f]), /HMid is not a finite value/],
    ['a bank', withBytes(8, [...'FBCh'].map((c) => c.charCodeAt(0))), /banks are not read/],
    ['JSON with an infinite control', '{"sorvel_preset": 1, "controls": {"Bass": 1e39}}', /"Bass".*not a finite/],
    ['JSON with an unknown control', '{"sorvel_preset": 1, "controls": {"Treble": 0.5}}', /not a control/],
    ['JSON of another version', '{"sorvel_preset": 2, "controls": {}}', /format version/],
    ['not JSON', '{"sorvel_preset": 1, "controls": {', /not JSON/],
  ];
  for (const [what, data, reason] of cases)
    await t.test(what, () => {
      const file = path.join(work, 'damaged');
      fs.writeFileSync(file, data);
      assert.throws(() => sorvel('preset', 'show', file), 'the tool refuses it');
      const bytes = typeof data === 'string' ? new TextEncoder().encode(data) : data;
      assert.throws(() => parsePreset(bytes.slice().buffer, defaultControls(api), identity), (e) => e instanceof PresetError && reason.test(e.message));
    });
});

test('non-finite controls and impossible instances are refused', () => {
  assert.equal(responsePoint(api, controlsOf({ High: NaN }), 44100, 'stereo64', 1000), null);
  assert.equal(api.sorvel_create(44100, 0, 1), 0);
  assert.equal(api.sorvel_create(0, 0, 2), 0);
  assert.equal(api.sorvel_create(44100, 5, 2), 0);
  assert.throws(
    () => renderChannels(api, { channels: [new Float32Array(4)], sampleRate: 44100, form: 'mono', controls: controlsOf({ Bass: Infinity }) }),
    /Bass is not a finite value/,
  );
});
