// The whole file through a fresh engine, as `sorvel render` does, off the main
// thread: progress as it goes, a floating-point WAV at the end.
import { instantiateEngine, renderChannels } from './engine.js';
import { encodeWav, parseWav } from './wav.js';

const kProgressEvery = 1 << 16; // frames

onmessage = ({ data }) => {
  try {
    const api = instantiateEngine(data.module);
    const precision = data.form === 'stereo64' ? 'double' : 'single';
    // A WAV is read here, in the form's precision; audio the browser decoded comes as channels.
    const source = data.wav ? parseWav(data.wav, precision) : { channels: data.channels, sampleRate: data.sampleRate };
    const frames = source.channels[0].length;
    let reported = 0;
    const output = renderChannels(api, {
      channels: source.channels,
      sampleRate: source.sampleRate,
      form: data.form,
      seed: data.seed,
      controls: data.controls,
      blockSize: data.blockSize,
      onBlock(done) {
        if (done - reported >= kProgressEvery || done === frames) {
          reported = done;
          postMessage({ type: 'progress', done, frames });
        }
      },
    });
    const wav = encodeWav(output, source.sampleRate);
    postMessage({ type: 'done', wav }, [wav]);
  } catch (error) {
    postMessage({ type: 'error', message: error.message });
  }
};
