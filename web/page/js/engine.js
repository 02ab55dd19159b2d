// The WebAssembly engine module (web/module/sorvel_module.h) for JavaScript:
// the same file serves the page, its workers, the AudioWorklet and Node, so
// it uses nothing but WebAssembly and typed arrays.

export const kForms = Object.freeze({ stereo32: 0, stereo64: 1, mono: 2 });
export const kControlNames = Object.freeze([
  'High', 'HMid', 'LMid', 'Bass', 'HighF', 'HMidF', 'LMidF', 'BassF',
]);
export const kControlCount = kControlNames.length;

// A reactor module: it exits only on a fault, and memory growth needs no notice
// because every view below is made afresh from memory.buffer.
function moduleImports() {
  return {
    env: { emscripten_notify_memory_growth() {} },
    wasi_snapshot_preview1: {
      proc_exit(code) {
        throw new Error(`sorvel module exited (${code})`);
      },
    },
  };
}

// Synchronous, so that an AudioWorklet can instantiate the compiled module it is handed.
export function instantiateEngine(module) {
  const instance = new WebAssembly.Instance(module, moduleImports());
  instance.exports._initialize();
  return instance.exports;
}

export function formIndex(name) {
  if (!(name in kForms)) throw new Error(`unknown engine form '${name}' (stereo32, stereo64, mono)`);
  return kForms[name];
}

// Scratch memory in the module, grown on demand and reused between calls.
class Scratch {
  constructor(api) {
    this.api = api;
    this.pointer = 0;
    this.bytes = 0;
  }
  reserve(bytes) {
    if (bytes > this.bytes) {
      this.release();
      this.pointer = this.api.sorvel_alloc(bytes);
      if (!this.pointer) throw new Error('the engine module is out of memory');
      this.bytes = bytes;
    }
    return this.pointer;
  }
  release() {
    if (this.pointer) this.api.sorvel_free(this.pointer);
    this.pointer = 0;
    this.bytes = 0;
  }
}

export class Engine {
  constructor(api, { sampleRate, form = 'stereo32', channels = 2 }) {
    this.api = api;
    this.form = form;
    this.channels = channels;
    this.handle = api.sorvel_create(sampleRate, formIndex(form), channels);
    if (!this.handle) throw new Error(`the engine takes no ${channels}-channel ${form} at ${sampleRate} Hz`);
    this.sampleBytes = form === 'stereo64' ? 8 : 4;
    this.scratch = new Scratch(api);
  }

  // As `sorvel render --srand SEED`: seeds the noise and starts afresh.
  seed(value) {
    this.api.sorvel_seed(this.handle, value >>> 0);
  }

  reset() {
    this.api.sorvel_reset(this.handle);
  }

  // False, changing nothing, for a value that is not finite.
  setControl(index, value) {
    return this.api.sorvel_set_control(this.handle, index, value) === 1;
  }

  control(index) {
    return this.api.sorvel_get_control(this.handle, index);
  }

  // One block: `inputs` and `outputs` hold one typed array per channel
  // (Float64Array for stereo64, Float32Array otherwise) of at least `frames`
  // samples. Views into the module are kept while the block size and the
  // module's memory stay the same, so that an AudioWorklet's blocks make no garbage.
  process(inputs, outputs, frames = inputs[0].length) {
    if (frames <= 0) return;
    const views = this.blockViews(frames);
    for (let c = 0; c < this.channels; ++c)
      views[c].set(inputs[c].length === frames ? inputs[c] : inputs[c].subarray(0, frames));
    if (this.sampleBytes === 8) this.api.sorvel_process_f64(this.handle, this.scratch.pointer, this.scratch.pointer, frames);
    else this.api.sorvel_process_f32(this.handle, this.scratch.pointer, this.scratch.pointer, frames);
    for (let c = 0; c < this.channels; ++c)
      if (outputs[c].length === frames) outputs[c].set(views[c]);
      else outputs[c].subarray(0, frames).set(views[c]);
  }

