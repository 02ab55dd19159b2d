// Reads a WAV off the main thread, so that a long file does not stop the page.
import { parseWav } from './wav.js';

onmessage = ({ data }) => {
  try {
    const sound = parseWav(data.buffer, 'single');
    postMessage({ type: 'sound', ...sound }, sound.channels.map((c) => c.buffer));
  } catch (error) {
    postMessage({ type: 'error', message: error.message, wavError: error.name === 'WavError' });
  }
};
