// The eight sliders. Each keeps the exact control value (a preset or the
// address may hold one between the slider's steps) and shows the text hosts
// show for it; arrow keys move by 0.01, Page Up/Down by 0.1.
import { kControlNames } from './engine.js';

const kDescriptions = [
  'gain of the high band',
  'gain of the high-mid band',
  'gain of the low-mid band',
  'gain of the bass band',
  'high crossover setting',
  'high-mid crossover setting',
  'low-mid crossover setting',
  'bass crossover setting',
];

export class ControlsPanel {
  // `displayText(value)` gives the host's text; `onChange(controls, committed)`
  // is called as a slider moves (committed when it is let go).
  constructor(container, { displayText, onChange }) {
    this.displayText = displayText;
    this.onChange = onChange;
    this.values = [];
    this.sliders = kControlNames.map((name, i) => {
      const row = document.createElement('div');
      row.className = 'control';
      const id = `control-${name}`;
      row.innerHTML = `<label for="${id}">${name}</label>
        <input type="range" id="${id}" min="0" max="1" step="0.001" aria-describedby="${id}-about">
        <output for="${id}" id="${id}-text"></output>
        <span class="about" id="${id}-about">${kDescriptions[i]}</span>`;
      container.append(row);
      const slider = row.querySelector('input');
      slider.addEventListener('keydown', (event) => this.stepByKey(event, i));
      slider.addEventListener('input', () => this.take(i, Math.fround(Number(slider.value)), false));
      slider.addEventListener('change', () => this.take(i, Math.fround(Number(slider.value)), true));
      return { slider, text: row.querySelector('output') };
    });
  }

  // Keyboard steps of 0.01 (0.1 with Page keys) from the exact value, not the slider's snapped one.
  stepByKey(event, i) {
    const steps = { ArrowUp: 0.01, ArrowRight: 0.01, ArrowDown: -0.01, ArrowLeft: -0.01, PageUp: 0.1, PageDown: -0.1 };
    const ends = { Home: 0, End: 1 };
    let next;
    if (event.key in steps) next = Math.round((this.values[i] + steps[event.key]) * 1000) / 1000;
    else if (event.key in ends) next = ends[event.key];
    else return;
    event.preventDefault();
    this.take(i, Math.fround(Math.min(1, Math.max(0, next))), true);
  }

  take(i, value, committed) {
    this.values[i] = value;
    this.show(i);
    this.onChange([...this.values], committed);
  }

  show(i) {
    const value = this.values[i];
    this.sliders[i].slider.value = String(Math.min(1, Math.max(0, value)));
    const text = this.displayText(value);
    this.sliders[i].text.value = text;
    this.sliders[i].slider.setAttribute('aria-valuetext', text);
  }

  // Sets every slider without reporting a change.
  set(values) {
    this.values = [...values];
    this.values.forEach((_, i) => this.show(i));
  }
}