  // The pointer table, then each channel's samples, in the scratch memory.
  blockViews(frames) {
    const memory = this.api.memory.buffer;
    if (this.views && this.viewFrames === frames && this.viewMemory === memory) return this.views;
    const channelBytes = frames * this.sampleBytes;
    const base = this.scratch.reserve(8 * this.channels + channelBytes * this.channels);
    const buffer = this.api.memory.buffer; // reserving may have grown it
    const pointers = new Uint32Array(buffer, base, this.channels);
    const Samples = this.sampleBytes === 8 ? Float64Array : Float32Array;
    this.views = [];
    for (let c = 0; c < this.channels; ++c) {
      pointers[c] = base + 8 * this.channels + c * channelBytes;
      this.views.push(new Samples(buffer, pointers[c], frames));
    }
    this.viewFrames = frames;
    this.viewMemory = buffer;
    return this.views;
  }

  destroy() {
    this.scratch.release();
    this.api.sorvel_destroy(this.handle);
    this.handle = 0;
  }
}

export function defaultControls(api) {
  return Array.from({ length: kControlCount }, (_, i) => api.sorvel_default_control(i));
}

// The text hosts show for a control value ("0.500000").
export function displayText(api, value) {
  const text = api.sorvel_alloc(16);
  api.sorvel_display_text(value, text);
  const bytes = new Uint8Array(api.memory.buffer, text, 9);
  let shown = '';
  for (let i = 0; i < 9 && bytes[i] !== 0; ++i) shown += String.fromCharCode(bytes[i]);
  api.sorvel_free(text);
  return shown;
}

export function testFrequencies(api, sampleRate, count) {
  const list = api.sorvel_alloc(8 * count);
  const kept = api.sorvel_test_frequencies(sampleRate, count, list);
  const frequencies = Array.from(new Float64Array(api.memory.buffer, list, kept));
  api.sorvel_free(list);
  return frequencies;
}

// One point as `sorvel response` measures it, or null for a control that is not finite.
export function responsePoint(api, controls, sampleRate, form, frequency) {
  const memory = api.sorvel_alloc(4 * kControlCount + 24 + 8);
  const resultAt = memory + 4 * kControlCount + 8 - ((memory + 4 * kControlCount) % 8);
  new Float32Array(api.memory.buffer, memory, kControlCount).set(controls);
  const ok = api.sorvel_response_point(memory, sampleRate, formIndex(form), frequency, resultAt);
  const [levelDb, phaseDegrees, imagesDb] = new Float64Array(api.memory.buffer, resultAt, 3);
  api.sorvel_free(memory);
  return ok ? { frequency, levelDb, phaseDegrees, imagesDb } : null;
}

// The settings with every band but `band` (0 High .. 3 Bass) silenced, as
// `sorvel response --bands` solos one.
export function soloBand(api, controls, band) {
  const silent = api.sorvel_silencing_gain();
  return controls.map((value, i) => (i < 4 && i !== band ? silent : value));
}

// A whole file through a fresh engine as `sorvel render` runs it: `channels`
// are planar typed arrays; returns new ones. `onBlock(framesDone)` is called
// after each block.
export function renderChannels(api, { channels, sampleRate, form, seed, controls, blockSize = 512, onBlock }) {
  const engine = new Engine(api, { sampleRate, form, channels: channels.length });
  try {
    if (seed !== undefined && seed !== null) engine.seed(seed);
    controls.forEach((value, i) => {
      if (!engine.setControl(i, value)) throw new Error(`${kControlNames[i]} is not a finite value`);
    });
    const frames = channels[0].length;
    const outputs = channels.map((c) => new c.constructor(frames));
    for (let start = 0; start < frames; start += blockSize) {
      const end = Math.min(start + blockSize, frames);
      engine.process(channels.map((c) => c.subarray(start, end)), outputs.map((c) => c.subarray(start, end)), end - start);
      if (onBlock) onBlock(end);
    }
    return outputs;
  } finally {
    engine.destroy();
  }
}

// The VST 2.4 plug-in's ID and version, for program files.
export function programIdentity(api) {
  return { uniqueId: api.sorvel_vst_unique_id() >>> 0, vendorVersion: api.sorvel_vst_vendor_version() };
}
