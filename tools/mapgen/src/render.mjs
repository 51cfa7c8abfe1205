// Writes the map as SVG: flat state fills, then every border once as a
// black line, then the District of Columbia's mark.
import { WIDTH, HEIGHT } from './layout.mjs';

const OUTLINE = 2.6;

const num = (v) => (Math.round(v * 100) / 100).toString();

function pathData(rings) {
  return rings
    .filter((r) => r.length > 1)
    .map((r) => 'M' + r.map(([x, y]) => `${num(x)} ${num(y)}`).join('L'))
    .join('');
}

const rgb = ([r, g, b]) => `rgb(${r},${g},${b})`;

// "DC" in plain strokes, so no font is involved: a D of a stem and a half
// round, and a C of an open round. (x, y) is the lettering's bottom-right
// corner, h its height.
function dcLettering([x, y], h) {
  const pen = 0.17 * h, r = h / 2, open = (50 * Math.PI) / 180;
  const dWidth = 0.72 * h, bow = 0.42 * h, gap = 0.22 * h + pen;
  const cx = x - r * Math.cos(open), cy = y - r;
  const x0 = cx - r - gap - dWidth, turn = x0 + dWidth - bow;
  const d = `M${num(turn)} ${num(y - h)}H${num(x0)}V${num(y)}H${num(turn)}`
    + `A${num(bow)} ${num(r)} 0 0 0 ${num(turn)} ${num(y - h)}Z`;
  const c = `M${num(cx + r * Math.cos(open))} ${num(cy - r * Math.sin(open))}`
    + `A${num(r)} ${num(r)} 0 1 0 ${num(cx + r * Math.cos(open))} ${num(cy + r * Math.sin(open))}`;
  return `<path d="${d}${c}" fill="none" stroke="black" stroke-width="${num(pen)}" stroke-linejoin="round"/>`;
}

// states: [{ shape, fill }]; lines: border polylines drawn once each;
// dc: { centre, radius, size } for the capital ring and its lettering;
// marks: optional extra dots ([x, y]) drawn on top, for previews.
export function mapSvg({ states, lines, dc, marks = [] }) {
  const out = [];
  out.push(`<svg xmlns="http://www.w3.org/2000/svg" width="${WIDTH}" height="${HEIGHT}"`
    + ` viewBox="0 0 ${WIDTH} ${HEIGHT}">`);
  out.push(`<rect width="${WIDTH}" height="${HEIGHT}" fill="white"/>`);
  for (const s of states)
    out.push(`<path d="${pathData(s.shape.flat())}" fill="${rgb(s.fill)}" fill-rule="evenodd"/>`);
  out.push(`<path d="${pathData(lines)}" fill="none" stroke="black" stroke-width="${OUTLINE}"`
    + ' stroke-linejoin="round" stroke-linecap="round"/>');
  const [x, y] = dc.centre;
  out.push(`<circle cx="${num(x)}" cy="${num(y)}" r="${num(dc.radius)}" fill="white" stroke="black"`
    + ` stroke-width="${num(dc.radius / 2.5)}"/>`);
  // The lettering stands centred above the ring, inside Maryland.
  out.push(dcLettering([x + 1.02 * dc.size, y - dc.radius - 8], dc.size));
  for (const [mx, my] of marks)
    out.push(`<circle cx="${num(mx)}" cy="${num(my)}" r="7" fill="red" stroke="black" stroke-width="2"/>`);
  out.push('</svg>');
  return out.join('\n') + '\n';
}
