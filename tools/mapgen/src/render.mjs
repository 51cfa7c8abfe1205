// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// Writes the map as SVG: flat state fills, then every border once as a
// black line, then the District of Columbia's mark.
import { WIDTH, HEIGHT } from './layout.mjs';

// The borders' width in pixels.
export const OUTLINE = 2.6;

export const num = (v) => (Math.round(v * 100) / 100).toString();

function pathData(rings) {
  return rings
    .filter((r) => r.length > 1)
    .map((r) => 'M' + r.map(([x, y]) => `${num(x)} ${num(y)}`).join('L'))
    .join('');
}

const rgb = ([r, g, b]) => `rgb(${r},${g},${b})`;

// The District of Columbia's mark: a small ring, and "DC" in plain strokes
// centred above it, so no font is involved: a D of a stem and a half round,
// and a C of an open round. dc: { centre, radius, size }.
export function dcMark(dc) {
  const [x, y] = dc.centre;
  const h = dc.size;
  // The lettering's bottom-right corner.
  const right = x + 1.02 * h, bottom = y - dc.radius - 8;
  const pen = 0.17 * h, r = h / 2, open = (50 * Math.PI) / 180;
  const dWidth = 0.72 * h, bow = 0.42 * h, gap = 0.22 * h + pen;
  const cx = right - r * Math.cos(open), cy = bottom - r;
  const x0 = cx - r - gap - dWidth;
  return {
    ring: { centre: [x, y], radius: dc.radius, width: dc.radius / 2.5 },
    pen,
    // The D: a stem from x0, then a half ellipse of radii bow and r bulging
    // right from the point turn.
    d: { x0, turn: x0 + dWidth - bow, bottom, height: h, bow, r },
    // The C: a round open by `open` on either side of its rightmost point.
    c: { centre: [cx, cy], r, open },
  };
}

function dcSvg(mark) {
  const { ring, pen, d, c } = mark;
  const [x, y] = ring.centre;
  const circle = `<circle cx="${num(x)}" cy="${num(y)}" r="${num(ring.radius)}" fill="white" stroke="black"`
    + ` stroke-width="${num(ring.width)}"/>`;
  const top = d.bottom - d.height;
  const dPath = `M${num(d.turn)} ${num(top)}H${num(d.x0)}V${num(d.bottom)}H${num(d.turn)}`
    + `A${num(d.bow)} ${num(d.r)} 0 0 0 ${num(d.turn)} ${num(top)}Z`;
  const [cx, cy] = c.centre;
  const ex = cx + c.r * Math.cos(c.open);
  const cPath = `M${num(ex)} ${num(cy - c.r * Math.sin(c.open))}`
    + `A${num(c.r)} ${num(c.r)} 0 1 0 ${num(ex)} ${num(cy + c.r * Math.sin(c.open))}`;
  return [circle,
    `<path d="${dPath}${cPath}" fill="none" stroke="black" stroke-width="${num(pen)}" stroke-linejoin="round"/>`];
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
  out.push(...dcSvg(dcMark(dc)));
  for (const [mx, my] of marks)
    out.push(`<circle cx="${num(mx)}" cy="${num(my)}" r="7" fill="red" stroke="black" stroke-width="2"/>`);
  out.push('</svg>');
  return out.join('\n') + '\n';
}
