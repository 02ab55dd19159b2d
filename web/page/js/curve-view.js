// Draws response curves on a canvas: log frequency from 10 Hz to Nyquist,
// level in dB, grid, labels and a legend.

const kLowest = 10;
const kFrequencyMarks = [10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000];
const kStyles = {
  all: { color: '#f2b33d', width: 2.5 },
  previous: { color: '#9aa4b1', width: 1.5, dash: [6, 4] },
  High: { color: '#4fc3f7', width: 1.2 },
  HMid: { color: '#81c784', width: 1.2 },
  LMid: { color: '#ba68c8', width: 1.2 },
  Bass: { color: '#ff8a65', width: 1.2 },
};
const kMargin = { left: 52, right: 16, top: 16, bottom: 34 };

function frequencyText(f) {
  return f >= 1000 ? `${f / 1000}k` : String(f);
}

// A dB range that holds every point, at least 12 dB wide, in steps of 6 dB.
function levelRange(curves) {
  let low = -6;
  let high = 6;
  for (const curve of curves)
    for (const p of curve.points) {
      if (!Number.isFinite(p.levelDb)) continue;
      low = Math.min(low, p.levelDb);
      high = Math.max(high, p.levelDb);
    }
  low = Math.max(-60, Math.floor(low / 6) * 6);
  high = Math.min(36, Math.ceil(high / 6) * 6);
  return { low, high };
}

function styleOf(curve) {
  return curve.label === 'previous' ? kStyles.previous : kStyles[curve.band];
}

export function drawCurves(canvas, curves, sampleRate) {
  const ratio = globalThis.devicePixelRatio || 1;
  const cssWidth = canvas.clientWidth;
  const cssHeight = canvas.clientHeight;
  canvas.width = Math.round(cssWidth * ratio);
  canvas.height = Math.round(cssHeight * ratio);
  const g = canvas.getContext('2d');
  g.setTransform(ratio, 0, 0, ratio, 0, 0);
  g.fillStyle = '#14171c';
  g.fillRect(0, 0, cssWidth, cssHeight);

  const nyquist = sampleRate / 2;
  const plotWidth = cssWidth - kMargin.left - kMargin.right;
  const plotHeight = cssHeight - kMargin.top - kMargin.bottom;
  const { low, high } = levelRange(curves);
  const x = (f) => kMargin.left + (plotWidth * Math.log(f / kLowest)) / Math.log(nyquist / kLowest);
  const y = (db) => kMargin.top + (plotHeight * (high - db)) / (high - low);

  g.font = '11px system-ui, sans-serif';
  g.lineWidth = 1;
  g.textAlign = 'center';
  g.textBaseline = 'top';
  for (const f of kFrequencyMarks) {
    if (f > nyquist) break;
    g.strokeStyle = '#2b313a';
    g.beginPath();
    g.moveTo(x(f), kMargin.top);
    g.lineTo(x(f), kMargin.top + plotHeight);
    g.stroke();
    g.fillStyle = '#aeb6c2';
    g.fillText(frequencyText(f), x(f), kMargin.top + plotHeight + 6);
  }
  g.fillText('Hz', kMargin.left + plotWidth / 2, kMargin.top + plotHeight + 20);
  g.textAlign = 'right';
  g.textBaseline = 'middle';
  const step = high - low > 36 ? 12 : 6;
  for (let db = low; db <= high; db += step) {
    g.strokeStyle = db === 0 ? '#56606e' : '#2b313a';
    g.beginPath();
    g.moveTo(kMargin.left, y(db));
    g.lineTo(kMargin.left + plotWidth, y(db));
    g.stroke();
    g.fillStyle = '#aeb6c2';
    g.fillText(`${db > 0 ? '+' : ''}${db} dB`, kMargin.left - 6, y(db));
  }

  g.save();
  g.beginPath();
  g.rect(kMargin.left, kMargin.top, plotWidth, plotHeight);
  g.clip();
  // The previous setting and the bands under the current curve.
  const order = [...curves].sort((a, b) => (a.label === 'current' && a.band === 'all' ? 1 : 0) - (b.label === 'current' && b.band === 'all' ? 1 : 0));
  for (const curve of order) {
    const style = styleOf(curve);
    g.strokeStyle = style.color;
    g.lineWidth = style.width;
    g.setLineDash(style.dash ?? []);
    g.beginPath();
    curve.points.forEach((p, i) => {
      const level = Math.max(p.levelDb, low - 10); // silenced bands run off the bottom
      if (i === 0) g.moveTo(x(p.frequency), y(level));
      else g.lineTo(x(p.frequency), y(level));
    });
    g.stroke();
  }
  g.restore();
  g.setLineDash([]);

  const legend = curves.map((c) => (c.label === 'previous' ? 'previous' : c.band === 'all' ? 'current' : c.band));
  g.textAlign = 'left';
  g.textBaseline = 'middle';
  let at = kMargin.left + 10;
  legend.forEach((text, i) => {
    const style = styleOf(curves[i]);
    g.strokeStyle = style.color;
    g.lineWidth = style.width;
    g.setLineDash(style.dash ?? []);
    g.beginPath();
    g.moveTo(at, kMargin.top + 10);
    g.lineTo(at + 18, kMargin.top + 10);
    g.stroke();
    g.setLineDash([]);
    g.fillStyle = '#dfe4ea';
    g.fillText(text, at + 22, kMargin.top + 10);
    at += 30 + g.measureText(text).width;
  });
}
