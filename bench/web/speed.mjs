// How fast the engine module renders in Chromium and in Node against the
// native tool, and how long the page takes to measure a curve. Not a test:
//   node bench/web/speed.mjs build/dev/sorvel build/dev/web/page [SECONDS]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { kControlNames, renderChannels } from '../../web/page/js/engine.js';
import { launchBrowser, startStaticServer } from '../../tests/web/browser.mjs';

const [tool, site, secondsText = '60'] = process.argv.slice(2);
process.env.SORVEL_WEB_PAGE = site;
const { loadEngine, scratchDir, testSignal, writeInput } = await import('../../tests/web/fixtures.mjs');
const kRate = 44100;
const seconds = Number(secondsText);
const kRuns = 3;
const controls = [0.8, 0.4, 0.6, 0.3, 0.7, 0.5, 0.45, 0.2].map(Math.fround);
const work = scratchDir();
const input = path.join(work, 'speed-in.wav');
writeInput(input, 'f32', testSignal(kRate * seconds, kRate, 2), kRate);

const best = (times) => Math.min(...times);
// The tool's processor time (user and system, from /usr/bin/time): on a busy
// machine its wall time says more about the other processes than about it.
function timeNative(form) {
  const times = [];
  const settings = controls.flatMap((value, i) => ['--set', `${kControlNames[i]}=${value}`]);
  for (let run = 0; run < kRuns; ++run) {
    const output = path.join(work, 'speed-out.wav');
    fs.rmSync(output, { force: true });
    const run = spawnSync('/usr/bin/time', ['-f', '%U %S', tool, 'render', input, output, '--engine', form, ...settings], { encoding: 'utf8' });
    const [user, system] = run.stderr.trim().split('\n').pop().split(' ').map(Number);
    times.push(1000 * (user + system));
  }
  return best(times);
}

const { parseWav } = await import('../../web/page/js/wav.js');
const source = parseWav(fs.readFileSync(input).buffer.slice(0), 'single');
function timeNode() {
  const api = loadEngine();
  const times = [];
  for (let run = 0; run < kRuns; ++run) {
    const started = process.cpuUsage();
    renderChannels(api, { channels: source.channels, sampleRate: kRate, form: 'stereo32', controls });
    const used = process.cpuUsage(started);
    times.push((used.user + used.system) / 1000);
  }
  return best(times);
}

async function timeBrowser() {
  const server = await startStaticServer(site);
  const chromium = await launchBrowser();
  const page = await chromium.browser.newPage();
  await page.goto(server.url);
  await page.waitForSelector('body[data-ready="true"][data-curve-id]');
  const curveText = await page.$eval('#curve-status', (s) => s.textContent);
  const times = await page.evaluate(
    async (frames, values, runs) => {
      const { renderChannels: render } = await import('./js/engine.js');
      const channels = [new Float32Array(frames), new Float32Array(frames)];
      let state = 1;
      for (const channel of channels)
        for (let i = 0; i < frames; ++i) channel[i] = ((state = (state * 16807) % 2147483647) / 2147483647 - 0.5) * 0.5;
      const result = [];
      for (let run = 0; run < runs; ++run) {
        const started = performance.now();
        render(globalThis.sorvelPage.api, { channels, sampleRate: 44100, form: 'stereo32', controls: values });
        result.push(performance.now() - started);
      }
      return result;
    },
    kRate * seconds,
    controls,
    kRuns,
  );
  await chromium.close();
  await server.close();
  return { render: best(times), curveText };
}

const native = timeNative('stereo32');
const node = timeNode();
const browser = await timeBrowser();
const audio = seconds * 1000;
console.log(`${seconds} s of 44.1 kHz stereo, stereo32, best of ${kRuns}:`);
console.log(`  native tool (processor time of the whole command, file in and out): ${native.toFixed(0)} ms (${(audio / native).toFixed(0)}x real time)`);
console.log(`  module in Node (processor time): ${node.toFixed(0)} ms (${(audio / node).toFixed(0)}x real time), ${(node / native).toFixed(2)} x native`);
console.log(`  module in Chromium (wall time):  ${browser.render.toFixed(0)} ms (${(audio / browser.render).toFixed(0)}x real time), ${(browser.render / native).toFixed(2)} x native`);
console.log(`  page's first curve: ${browser.curveText}`);
fs.rmSync(work, { recursive: true, force: true });
