// The AudioWorklet side of playback: the source plays from here, through the
// engine, one render quantum per block. The worklet scope has no fetch,
// atob or TextDecoder: the compiled module arrives in processorOptions and
// the source through the port.
import { Engine, instantiateEngine } from './engine.js';

const kPeakEveryBlocks = 16; // about 40 ms at 48 kHz
const kRenderQuantum = 128;

class SorvelProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const { module, source, controls, playing = false, captureFrames = 0 } = options.processorOptions;
    this.api = instantiateEngine(module);
    this.engine = null;
    this.source = null;
    this.position = 0;
    this.playing = false;
    this.loop = false;
    this.dry = false;
    this.seed = 1;
    this.controls = null;
    this.peak = 0;
    this.blocks = 0;
    // A copy of the first output blocks, for checking the path against the engine.
    this.capture = captureFrames > 0 ? [new Float32Array(captureFrames), new Float32Array(captureFrames)] : null;
    this.captured = 0;
    this.port.onmessage = (event) => this.receive(event.data);
    // What the node starts with comes in the options: messages may reach an
    // offline context only after it has rendered.
    if (controls) this.receive({ type: 'controls', controls });
    if (source) this.receive({ type: 'source', channels: source });
    if (playing) this.receive({ type: 'play', loop: false });
  }

  // Messages arrive between blocks; the allocations they need happen here,
  // never in process().
  receive(message) {
    if (message.type === 'source') {
      this.engine?.destroy();
      const channels = message.channels;
      this.source = channels;
      this.engine = new Engine(this.api, { sampleRate, form: channels.length === 2 ? 'stereo32' : 'mono', channels: channels.length });
      this.inputs = channels.map(() => new Float32Array(kRenderQuantum));
      this.outputs = channels.map(() => new Float32Array(kRenderQuantum));
      this.applyControls();
      this.position = 0;
      this.playing = false;
    } else if (message.type === 'controls') {
      this.controls = message.controls;
      this.applyControls();
    } else if (message.type === 'play') {
      // From the start, the engine starts afresh, as a render of the file does.
      if (this.position === 0) this.engine?.seed(this.seed);
      this.loop = message.loop;
      this.playing = this.source !== null;
    } else if (message.type === 'stop') {
      this.playing = false;
      this.position = 0;
    } else if (message.type === 'loop') {
      this.loop = message.loop;
    } else if (message.type === 'dry') {
      this.dry = message.dry;
    }
  }

  applyControls() {
    if (this.engine && this.controls) this.controls.forEach((value, i) => this.engine.setControl(i, value));
  }

  // Fills this block's input from the source, looping or ending as asked;
  // returns how many frames are real input.
  fillInput(frames) {
    const length = this.source[0].length;
    let filled = 0;
    while (filled < frames && this.playing) {
      if (this.position >= length) {
        if (!this.loop) {
          this.playing = false;
          this.position = 0;
          this.port.postMessage({ type: 'ended' });
          break;
        }
        this.position = 0;
      }
      const take = Math.min(frames - filled, length - this.position);
      for (let c = 0; c < this.source.length; ++c)
        this.inputs[c].set(this.source[c].subarray(this.position, this.position + take), filled);
      filled += take;
      this.position += take;
    }
    for (let c = 0; c < this.source.length; ++c) this.inputs[c].fill(0, filled);
    return filled;
  }

  process(_inputs, outputs) {
    const out = outputs[0];
    const frames = out[0].length;
    if (!this.playing || !this.engine || frames !== kRenderQuantum) {
      this.reportPeak(0);
      return true;
    }
    this.fillInput(frames);
    // The engine runs while the dry input is heard, so switching back is seamless.
    this.engine.process(this.inputs, this.outputs, frames);
    const heard = this.dry ? this.inputs : this.outputs;
    let peak = 0;
    for (let c = 0; c < out.length; ++c) {
      const from = heard[Math.min(c, heard.length - 1)];
      out[c].set(from);
      for (let i = 0; i < frames; ++i) peak = Math.max(peak, Math.abs(from[i]));
    }
    this.recordCapture(out, frames);
    this.reportPeak(peak);
    return true;
  }

  recordCapture(out, frames) {
    if (!this.capture || this.captured >= this.capture[0].length) return;
    if (this.captured === 0) this.captureStart = currentFrame;
    const take = Math.min(frames, this.capture[0].length - this.captured);
    for (let c = 0; c < 2; ++c) this.capture[c].set(out[Math.min(c, out.length - 1)].subarray(0, take), this.captured);
    this.captured += take;
    if (this.captured === this.capture[0].length) this.port.postMessage({ type: 'capture', channels: this.capture, startFrame: this.captureStart });
  }

  reportPeak(peak) {
    this.peak = Math.max(this.peak, peak);
    if (++this.blocks % kPeakEveryBlocks !== 0) return;
    this.port.postMessage({ type: 'peak', peak: this.peak });
    this.peak = 0;
  }
}

registerProcessor('sorvel', SorvelProcessor);
