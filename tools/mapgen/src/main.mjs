// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// Generates Veltrana's map picture (as SVG; generate.sh rasterises it), the
// same map as vector data, the table of state fill colours, and a report of
// how each marker anchor sits on its state. Exits with status 1 when the map
// does not fit the anchors.
//
//   node src/main.mjs [--svg FILE] [--vectors FILE] [--preview FILE] [--colours FILE]
//
// --preview writes the same map with every anchor drawn as a red dot.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { feature, mesh } from 'topojson-client';
import { STATES, NORTH_EAST, OFFSHORE, DC_FIPS } from './states.mjs';
import * as G from './geometry.mjs';
import * as L from './layout.mjs';
import { PALETTE, nearPairs, colourGraph } from './colouring.mjs';
import { mapSvg } from './render.mjs';
import { mapVectors } from './vectors.mjs';
import { SmoothField, optimiseField } from './warp.mjs';

const options = {};
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];

const require = createRequire(import.meta.url);
const topo = JSON.parse(fs.readFileSync(require.resolve('us-atlas/states-10m.json'), 'utf8'));
const geometries = new Map(topo.objects.states.geometries.map((g) => [g.id, g]));
const lonLatShape = (fips) => {
  const g = feature(topo, geometries.get(fips)).geometry;
  return g.type === 'Polygon' ? [g.coordinates] : g.coordinates;
};

const ALASKA = STATES.find((s) => s.name === 'Alaska');
const HAWAII = STATES.find((s) => s.name === 'Hawaii');
const mainlandStates = STATES.filter((s) => s !== ALASKA && s !== HAWAII);
const mainlandFips = new Set([...mainlandStates.map((s) => s.fips), DC_FIPS]);

// The mainland: projection fitted to the anchors, then the adjustment.
const unitShapes = new Map(mainlandStates.map((s) => [s.index, G.mapShape(lonLatShape(s.fips), L.mainland)]));
const fit = L.fitMainland(mainlandStates, unitShapes);
console.log(`projection: scale ${fit.scale.toFixed(1)}, vertical factor ${fit.squeeze.toFixed(3)}`);
const fitted = new Map([...unitShapes].map(([i, sh]) => [i, G.mapShape(sh, fit.transform)]));
const field = new SmoothField(L.WIDTH, L.HEIGHT, L.WARP.spacing, L.WARP.sigma);
optimiseField(field, warpGoals(fitted), { width: L.WIDTH, height: L.HEIGHT, ...L.WARP });
const placeMainland = (p) => field.apply(fit.transform(L.mainland(p)));
reportWarp(fitted);

// What the adjustment must achieve for each anchor, and the picture's edges
// that it must respect.
function warpGoals(shapes) {
  const goals = [];
  for (const s of mainlandStates) {
    const anchor = L.anchorPixel(s);
    const shape = shapes.get(s.index);
    if (OFFSHORE.has(s.name)) {
      const others = mainlandStates.filter((o) => o !== s).map((o) => shapes.get(o.index))
        .filter((sh) => G.outlineDistance(sh, anchor) < 200);
      goals.push({ anchor, shape, kind: 'sea', within: L.OFFSHORE_WITHIN, others, clearance: L.OFFSHORE_CLEARANCE });
      continue;
    }
    // Small states cannot hold the anchor as deep as big ones.
    const goal = [L.WANTED_DEPTH, L.SMALL_STATE_DEPTH].map((depth) => {
      const target = G.signedDistance(shape, anchor) >= depth ? anchor : L.bestInteriorPoint(shape, anchor, depth + 4);
      return target && { anchor, shape, kind: 'inside', depth, target };
    }).find(Boolean);
    if (!goal) throw new Error(`${s.name} has no room for its anchor`);
    goals.push(goal);
  }
  const box = [L.FRAME, L.FRAME, L.WIDTH - L.FRAME, L.HEIGHT - L.FRAME];
  for (const shape of shapes.values()) {
    for (const point of G.rings(shape).flat()) {
      if (point[0] < 150 || point[1] < 150 || point[0] > L.WIDTH - 150 || point[1] > L.HEIGHT - 150)
        goals.push({ point, kind: 'frame', box });
    }
  }
  return goals;
}

function reportWarp(shapes) {
  const land = [];
  for (const shape of shapes.values()) {
    const [x0, y0, x1, y1] = G.bounds(shape);
    for (let y = Math.ceil(y0 / 10) * 10; y <= y1; y += 10) {
      for (let x = Math.ceil(x0 / 10) * 10; x <= x1; x += 10)
        if (G.contains(shape, [x, y])) land.push([x, y]);
    }
  }
  const q = field.quality(land);
  console.log(`adjustment: largest shift ${q.maxShift.toFixed(1)} px, local stretch on land `
    + `${q.minStretch.toFixed(2)} to ${q.maxStretch.toFixed(2)}`);
}

