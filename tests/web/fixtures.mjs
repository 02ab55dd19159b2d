// What the Node and browser tests share: the tool, the module, test signals
// and bit-for-bit comparison of sample arrays.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { instantiateEngine } from '../../web/page/js/engine.js';
import { encodePcmWav, encodeWav } from '../../web/page/js/wav.js';

export const tool = process.env.SORVEL_TOOL;
export const siteDir = process.env.SORVEL_WEB_PAGE;

export function loadEngine() {
  const module = new WebAssembly.Module(fs.readFileSync(path.join(siteDir, 'sorvel.wasm')));
  return instantiateEngine(module);
}

export function scratchDir() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'sorvel-web-'));
}

export function sorvel(...args) {
  return execFileSync(tool, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

export function settingArgs(settings) {
  return Object.entries(settings).flatMap(([name, value]) => ['--set', `${name}=${value}`]);
}

// Music-like material with what the engine treats specially: a stretch of
// exact silence (the input guard), values below the guard's threshold, full
// scale peaks and the two channels different.
export function testSignal(frames, sampleRate, channelCount) {
  let state = 0x2545f491;
  const noise = () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 4294967296 - 0.5;
  };
  return Array.from({ length: channelCount }, (_, c) => {
    const samples = new Float64Array(frames);
    for (let i = 0; i < frames; ++i) {
      const t = i / sampleRate;
      samples[i] =
        0.4 * Math.sin(2 * Math.PI * (55 + 20 * c) * t) + 0.25 * Math.sin(2 * Math.PI * 3150 * t) + 0.2 * noise();
    }
    samples.fill(0, Math.floor(frames * 0.4), Math.floor(frames * 0.45));
    for (let i = Math.floor(frames * 0.45); i < frames * 0.46; ++i) samples[i] = 1e-30 * (i % 3);
    samples[Math.floor(frames * 0.7)] = c ? -1 : 0.999;
    return samples;
  });
}

// A test input file in `kind`: f32, f64, pcm16, pcm24 or pcm32.
export function writeInput(file, kind, channels, sampleRate) {
  const bits = { pcm16: 16, pcm24: 24, pcm32: 32 }[kind];
  const buffer = bits
    ? encodePcmWav(channels, sampleRate, bits)
    : encodeWav(channels.map((c) => (kind === 'f64' ? Float64Array.from(c) : Float32Array.from(c))), sampleRate);
  fs.writeFileSync(file, new Uint8Array(buffer));
}

// The index of the first sample whose bits differ, or -1.
export function firstDifference(a, b) {
  if (a.length !== b.length) return Math.min(a.length, b.length);
  const Bits = a.BYTES_PER_ELEMENT === 8 ? BigUint64Array : Uint32Array;
  const x = new Bits(a.buffer, a.byteOffset, a.length);
  const y = new Bits(b.buffer, b.byteOffset, b.length);
  for (let i = 0; i < x.length; ++i) if (x[i] !== y[i]) return i;
  return -1;
}

// The rows of `sorvel response --csv`.
export function parseResponseCsv(text) {
  return text
    .trim()
    .split('\n')
    .slice(1)
    .map((line) => {
      const [setting, band, frequency, level, phase, images] = line.split(',');
      return { setting, band, frequency: +frequency, levelDb: +level, phaseDegrees: +phase, imagesDb: +images };
    });
}

// A file's bytes as an ArrayBuffer of their own (a small Buffer shares a pool).
export function readArrayBuffer(file) {
  const bytes = fs.readFileSync(file);
  return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
}
