// The command-line tool's two preset formats: its JSON ({"sorvel_preset": 1,
// "name", "controls" by name}) and the VST 2.4 program file (.fxp) in chunk
// form. Reading refuses what the tool refuses, with the place and the reason.
import { kControlCount, kControlNames } from './engine.js';

export class PresetError extends Error {}

const kFormatVersion = 1;
const kProgramNameBytes = 28;
const kLongestProgramName = 24;
const kChunkOffset = 60;
const kChunkBytes = 4 * kControlCount;

// The shortest decimal that reads back as the same single-precision value,
// spelt as the tool's JSON library spells numbers ("1.0", "1e-08").
export function jsonNumber(value) {
  let text = String(value);
  for (let digits = 1; digits <= 9; ++digits) {
    const shortest = String(Number(value.toPrecision(digits)));
    if (Math.fround(Number(shortest)) === value) {
      text = shortest;
      break;
    }
  }
  if (/^-?\d+$/.test(text)) return `${text}.0`;
  return text.replace(/e([+-])(\d)$/, 'e$10$2');
}

export function presetJson({ name = '', controls }) {
  const lines = kControlNames.map((key, i) => `    ${JSON.stringify(key)}: ${jsonNumber(controls[i])}`);
  return `{\n  "sorvel_preset": ${kFormatVersion},\n  "name": ${JSON.stringify(name)},\n  "controls": {\n${lines.join(',\n')}\n  }\n}\n`;
}

export function parsePresetJson(text, defaults) {
  let document;
  try {
    document = JSON.parse(text);
  } catch (error) {
    throw new PresetError(`it is not JSON (${error.message})`);
  }
  if (document === null || typeof document !== 'object' || Array.isArray(document))
    throw new PresetError('top level: expected an object');
  if (!Number.isInteger(document.sorvel_preset) || document.sorvel_preset !== kFormatVersion)
    throw new PresetError(`"sorvel_preset": expected the format version ${kFormatVersion}`);
  for (const key of Object.keys(document))
    if (!['sorvel_preset', 'name', 'controls'].includes(key))
      throw new PresetError(`"${key}": not a preset field (sorvel_preset, name, controls)`);
  if ('name' in document && typeof document.name !== 'string') throw new PresetError('"name": expected a string');
  const controls = document.controls;
  if (controls === null || typeof controls !== 'object' || Array.isArray(controls))
    throw new PresetError('"controls": expected an object of control values by name');
  const values = [...defaults];
  for (const [key, value] of Object.entries(controls)) {
    const index = kControlNames.indexOf(key);
    const place = `"controls"."${key}"`;
    if (index < 0) throw new PresetError(`${place}: not a control (${kControlNames.join(', ')})`);
    if (typeof value !== 'number') throw new PresetError(`${place}: expected a number`);
    const control = Math.fround(value);
    if (!Number.isFinite(control)) throw new PresetError(`${place}: not a finite 32-bit value`);
    values[index] = control;
  }
  return { name: document.name ?? '', controls: values };
}

function nameBytes(name) {
  const bytes = new TextEncoder().encode(name);
  if (bytes.length > kLongestProgramName)
    throw new PresetError(`a program name has at most ${kLongestProgramName} characters: '${name}'`);
  return bytes;
}

// `identity` is the module's (programIdentity() in engine.js).
export function presetFxp({ name = '', controls }, identity) {
  const view = new DataView(new ArrayBuffer(kChunkOffset + kChunkBytes));
  const text = (at, four) => [...four].forEach((ch, i) => view.setUint8(at + i, ch.charCodeAt(0)));
  text(0, 'CcnK');
  view.setUint32(4, kChunkOffset + kChunkBytes - 8);
  text(8, 'FPCh');
  view.setUint32(12, 1);
  view.setUint32(16, identity.uniqueId);
  view.setUint32(20, identity.vendorVersion);
  view.setUint32(24, kControlCount);
  new Uint8Array(view.buffer, 28, kProgramNameBytes).set(nameBytes(name));
  view.setUint32(56, kChunkBytes);
  // The chunk is the plug-in's own: little-endian floats in parameter order.
  controls.forEach((value, i) => view.setFloat32(kChunkOffset + 4 * i, value, true));
  return view.buffer;
}

// What the plug-in's setChunk stores: finite values clamped to the range.
function clampLikeChunk(value) {
  return value < 0 ? 0 : value > 1 ? 1 : value;
}

export function isProgramFile(bytes) {
  return bytes.length >= 4 && String.fromCharCode(...bytes.subarray(0, 4)) === 'CcnK';
}

export function parsePresetFxp(buffer, defaults, identity) {
  const view = new DataView(buffer);
  const size = view.byteLength;
  const fourCC = (at) => String.fromCharCode(...new Uint8Array(buffer, at, 4));
  if (size < kChunkOffset) throw new PresetError(`byte ${size}: the file ends inside the program header (60 bytes)`);
  if (fourCC(0) !== 'CcnK') throw new PresetError("byte 0: not a VST program file (no 'CcnK')");
  const chunkForm = fourCC(8) === 'FPCh';
  if (!chunkForm && fourCC(8) !== 'FxCk')
    throw new PresetError("byte 8: not a single program ('FPCh' or 'FxCk'); banks are not read");
  if (view.getUint32(16) !== identity.uniqueId)
    throw new PresetError("byte 16: the program is for another plug-in (ID is not 'srvl')");
  const nameField = new Uint8Array(buffer, 28, kProgramNameBytes);
  const end = nameField.indexOf(0);
  const name = new TextDecoder().decode(nameField.subarray(0, end < 0 ? kProgramNameBytes : end));
  let offset;
  if (chunkForm) {
    const chunk = view.getUint32(56);
    if (chunk < kChunkBytes) throw new PresetError(`byte 56: a chunk of ${chunk} bytes; Sorvel's has ${kChunkBytes}`);
    if (size - kChunkOffset < chunk) throw new PresetError(`byte ${size}: the file ends inside the chunk`);
    offset = kChunkOffset;
  } else {
    if (view.getUint32(24) !== kControlCount) throw new PresetError(`byte 24: expected ${kControlCount} parameters`);
    if (size < 56 + kChunkBytes) throw new PresetError(`byte ${size}: the file ends inside the parameters`);
    offset = 56;
  }
  const controls = [...defaults];
  for (let i = 0; i < kControlCount; ++i) {
    const value = view.getFloat32(offset + 4 * i, chunkForm);
    if (!Number.isFinite(value)) throw new PresetError(`byte ${offset + 4 * i}: ${kControlNames[i]} is not a finite value`);
    controls[i] = clampLikeChunk(value);
  }
  return { name, controls };
}

// Either format, told apart by the first bytes as the tool tells them apart.
export function parsePreset(buffer, defaults, identity) {
  const bytes = new Uint8Array(buffer);
  if (isProgramFile(bytes)) return parsePresetFxp(buffer, defaults, identity);
  return parsePresetJson(new TextDecoder().decode(bytes), defaults);
}
