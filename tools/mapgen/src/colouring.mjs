// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// Fill colours: a small light palette, assigned so that states sharing a
// border (or meeting at a point, or lying within a hair of each other on the
// picture) never get the same one.
import * as G from './geometry.mjs';

// Each is light enough for a red "?" to stand out at a contrast of at least
// 3:1 (black names reach 15:1), and any two differ by more than 35 in RGB
// distance, far more than JPEG changes a flat area.
export const PALETTE = [
  [254, 242, 168], // straw
  [204, 238, 192], // mint
  [254, 218, 196], // peach
  [200, 226, 252], // sky
  [236, 216, 252], // lavender
];

// Pairs of states whose drawn outlines come within `gap` pixels, found by
// bucketing every vertex on a grid of that size. Shared borders and
// four-corner points have coincident vertices, so they count too.
export function nearPairs(shapes, gap) {
  const grid = new Map();
  const key = (x, y) => `${Math.floor(x / gap)},${Math.floor(y / gap)}`;
  for (const [id, shape] of shapes) {
    for (const ring of G.rings(shape)) {
      for (const [x, y] of ring) {
        const k = key(x, y);
        if (!grid.has(k)) grid.set(k, []);
        grid.get(k).push([id, x, y]);
      }
    }
  }
  const pairs = new Set();
  for (const [k, here] of grid) {
    const [cx, cy] = k.split(',').map(Number);
    for (let dx = -1; dx <= 1; ++dx) {
      for (let dy = -1; dy <= 1; ++dy) {
        const there = grid.get(`${cx + dx},${cy + dy}`);
        if (!there) continue;
        for (const [a, ax, ay] of here) {
          for (const [b, bx, by] of there) {
            if (a < b && (ax - bx) ** 2 + (ay - by) ** 2 <= gap * gap) pairs.add(`${a} ${b}`);
          }
        }
      }
    }
  }
  return [...pairs].map((p) => p.split(' ').map(Number));
}

// DSatur colouring: repeatedly colour the state with the most differently
// coloured neighbours (ties: most neighbours, then lowest index), choosing
// the least used colour it may take. Deterministic for a given graph.
export function colourGraph(ids, pairs, paletteSize) {
  const adj = new Map(ids.map((id) => [id, new Set()]));
  for (const [a, b] of pairs) {
    adj.get(a).add(b);
    adj.get(b).add(a);
  }
  const colour = new Map();
  const used = new Array(paletteSize).fill(0);
  while (colour.size < ids.length) {
    let pick = null, pickSat = -1, pickDeg = -1;
    for (const id of ids) {
      if (colour.has(id)) continue;
      const sat = new Set([...adj.get(id)].filter((n) => colour.has(n)).map((n) => colour.get(n))).size;
      const deg = adj.get(id).size;
      if (sat > pickSat || (sat === pickSat && deg > pickDeg)) {
        pick = id; pickSat = sat; pickDeg = deg;
      }
    }
    const taken = new Set([...adj.get(pick)].map((n) => colour.get(n)));
    let best = -1;
    for (let c = 0; c < paletteSize; ++c) {
      if (!taken.has(c) && (best < 0 || used[c] < used[best])) best = c;
    }
    if (best < 0) throw new Error(`no colour left for state ${pick}`);
    colour.set(pick, best);
    ++used[best];
  }
  return { colour, adjacency: adj };
}
