// The page: wires the sound, the sliders, the curve, playback and the files
// together. Everything that touches samples runs in the engine module, in a
// worker or in the AudioWorklet; this thread only shows and forwards.
import { ControlsPanel } from './controls-panel.js';
import { drawCurves } from './curve-view.js';
import { demoSound } from './demo-sound.js';
import { defaultControls, displayText, instantiateEngine, programIdentity } from './engine.js';
import { settingFromQuery, settingQuery } from './address.js';
import { Player } from './player.js';
import { parsePreset, presetFxp, presetJson, PresetError } from './presets.js';
import { WavError } from './wav.js';

const kCurvePoints = 60; // as `sorvel response` measures by default
// Every form gives the same curve to far below 0.01 dB; the mono one runs a
// single channel, so it measures in half the time.
const kCurveForm = 'mono';
const kDefaultCurveRate = 44100;
const kRenderBlock = 512; // the tool's default block size
const $ = (id) => document.getElementById(id);

const module = await WebAssembly.compile(await (await fetch(new URL('../sorvel.wasm', import.meta.url))).arrayBuffer());
const api = instantiateEngine(module);
const defaults = defaultControls(api);
const identity = programIdentity(api);

const state = {
  controls: [...defaults],
  committed: [...defaults], // the setting before the latest change, once let go
  previous: null,
  lastChanged: -1, // the control the latest committed change moved, -1 for several
  source: null, // { name, channels: Float32Array[], sampleRate, wav: ArrayBuffer | null }
  curves: [],
  curveId: 0,
};

function showMessage(text, isError = false) {
  $('message').textContent = text;
  $('message').classList.toggle('error', isError);
}

// ---- Curve

const curveWorker = new Worker(new URL('./curve-worker.js', import.meta.url), { type: 'module' });
curveWorker.postMessage({ type: 'module', module });
curveWorker.onmessage = ({ data }) => {
  if (data.id !== state.curveId) return;
  state.curves = data.curves;
  redrawCurves();
  const main = data.curves[0];
  if (main.points.length === kCurvePoints && document.body.dataset.curveId !== String(data.id)) {
    // The setting's own curve is whole: the time a redraw takes.
    $('curve-status').textContent = `${kCurvePoints} points measured through the engine in ${Math.round(data.milliseconds)} ms`;
    document.body.dataset.curveId = String(data.id);
    fillCurveTable(main);
  }
  if (data.complete) document.body.dataset.curvesComplete = String(data.id);
};

function curveRate() {
  return state.source?.sampleRate ?? kDefaultCurveRate;
}

function requestCurves() {
  state.curveId += 1;
  $('curve-status').textContent = 'measuring…';
  curveWorker.postMessage({
    id: state.curveId,
    controls: state.controls,
    previous: $('show-previous').checked ? state.previous : null,
    bands: $('solo-bands').checked,
    sampleRate: curveRate(),
    form: kCurveForm,
    points: kCurvePoints,
  });
}

function redrawCurves() {
  drawCurves($('curve'), state.curves, curveRate());
}

function fillCurveTable(curve) {
  const rows = curve.points.map(
    (p) => `<tr><td>${p.frequency}</td><td>${p.levelDb.toFixed(4)}</td><td>${p.phaseDegrees.toFixed(3)}</td></tr>`,
  );
  $('curve-table').tBodies[0].innerHTML = rows.join('');
}

new ResizeObserver(() => redrawCurves()).observe($('curve'));

// ---- Controls

const player = new Player(module, {
  onPeak: showPeak,
  onEnded: () => showMessage('Played to the end.'),
});

// The previous setting is the one before the latest run of changes to one
// slider: arrow key steps or a drag on the same control keep it, so the
// overlay compares against where that control started.
function setControls(controls, committed) {
  state.controls = controls;
  player.setControls(controls);
  if (committed) {
    const changed = controls.map((v, i) => (v !== state.committed[i] ? i : -1)).filter((i) => i >= 0);
    const sameControl = changed.length === 1 && changed[0] === state.lastChanged;
    if (changed.length > 0 && !sameControl) state.previous = state.committed;
    if (changed.length > 0) state.lastChanged = changed.length === 1 ? changed[0] : -1;
    state.committed = [...controls];
    history.replaceState(null, '', `${location.pathname}${settingQuery(controls, defaults)}`);
  }
  requestCurves();
}

