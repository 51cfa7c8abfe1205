// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// Writes the map as compact vector data, the same drawing as the SVG that
// becomes the picture, in the picture's own pixels. The game draws from it
// where the picture would have to be enlarged.
//
// Little-endian binary, read by map/mapvectors.cpp:
//   "VMAP", u16 version (1), u16 width, u16 height, u16 units per pixel,
//   u16 number of layers, then each layer in drawing order:
//     u8 kind (0 fill, 1 stroke), u8 state (1 to 50 for a state's fill, else 0),
//     u8 red, green, blue, u8 flags (1 round caps, 2 a border: its width on
//     screen follows the border rule instead of the map's scale, 4 closed),
//     u16 stroke width in hundredths of a pixel (0 for fills),
//     u16 number of paths, each a u16 number of points and the points as
//     u16 x, u16 y in units.
// Fills use the even-odd rule; strokes are black-on-map lines with round joins.
import { WIDTH, HEIGHT } from './layout.mjs';
import { OUTLINE, dcMark } from './render.mjs';

const VERSION = 1;
// Sixteenth pixels: the largest coordinate, 3304 * 16, still fits 16 bits.
const UNITS = 16;
const FILL = 0, STROKE = 1;
const ROUND_CAPS = 1, BORDER = 2, CLOSED = 4;
// Arcs become polylines with this many segments per half turn: at 64 times
// the fitted size on a 3x screen they stay within half a device pixel.
const ARC_STEPS = 64;

const unit = (v, limit) => Math.max(0, Math.min(limit * UNITS, Math.round(v * UNITS)));

// Points in units, with repeats (after rounding) and, for a closed path, the
// closing copy of the first point left out.
function quantise(points, closed) {
  const out = [];
  for (const [x, y] of points) {
    const q = [unit(x, WIDTH), unit(y, HEIGHT)];
    const last = out[out.length - 1];
    if (!last || last[0] !== q[0] || last[1] !== q[1]) out.push(q);
  }
  if (closed && out.length > 1) {
    const [a, b] = [out[0], out[out.length - 1]];
    if (a[0] === b[0] && a[1] === b[1]) out.pop();
  }
  return out;
}

// Points along an ellipse from angle `from` to `to` (radians, y downwards).
function arc([cx, cy], rx, ry, from, to) {
  const steps = Math.max(2, Math.ceil((Math.abs(to - from) / Math.PI) * ARC_STEPS));
  const points = [];
  for (let i = 0; i <= steps; ++i) {
    const t = from + ((to - from) * i) / steps;
    points.push([cx + rx * Math.cos(t), cy + ry * Math.sin(t)]);
  }
  return points;
}

function dcLayers(dc) {
  const { ring, pen, d, c } = dcMark(dc);
  const circle = arc(ring.centre, ring.radius, ring.radius, 0, 2 * Math.PI);
  const top = d.bottom - d.height;
  const dOutline = [[d.turn, top], [d.x0, top], [d.x0, d.bottom],
    ...arc([d.turn, d.bottom - d.r], d.bow, d.r, Math.PI / 2, -Math.PI / 2)];
  const cOutline = arc(c.centre, c.r, c.r, -c.open, -2 * Math.PI + c.open);
  const black = [0, 0, 0];
  return [
    { kind: FILL, colour: [255, 255, 255], flags: CLOSED, paths: [circle] },
    { kind: STROKE, colour: black, width: ring.width, flags: BORDER | CLOSED, paths: [circle] },
    { kind: STROKE, colour: black, width: pen, flags: CLOSED, paths: [dOutline] },
    { kind: STROKE, colour: black, width: pen, flags: 0, paths: [cOutline] },
  ];
}

// states: [{ index, shape, fill }] in drawing order; lines: border
// polylines; dc: { centre, radius, size }. Returns the file's bytes and the
// number of points written.
export function mapVectors({ states, lines, dc }) {
  const layers = [
    ...states.map((s) => ({ kind: FILL, state: s.index, colour: s.fill, flags: CLOSED, paths: s.shape.flat() })),
    { kind: STROKE, colour: [0, 0, 0], width: OUTLINE, flags: ROUND_CAPS | BORDER, paths: lines },
    ...dcLayers(dc),
  ];
  const chunks = [];
  const u16 = (...values) => {
    const b = Buffer.alloc(2 * values.length);
    values.forEach((v, i) => {
      if (!Number.isInteger(v) || v < 0 || v > 0xffff) throw new Error(`vector data: ${v} does not fit 16 bits`);
      b.writeUInt16LE(v, 2 * i);
    });
    chunks.push(b);
  };
  const u8 = (...values) => chunks.push(Buffer.from(values));
  chunks.push(Buffer.from('VMAP', 'latin1'));
  u16(VERSION, WIDTH, HEIGHT, UNITS, layers.length);
  let points = 0;
  for (const layer of layers) {
    const closed = (layer.flags & CLOSED) !== 0;
    const paths = layer.paths.map((p) => quantise(p, closed)).filter((p) => p.length > 1);
    u8(layer.kind, layer.state ?? 0, ...layer.colour, layer.flags);
    u16(Math.round((layer.width ?? 0) * 100), paths.length);
    for (const path of paths) {
      u16(path.length, ...path.flat());
      points += path.length;
    }
  }
  return { bytes: Buffer.concat(chunks), points };
}
