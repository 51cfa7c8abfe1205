// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// Where everything goes on the picture: an equal-area conic view of the
// lower 48 fitted to the marker anchors, a gentle smooth adjustment for the
// anchors the projection alone cannot reach, and the two insets.
import { geoConicEqualArea } from 'd3-geo';
import * as G from './geometry.mjs';

export const WIDTH = 3304;
export const HEIGHT = 2078;

// Anchors must sit at least this far inside their state's outline
// (0.3 % of the width); the layout aims deeper so that neither the outline's
// width nor JPEG edges come near them.
export const MIN_DEPTH = 0.003 * WIDTH;
const FIT_DEPTH = 30;
export const WANTED_DEPTH = 26;
export const SMALL_STATE_DEPTH = 16;
// Offshore anchors stay this close to their own state and this far from
// any other.
export const OFFSHORE_WITHIN = 45;
export const OFFSHORE_CLEARANCE = 16;
// The adjustment's lattice of bumps and how long it is optimised.
export const WARP = { spacing: 100, sigma: 110, iterations: 2000 };
// White ground kept free all round the picture.
export const FRAME = 24;

export function anchorPixel(state) {
  return [(state.x / 100) * WIDTH, (state.y / 100) * HEIGHT];
}

// The usual Albers parameters for the contiguous states, the central meridian
// turned a degree east, which suits the anchors slightly better.
export const mainland = geoConicEqualArea()
  .parallels([29.5, 45.5]).rotate([95, 0]).scale(1).translate([0, 0]);

const alaska = geoConicEqualArea()
  .parallels([55, 65]).rotate([154, 0]).scale(1).translate([0, 0]);
const hawaii = geoConicEqualArea()
  .parallels([8, 18]).rotate([157, 0]).scale(1).translate([0, 0]);

// Each inset is scaled against the mainland and placed so that a chosen
// place sits on the state's anchor: Alaska's anchor falls in the interior
// west of Fairbanks, Hawaii's on the western half of the Big Island, so both
// states run on to the right of their marker.
export const INSETS = {
  Alaska: { projection: alaska, relativeScale: 0.36, place: [-155.0, 64.3] },
  Hawaii: { projection: hawaii, relativeScale: 1.25, place: [-155.72, 19.62] },
};

// Fits scale, offsets and a slight vertical squeeze of the unit-scale
// mainland projection so that each anchor lies well inside its own state.
// unitShapes: Map state index -> shape in unit projected coordinates.
export function fitMainland(states, unitShapes) {
  const depths = ([s, tx, ty, k]) =>
    states.map((st) => {
      const [ax, ay] = anchorPixel(st);
      const shape = unitShapes.get(st.index);
      return G.signedDistance(shape, [(ax - tx) / s, (ay - ty) / (s * k)]) * s;
    });
  const all = [...unitShapes.values()];
  const unitBounds = all.map(G.bounds).reduce((a, b) => [
    Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.max(a[2], b[2]), Math.max(a[3], b[3])]);
  const loss = (p) => {
    const [s, tx, ty, k] = p;
    const total = depths(p).reduce((t, d) => t + Math.max(0, FIT_DEPTH - d) ** 2, 0);
    const x0 = tx + s * unitBounds[0], x1 = tx + s * unitBounds[2];
    const y0 = ty + s * k * unitBounds[1], y1 = ty + s * k * unitBounds[3];
    const spill = Math.max(0, FRAME - x0) + Math.max(0, x1 - (WIDTH - FRAME))
      + Math.max(0, FRAME - y0) + Math.max(0, y1 - (HEIGHT - FRAME));
    return total + 1e4 * spill * spill + 1e6 * Math.max(0, Math.abs(k - 1) - 0.08) ** 2;
  };
  let best = null;
  for (const s of [4400, 4800, 5200]) {
    const r = G.minimise(loss, [s, WIDTH / 2, HEIGHT * 0.4, 1], [200, 50, 50, 0.05], 800);
    if (!best || r.value < best.value) best = r;
  }
  best = G.minimise(loss, best.x, [20, 5, 5, 0.01], 800);
  const [s, tx, ty, k] = best.x;
  return { scale: s, squeeze: k, transform: ([x, y]) => [tx + s * x, ty + s * k * y] };
}

export function insetTransform(name, mainlandScale) {
  const inset = INSETS[name];
  const s = mainlandScale * inset.relativeScale;
  const [px, py] = inset.projection(inset.place);
  return (anchor) => ([x, y]) => [anchor[0] + s * (x - px), anchor[1] + s * (y - py)];
}

// The point of the shape nearest to the anchor that lies at least `depth`
// inside it; among near-equals, the one with the most room to its right.
export function bestInteriorPoint(shape, anchor, depth) {
  const step = 3;
  let found = [];
  for (let r = 0; r <= 240 && found.length === 0; r += step) {
    // Rings of growing radius, so the search stops at the first hit.
    const n = Math.max(1, Math.round((2 * Math.PI * r) / step));
    for (let i = 0; i < n; ++i) {
      const p = [anchor[0] + r * Math.cos((2 * Math.PI * i) / n),
        anchor[1] + r * Math.sin((2 * Math.PI * i) / n)];
      if (G.signedDistance(shape, p) >= depth) found.push(p);
    }
  }
  if (found.length === 0) return null;
  return found.reduce((a, b) => (G.rightwardRun(shape, b) > G.rightwardRun(shape, a) ? b : a));
}