const panel = new ControlsPanel($('controls'), {
  displayText: (value) => displayText(api, value),
  onChange: setControls,
});

$('reset').addEventListener('click', () => {
  panel.set(defaults);
  setControls([...defaults], true);
});
$('solo-bands').addEventListener('change', requestCurves);
$('show-previous').addEventListener('change', requestCurves);

// ---- Meter

let meterLevel = 0;
function showPeak(peak) {
  meterLevel = Math.max(peak, meterLevel * 0.7);
  const db = 20 * Math.log10(meterLevel);
  $('meter-text').value = Number.isFinite(db) ? `${db.toFixed(1)} dBFS` : '-inf dBFS';
  $('meter-bar').style.width = `${Math.max(0, Math.min(100, ((db + 60) / 60) * 100))}%`;
}

// ---- Sound

async function decodeWithBrowser(buffer) {
  const context = new OfflineAudioContext(1, 1, kDefaultCurveRate);
  const audio = await context.decodeAudioData(buffer);
  return {
    sampleRate: audio.sampleRate,
    channels: Array.from({ length: audio.numberOfChannels }, (_, c) => audio.getChannelData(c)),
  };
}

// A WAV's samples, read in a worker: the values the tool reads, or a WavError.
function readWav(buffer) {
  return new Promise((resolve, reject) => {
    const worker = new Worker(new URL('./decode-worker.js', import.meta.url), { type: 'module' });
    worker.onmessage = ({ data }) => {
      worker.terminate();
      if (data.type === 'sound') resolve(data);
      else reject(data.wavError ? new WavError(data.message) : new Error(data.message));
    };
    worker.postMessage({ buffer });
  });
}

// A WAV is read here for exactness; anything else the browser decodes (at its own rate).
async function openSound(name, buffer) {
  let sound;
  let wav = null;
  try {
    sound = await readWav(buffer.slice(0));
    wav = buffer;
  } catch (error) {
    if (!(error instanceof WavError)) throw error;
    try {
      sound = await decodeWithBrowser(buffer.slice(0));
    } catch {
      showMessage(`Cannot open '${name}': ${error.message}, and the browser cannot decode it either.`, true);
      return;
    }
  }
  if (sound.channels.length > 2) {
    showMessage(`Cannot open '${name}': it has ${sound.channels.length} channels; Sorvel plays one or two here.`, true);
    return;
  }
  if (sound.channels[0].length === 0) {
    showMessage(`Cannot open '${name}': it holds no samples.`, true);
    return;
  }
  try {
    await useSound({ name, wav, ...sound });
  } catch (error) {
    // The browser's own limits, such as a sample rate its audio cannot run at.
    showMessage(`Cannot play '${name}': ${error.message}`, true);
    return;
  }
  const seconds = (sound.channels[0].length / sound.sampleRate).toFixed(1);
  const how = wav ? sound.description : `decoded by the browser at ${sound.sampleRate} Hz (save as WAV for a render equal to the tool's)`;
  showMessage(`Opened '${name}': ${sound.channels.length} channel(s), ${sound.sampleRate} Hz, ${seconds} s, ${how}.`);
}

async function useSound(source) {
  const rateChanged = curveRate() !== source.sampleRate;
  state.source = source;
  $('source-name').textContent = source.name;
  await player.load(source.channels, source.sampleRate);
  for (const id of ['play', 'stop', 'bypass', 'save-wav']) $(id).disabled = false;
  if (rateChanged) requestCurves();
}

$('open-file').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  event.target.value = '';
  if (file) await openSound(file.name, await file.arrayBuffer());
});
$('demo').addEventListener('click', async () => {
  await useSound({ name: 'demo sound', wav: null, ...demoSound() });
  showMessage('Demo sound: 4 s at 44100 Hz, stereo.');
});
$('play').addEventListener('click', () => player.play($('loop').checked));
$('stop').addEventListener('click', () => player.stop());
$('loop').addEventListener('change', () => player.setLoop($('loop').checked));
$('bypass').addEventListener('click', () => {
  const dry = $('bypass').getAttribute('aria-pressed') !== 'true';
  $('bypass').setAttribute('aria-pressed', String(dry));
  $('bypass').textContent = dry ? 'A/B: dry input' : 'A/B: Sorvel';
  player.setDry(dry);
});