// The insets: each state scaled against the mainland, with a chosen place
// of it on its anchor.
const insetPlace = (state) => {
  const t = L.insetTransform(state.name, fit.scale)(L.anchorPixel(state));
  const projection = L.INSETS[state.name].projection;
  return (p) => t(projection(p));
};
const placers = new Map(mainlandStates.map((s) => [s.index, placeMainland]));
placers.set(ALASKA.index, insetPlace(ALASKA));
placers.set(HAWAII.index, insetPlace(HAWAII));
const shapes = new Map(STATES.map((s) => [s.index, G.mapShape(lonLatShape(s.fips), placers.get(s.index))]));
const dcShape = G.mapShape(lonLatShape(DC_FIPS), placeMainland);

// Borders, each drawn once, in the projection of the region they belong to.
const lines = [];
const addMesh = (filter, place) => {
  for (const line of mesh(topo, topo.objects.states, filter).coordinates) lines.push(line.map(place));
};
addMesh((a, b) => mainlandFips.has(a.id) && mainlandFips.has(b.id), placeMainland);
for (const inset of [ALASKA, HAWAII])
  addMesh((a, b) => a.id === inset.fips && b.id === inset.fips, placers.get(inset.index));

// States that touch, even at a point, or come close on the picture get
// different colours.
const { colour } = colourGraph(STATES.map((s) => s.index), nearPairs(shapes, 12), PALETTE.length);

const failures = [...checkAnchors(), ...checkLayout()];

// The anchor table and the rule it must meet: at least 43 anchors well
// inside their own state; any other one north-eastern, off its own coast,
// close to its state and inside no other state.
function checkAnchors() {
  const problems = [];
  let inside = 0;
  console.log('\n idx state            anchor   depth px  contained by      room right px');
  for (const s of STATES) {
    const shape = shapes.get(s.index);
    const a = L.anchorPixel(s);
    const depth = G.signedDistance(shape, a);
    const container = STATES.find((o) => G.contains(shapes.get(o.index), a));
    const ok = depth >= L.MIN_DEPTH;
    let note = '';
    if (ok) {
      ++inside;
    } else {
      note = depth >= 0 ? `  on its coast, ${depth.toFixed(1)} px inside`
        : `  outside by ${((-depth / L.WIDTH) * 100).toFixed(2)} % of the width`;
      if (!NORTH_EAST.has(s.name)) problems.push(`${s.name}: anchor not inside the state`);
      else if (container && container !== s) problems.push(`${s.name}: anchor inside ${container.name}`);
      else if (-depth > 0.025 * L.WIDTH) problems.push(`${s.name}: anchor too far from the state`);
    }
    console.log(`${String(s.index).padStart(4)} ${s.name.padEnd(16)} ${String(s.x).padStart(2)} ${String(s.y).padStart(2)}`
      + `  ${depth.toFixed(1).padStart(8)}  ${(container ? container.name : '-').padEnd(16)}`
      + `  ${G.rightwardRun(shape, a).toFixed(0).padStart(5)}${note}`);
  }
  console.log(`\n${inside} of 50 anchors lie at least ${L.MIN_DEPTH.toFixed(1)} px inside their state`);
  if (inside < 43) problems.push(`only ${inside} anchors lie inside their state`);
  return problems;
}

// Every state on the picture with white ground all round; insets apart from
// the mainland and from each other.
function checkLayout() {
  const problems = [];
  for (const s of STATES) {
    const [x0, y0, x1, y1] = G.bounds(shapes.get(s.index));
    if (x0 < L.FRAME / 2 || y0 < L.FRAME / 2 || x1 > L.WIDTH - L.FRAME / 2 || y1 > L.HEIGHT - L.FRAME / 2)
      problems.push(`${s.name} reaches the picture's edge`);
  }
  const region = (i) => (placers.get(i) === placeMainland ? 'mainland' : i);
  for (const [a, b] of nearPairs(shapes, 20)) {
    if (region(a) !== region(b)) problems.push(`states ${a} and ${b} of different regions touch`);
  }
  return problems;
}

// The District of Columbia: a small capital ring with "DC" above it, clear
// of the marker texts that run rightwards from the West Virginia and
// Virginia anchors below it.
const [dx0, dy0, dx1, dy1] = G.bounds(dcShape);
const dcCentre = [(dx0 + dx1) / 2, (dy0 + dy1) / 2];
const dc = { centre: dcCentre, radius: 6, size: 22 };

const states = STATES.map((s) => ({ index: s.index, shape: shapes.get(s.index), fill: PALETTE[colour.get(s.index)] }));
if (options.svg) fs.writeFileSync(options.svg, mapSvg({ states, lines, dc }));
if (options.vectors) {
  const { bytes, points } = mapVectors({ states, lines, dc });
  fs.writeFileSync(options.vectors, bytes);
  console.log(`vector data: ${points} points, ${bytes.length} bytes`);
}
if (options.preview) fs.writeFileSync(options.preview, mapSvg({ states, lines, dc, marks: STATES.map(L.anchorPixel) }));
if (options.colours) {
  const text = ['# Fill colour of each state on usmap.jpg: index red green blue name. Written by tools/mapgen.']
    .concat(STATES.map((s) => `${s.index} ${PALETTE[colour.get(s.index)].join(' ')} ${s.name}`));
  fs.writeFileSync(options.colours, text.join('\n') + '\n');
}

if (failures.length) {
  console.error('\nThe map does not fit the marker anchors:\n  ' + failures.join('\n  '));
  process.exit(1);
}
console.log('The map fits the marker anchors.');
