// The setting in the page's address (?High=0.7&BassF=0.25), so that a link
// reproduces it. Values are written as the shortest decimal that reads back
// as the same single-precision value; only controls away from their default
// are written.
import { kControlNames } from './engine.js';
import { jsonNumber } from './presets.js';

export function settingQuery(controls, defaults) {
  const parts = [];
  controls.forEach((value, i) => {
    if (value !== defaults[i]) parts.push(`${kControlNames[i]}=${jsonNumber(value)}`);
  });
  return parts.length ? `?${parts.join('&')}` : '';
}

// The controls the address sets over `defaults`, and a message for what it
// could not use (null when all was used).
export function settingFromQuery(search, defaults) {
  const controls = [...defaults];
  const refused = [];
  for (const [name, text] of new URLSearchParams(search)) {
    const index = kControlNames.indexOf(name);
    const value = Math.fround(Number(text));
    if (index < 0) refused.push(`'${name}' is not a control`);
    else if (text.trim() === '' || !Number.isFinite(value)) refused.push(`${name}=${text} is not a finite value`);
    else controls[index] = value;
  }
  return { controls, message: refused.length ? `The address's setting was not fully used: ${refused.join('; ')}.` : null };
}
