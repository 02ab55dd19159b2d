// WAV files read and written here rather than by the browser's decoder, which
// resamples: samples become exactly the values the command-line tool's
// library reads (integers over a power of two, rounded to single precision
// when the form is), so a render matches the tool's bit for bit.

export class WavError extends Error {
  get name() {
    return 'WavError';
  }
}

const kPcm = 1;
const kFloat = 3;
const kExtensible = 0xfffe;

function fourCC(view, at) {
  return String.fromCharCode(view.getUint8(at), view.getUint8(at + 1), view.getUint8(at + 2), view.getUint8(at + 3));
}

function readFormat(view, at, size) {
  if (size < 16) throw new WavError(`its format chunk is ${size} bytes long; a WAV's has at least 16`);
  let code = view.getUint16(at, true);
  const channels = view.getUint16(at + 2, true);
  const sampleRate = view.getUint32(at + 4, true);
  const blockAlign = view.getUint16(at + 12, true);
  const bits = view.getUint16(at + 14, true);
  if (code === kExtensible) {
    if (size < 40) throw new WavError('its extensible format chunk is cut short');
    code = view.getUint16(at + 24, true); // the sub-format GUID starts with the plain code
  }
  return { code, channels, sampleRate, blockAlign, bits };
}

// Sample readers giving the value the tool reads: `round` is Math.fround for
// single precision, the identity for double.
function sampleReader(format, round) {
  const { code, bits } = format;
  if (code === kFloat && bits === 32) return (view, at) => view.getFloat32(at, true);
  if (code === kFloat && bits === 64) return (view, at) => round(view.getFloat64(at, true));
  if (code !== kPcm) return null;
  if (bits === 8) return (view, at) => (view.getUint8(at) - 128) / 128;
  if (bits === 16) return (view, at) => view.getInt16(at, true) / 32768;
  if (bits === 24)
    return (view, at) => ((view.getInt8(at + 2) << 16) | (view.getUint8(at + 1) << 8) | view.getUint8(at)) / 8388608;
  if (bits === 32) return (view, at) => round(view.getInt32(at, true)) / 2147483648;
  return null;
}

function describe(format) {
  const kind = format.code === kFloat ? 'floating-point' : format.code === kPcm ? 'integer' : `format ${format.code}`;
  return `${format.bits}-bit ${kind}`;
}

// Planar channels as Float32Array (precision 'single') or Float64Array.
// Throws WavError saying what is wrong with the file.
export function parseWav(buffer, precision = 'single') {
  const view = new DataView(buffer);
  if (view.byteLength < 12 || fourCC(view, 0) !== 'RIFF' || fourCC(view, 8) !== 'WAVE')
    throw new WavError('it is not a WAV file (no RIFF/WAVE header)');
  let format = null;
  let data = null;
  for (let at = 12; at + 8 <= view.byteLength; ) {
    const id = fourCC(view, at);
    const size = view.getUint32(at + 4, true);
    const body = at + 8;
    if (id === 'fmt ') {
      if (body + size > view.byteLength) throw new WavError('the file ends inside its format chunk');
      format = readFormat(view, body, size);
    } else if (id === 'data') {
      // Writers that stream leave the size open; take what the file holds.
      data = { at: body, size: Math.min(size, view.byteLength - body) };
    }
    at = body + size + (size & 1);
  }
  if (!format) throw new WavError('it has no format chunk');
  if (!data) throw new WavError('it has no data chunk');
  const round = precision === 'single' ? Math.fround : (x) => x;
  const read = sampleReader(format, round);
  if (!read) throw new WavError(`its samples are ${describe(format)}, which cannot be read here`);
  if (format.channels < 1) throw new WavError('it has no channels');
  if (format.sampleRate < 1) throw new WavError('its sample rate is zero');
  const bytesPerSample = format.bits / 8;
  if (format.blockAlign !== bytesPerSample * format.channels)
    throw new WavError(`its frames are ${format.blockAlign} bytes, not ${bytesPerSample * format.channels}`);
  const frames = Math.floor(data.size / format.blockAlign);
  const Samples = precision === 'single' ? Float32Array : Float64Array;
  const channels = Array.from({ length: format.channels }, () => new Samples(frames));
  for (let i = 0, at = data.at; i < frames; ++i)
    for (let c = 0; c < format.channels; ++c, at += bytesPerSample) channels[c][i] = read(view, at);
  return { sampleRate: format.sampleRate, channels, description: describe(format) };
}

// A RIFF/WAVE header and room for `frames` of `channels` samples of
// `bytesPerSample`; the caller writes the samples from byte 44 on.
function wavWithHeader(code, channels, sampleRate, bytesPerSample, frames) {
  const blockAlign = bytesPerSample * channels;
  const dataBytes = frames * blockAlign;
  const view = new DataView(new ArrayBuffer(44 + dataBytes));
  const text = (at, four) => [...four].forEach((ch, i) => view.setUint8(at + i, ch.charCodeAt(0)));
  text(0, 'RIFF');
  view.setUint32(4, 36 + dataBytes, true);
  text(8, 'WAVE');
  text(12, 'fmt ');
  view.setUint32(16, 16, true);
  view.setUint16(20, code, true);
  view.setUint16(22, channels, true);
  view.setUint32(24, sampleRate, true);
  view.setUint32(28, sampleRate * blockAlign, true);
  view.setUint16(32, blockAlign, true);
  view.setUint16(34, 8 * bytesPerSample, true);
  text(36, 'data');
  view.setUint32(40, dataBytes, true);
  return view;
}

// A floating-point WAV of the planar channels: 32-bit for Float32Array,
// 64-bit for Float64Array, as the tool writes its renders.
export function encodeWav(channels, sampleRate) {
  const bytesPerSample = channels[0] instanceof Float64Array ? 8 : 4;
  const frames = channels[0].length;
  const view = wavWithHeader(kFloat, channels.length, sampleRate, bytesPerSample, frames);
  for (let i = 0, at = 44; i < frames; ++i)
    for (const channel of channels) {
      if (bytesPerSample === 8) view.setFloat64(at, channel[i], true);
      else view.setFloat32(at, channel[i], true);
      at += bytesPerSample;
    }
  return view.buffer;
}

// Integer PCM of 16, 24 or 32 bits, each sample rounded from -1..1 and clipped.
export function encodePcmWav(channels, sampleRate, bits) {
  const bytesPerSample = bits / 8;
  const frames = channels[0].length;
  const view = wavWithHeader(kPcm, channels.length, sampleRate, bytesPerSample, frames);
  const top = 2 ** (bits - 1) - 1;
  for (let i = 0, at = 44; i < frames; ++i)
    for (const channel of channels) {
      const value = Math.max(-top - 1, Math.min(top, Math.round(channel[i] * top)));
      if (bits === 16) view.setInt16(at, value, true);
      else if (bits === 32) view.setInt32(at, value, true);
      else {
        view.setUint8(at, value & 0xff);
        view.setUint8(at + 1, (value >> 8) & 0xff);
        view.setInt8(at + 2, value >> 16);
      }
      at += bytesPerSample;
    }
  return view.buffer;
}