// ---- Files

function download(name, data, type) {
  const url = URL.createObjectURL(new Blob([data], { type }));
  const link = Object.assign(document.createElement('a'), { href: url, download: name });
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

function renderForm() {
  const chosen = $('form').value;
  if (chosen !== 'auto') return chosen;
  return state.source.channels.length === 2 ? 'stereo32' : 'mono';
}

// The seed field as `--srand`: empty means none (glibc's unseeded sequence).
function renderSeed() {
  const text = $('seed').value.trim();
  if (text === '') return null;
  const seed = Number(text);
  if (!Number.isInteger(seed) || seed < 0 || seed > 4294967295) throw new Error('the noise seed is a whole number from 0 to 4294967295');
  return seed;
}

$('save-wav').addEventListener('click', () => {
  const source = state.source;
  let form;
  let seed;
  try {
    form = renderForm();
    seed = renderSeed();
    if (form !== 'mono' && source.channels.length !== 2) throw new Error(`the stereo forms need a 2-channel input, this one has ${source.channels.length}`);
    if (form === 'stereo64' && !source.wav) throw new Error('stereo64 reads a WAV file; open one');
  } catch (error) {
    showMessage(`Cannot render: ${error.message}.`, true);
    return;
  }
  const worker = new Worker(new URL('./render-worker.js', import.meta.url), { type: 'module' });
  const progress = $('render-progress');
  progress.hidden = false;
  progress.value = 0;
  $('save-wav').disabled = true;
  const finish = () => {
    worker.terminate();
    progress.hidden = true;
    $('save-wav').disabled = false;
  };
  worker.onmessage = ({ data }) => {
    if (data.type === 'progress') progress.value = data.done / data.frames;
    else if (data.type === 'error') {
      showMessage(`Cannot render: ${data.message}.`, true);
      finish();
    } else {
      const base = source.name.replace(/\.[^.]*$/, '');
      download(`${base}-sorvel.wav`, data.wav, 'audio/wav');
      showMessage(`Saved '${base}-sorvel.wav' (${form}${seed === null ? '' : `, seed ${seed}`}).`);
      finish();
    }
  };
  const job = { module, form, seed, controls: state.controls, blockSize: kRenderBlock };
  if (source.wav) worker.postMessage({ ...job, wav: source.wav });
  else worker.postMessage({ ...job, channels: source.channels, sampleRate: source.sampleRate });
});

function presetName() {
  return $('preset-name').value;
}

$('export-json').addEventListener('click', () => {
  download(`${presetName() || 'sorvel'}.json`, presetJson({ name: presetName(), controls: state.controls }), 'application/json');
});
$('export-fxp').addEventListener('click', () => {
  try {
    download(`${presetName() || 'sorvel'}.fxp`, presetFxp({ name: presetName(), controls: state.controls }, identity), 'application/octet-stream');
  } catch (error) {
    if (!(error instanceof PresetError)) throw error;
    showMessage(`Cannot export: ${error.message}.`, true);
  }
});
$('import-preset').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  event.target.value = '';
  if (!file) return;
  let preset;
  try {
    preset = parsePreset(await file.arrayBuffer(), defaults, identity);
  } catch (error) {
    if (!(error instanceof PresetError)) throw error;
    showMessage(`Bad preset '${file.name}': ${error.message}. Nothing was changed.`, true);
    return;
  }
  $('preset-name').value = preset.name;
  panel.set(preset.controls);
  setControls(preset.controls, true);
  showMessage(`Loaded preset '${file.name}'.`);
});

// ---- Start

const fromAddress = settingFromQuery(location.search, defaults);
if (fromAddress.message) showMessage(fromAddress.message, true);
state.controls = fromAddress.controls;
state.committed = [...fromAddress.controls];
panel.set(state.controls);
player.setControls(state.controls);
requestCurves();

// For the browser tests and the curious: the compiled module and the page's state.
globalThis.sorvelPage = { module, api, state, openSound };
document.body.dataset.ready = 'true';
