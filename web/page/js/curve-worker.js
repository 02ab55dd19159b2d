// Measures response curves off the main thread, point by point as `sorvel
// response` does, giving up on a request as soon as a newer one arrives so
// that a moving slider is followed without a queue.
import { instantiateEngine, responsePoint, soloBand, testFrequencies } from './engine.js';

const kBandNames = ['High', 'HMid', 'LMid', 'Bass'];
let api = null;
let latest = null;
let running = false;
// Finished curves by setting, so that the previous setting costs nothing.
const finished = new Map();
const kFinishedKept = 16;

// Lets messages in between points.
const yieldToMessages = () => new Promise((resolve) => setTimeout(resolve, 0));

// Every eighth point first, then every fourth, every second and the rest, so
// that a rough curve is drawn after an eighth of the work.
function coarseToFine(count) {
  const order = [];
  for (const stride of [8, 4, 2, 1])
    for (let i = 0; i < count; i += stride) if (!order.includes(i)) order.push(i);
  return order;
}

async function measure(request) {
  const started = performance.now();
  const frequencies = testFrequencies(api, request.sampleRate, request.points);
  const settings = [{ label: 'current', band: 'all', controls: request.controls }];
  if (request.previous) settings.push({ label: 'previous', band: 'all', controls: request.previous });
  if (request.bands)
    kBandNames.forEach((band, b) => settings.push({ label: 'current', band, controls: soloBand(api, request.controls, b) }));
  const order = coarseToFine(frequencies.length);
  const passEnds = new Set([8, 4, 2].map((stride) => Math.ceil(frequencies.length / stride) - 1));
  const curves = [];
  for (const setting of settings) {
    const key = JSON.stringify([setting.controls, request.sampleRate, request.form, request.points]);
    const curve = { ...setting, points: finished.get(key) ?? [] };
    curves.push(curve);
    if (finished.has(key)) {
      const complete = curves.length === settings.length;
      postMessage({ type: 'curves', id: request.id, curves: curves.map((c) => ({ ...c })), complete, milliseconds: performance.now() - started });
      continue;
    }
    const points = new Array(frequencies.length);
    for (let k = 0; k < order.length; ++k) {
      await yieldToMessages();
      if (latest !== request) return; // a newer setting is waiting
      const i = order[k];
      points[i] = responsePoint(api, setting.controls, request.sampleRate, request.form, frequencies[i]);
      const done = k === order.length - 1;
      if (!done && !passEnds.has(k)) continue;
      curve.points = points.filter(Boolean);
      if (done) {
        finished.set(key, curve.points);
        if (finished.size > kFinishedKept) finished.delete(finished.keys().next().value);
      }
      const complete = done && curves.length === settings.length;
      postMessage({ type: 'curves', id: request.id, curves: curves.map((c) => ({ ...c })), complete, milliseconds: performance.now() - started });
    }
  }
}

async function drain() {
  running = true;
  while (latest) {
    const request = latest;
    await measure(request);
    if (latest === request) latest = null;
  }
  running = false;
}

onmessage = ({ data }) => {
  if (data.type === 'module') {
    api = instantiateEngine(data.module);
    return;
  }
  latest = data;
  if (!running) drain();
};
