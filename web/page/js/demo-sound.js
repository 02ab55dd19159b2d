// The built-in demo: four seconds of bass, chords, hats and a kick at
// 44.1 kHz stereo, made here so the page needs no sound file of its own.
const kRate = 44100;
const kSeconds = 4;

export function demoSound() {
  const frames = kRate * kSeconds;
  const left = new Float32Array(frames);
  const right = new Float32Array(frames);
  let noise = 22222;
  const beat = kRate / 4; // 120 beats per minute, in eighths
  const chord = [220, 277.18, 329.63, 440];
  for (let i = 0; i < frames; ++i) {
    const t = i / kRate;
    const inBeat = (i % (2 * beat)) / kRate;
    const inEighth = (i % beat) / kRate;
    noise = (Math.imul(noise, 1103515245) + 12345) >>> 0;
    const white = noise / 2147483648 - 1;
    const kick = Math.sin(2 * Math.PI * (50 + 90 * Math.exp(-inBeat * 30)) * inBeat) * Math.exp(-inBeat * 8);
    const bass = 0.3 * Math.sin(2 * Math.PI * 55 * t) * (0.6 + 0.4 * Math.sin(2 * Math.PI * 0.5 * t));
    const hat = 0.08 * white * Math.exp(-inEighth * 60);
    let pad = 0;
    for (const f of chord) pad += 0.05 * Math.sin(2 * Math.PI * f * t);
    left[i] = 0.5 * kick + bass + hat + pad;
    right[i] = 0.5 * kick + bass + 0.7 * hat + pad * 0.9;
  }
  return { sampleRate: kRate, channels: [left, right] };
}
