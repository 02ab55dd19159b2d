// Playback through the AudioWorklet: one AudioContext at the source's own
// rate (so nothing is resampled before the engine), one node that plays the
// source through Sorvel.

export class Player {
  // `module` is the compiled engine (WebAssembly.Module), handed to the worklet.
  constructor(module, { onPeak, onEnded } = {}) {
    this.module = module;
    this.onPeak = onPeak ?? (() => {});
    this.onEnded = onEnded ?? (() => {});
    this.context = null;
    this.node = null;
    this.controls = null;
    this.dry = false;
  }

  // `channels`: one or two Float32Array; a copy goes to the audio thread.
  async load(channels, sampleRate) {
    if (!this.context || this.context.sampleRate !== sampleRate) {
      await this.close();
      this.context = new AudioContext({ sampleRate, latencyHint: 'playback' });
      await this.context.audioWorklet.addModule(new URL('./processor.js', import.meta.url));
    }
    this.node?.disconnect();
    this.node = createSorvelNode(this.context, this.module, { source: channels, controls: this.controls });
    this.node.port.onmessage = ({ data }) => {
      if (data.type === 'peak') this.onPeak(data.peak);
      else if (data.type === 'ended') this.onEnded();
    };
    this.node.connect(this.context.destination);
    this.setDry(this.dry);
  }

  async play(loop) {
    if (!this.node) return;
    await this.context.resume();
    this.node.port.postMessage({ type: 'play', loop });
  }

  stop() {
    this.node?.port.postMessage({ type: 'stop' });
  }

  setLoop(loop) {
    this.node?.port.postMessage({ type: 'loop', loop });
  }

  setDry(dry) {
    this.dry = dry;
    this.node?.port.postMessage({ type: 'dry', dry });
  }

  setControls(controls) {
    this.controls = [...controls];
    this.node?.port.postMessage({ type: 'controls', controls: this.controls });
  }

  async close() {
    this.node?.disconnect();
    this.node = null;
    if (this.context) await this.context.close();
    this.context = null;
  }
}

// The worklet node on any context (an OfflineAudioContext too); the context
// must have loaded processor.js. `source` (one or two Float32Array, copied),
// `controls` and `playing` are what it starts with; `captureFrames` > 0 asks
// for a copy of the first output frames played, in a 'capture' message.
export function createSorvelNode(context, module, { source, controls, playing = false, captureFrames = 0 } = {}) {
  return new AudioWorkletNode(context, 'sorvel', {
    numberOfInputs: 0,
    numberOfOutputs: 1,
    outputChannelCount: [2],
    processorOptions: { module, source, controls, playing, captureFrames },
  });
}
