// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// Planar helpers on shapes: a shape is a list of polygons, a polygon a list
// of rings (outer ring first, then holes), a ring a list of [x, y] points
// with the first point repeated at the end.

export function rings(shape) {
  return shape.flat();
}

export function mapShape(shape, f) {
  return shape.map((polygon) => polygon.map((ring) => ring.map(f)));
}

// Even-odd rule over every ring, so holes and islands come out right.
export function contains(shape, [px, py]) {
  let inside = false;
  for (const ring of rings(shape)) {
    for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
      const [xi, yi] = ring[i];
      const [xj, yj] = ring[j];
      if ((yi > py) !== (yj > py) && px < ((xj - xi) * (py - yi)) / (yj - yi) + xi)
        inside = !inside;
    }
  }
  return inside;
}

function segmentDistance2(px, py, [ax, ay], [bx, by]) {
  const dx = bx - ax;
  const dy = by - ay;
  const len2 = dx * dx + dy * dy;
  let t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
  t = Math.max(0, Math.min(1, t));
  const ex = ax + t * dx - px;
  const ey = ay + t * dy - py;
  return ex * ex + ey * ey;
}

// Distance from a point to the nearest outline of the shape.
export function outlineDistance(shape, [px, py]) {
  let best = Infinity;
  for (const ring of rings(shape)) {
    for (let i = 1; i < ring.length; ++i)
      best = Math.min(best, segmentDistance2(px, py, ring[i - 1], ring[i]));
  }
  return Math.sqrt(best);
}

// The nearest point on the shape's outline.
export function nearestOutlinePoint(shape, [px, py]) {
  let best = Infinity, point = null;
  for (const ring of rings(shape)) {
    for (let i = 1; i < ring.length; ++i) {
      const [ax, ay] = ring[i - 1];
      const [bx, by] = ring[i];
      const dx = bx - ax, dy = by - ay;
      const len2 = dx * dx + dy * dy;
      const t = len2 > 0 ? Math.max(0, Math.min(1, ((px - ax) * dx + (py - ay) * dy) / len2)) : 0;
      const d2 = (ax + t * dx - px) ** 2 + (ay + t * dy - py) ** 2;
      if (d2 < best) { best = d2; point = [ax + t * dx, ay + t * dy]; }
    }
  }
  return point;
}

// Signed distance and its gradient (a unit vector pointing deeper inside).
export function signedDistanceWithGradient(shape, p) {
  const q = nearestOutlinePoint(shape, p);
  const d = Math.hypot(p[0] - q[0], p[1] - q[1]);
  const sign = contains(shape, p) ? 1 : -1;
  const g = d > 1e-9 ? [(sign * (p[0] - q[0])) / d, (sign * (p[1] - q[1])) / d] : [0, 0];
  return { value: sign * d, gradient: g };
}

// Positive inside the shape, negative outside.
export function signedDistance(shape, p) {
  const d = outlineDistance(shape, p);
  return contains(shape, p) ? d : -d;
}

// How far a horizontal ray from p runs to the right before it leaves the
// shape (0 when p is outside).
export function rightwardRun(shape, [px, py]) {
  if (!contains(shape, [px, py])) return 0;
  let best = Infinity;
  for (const ring of rings(shape)) {
    for (let i = 1; i < ring.length; ++i) {
      const [ax, ay] = ring[i - 1];
      const [bx, by] = ring[i];
      if ((ay > py) === (by > py)) continue;
      const x = ax + ((py - ay) * (bx - ax)) / (by - ay);
      if (x >= px) best = Math.min(best, x - px);
    }
  }
  return best;
}

export function bounds(shape) {
  let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
  for (const ring of rings(shape)) {
    for (const [x, y] of ring) {
      x0 = Math.min(x0, x); y0 = Math.min(y0, y);
      x1 = Math.max(x1, x); y1 = Math.max(y1, y);
    }
  }
  return [x0, y0, x1, y1];
}

export function ringArea(ring) {
  let a = 0;
  for (let i = 1; i < ring.length; ++i)
    a += ring[i - 1][0] * ring[i][1] - ring[i][0] * ring[i - 1][1];
  return a / 2;
}

// Nelder-Mead downhill simplex: minimises f from x0 with initial steps.
export function minimise(f, x0, steps, iterations = 400) {
  const n = x0.length;
  let simplex = [x0.slice()];
  for (let i = 0; i < n; ++i) {
    const x = x0.slice();
    x[i] += steps[i];
    simplex.push(x);
  }
  let values = simplex.map(f);
  for (let it = 0; it < iterations; ++it) {
    const order = values.map((v, i) => i).sort((a, b) => values[a] - values[b]);
    simplex = order.map((i) => simplex[i]);
    values = order.map((i) => values[i]);
    const centroid = new Array(n).fill(0);
    for (let i = 0; i < n; ++i)
      for (let k = 0; k < n; ++k) centroid[k] += simplex[i][k] / n;
    const along = (t) => centroid.map((c, k) => c + t * (simplex[n][k] - c));
    const reflected = along(-1);
    const fr = f(reflected);
    if (fr < values[0]) {
      const expanded = along(-2);
      const fe = f(expanded);
      if (fe < fr) { simplex[n] = expanded; values[n] = fe; }
      else { simplex[n] = reflected; values[n] = fr; }
    } else if (fr < values[n - 1]) {
      simplex[n] = reflected; values[n] = fr;
    } else {
      const contracted = along(0.5);
      const fc = f(contracted);
      if (fc < values[n]) { simplex[n] = contracted; values[n] = fc; }
      else {
        for (let i = 1; i <= n; ++i) {
          simplex[i] = simplex[i].map((v, k) => simplex[0][k] + 0.5 * (v - simplex[0][k]));
          values[i] = f(simplex[i]);
        }
      }
    }
  }
  const best = values.indexOf(Math.min(...values));
  return { x: simplex[best], value: values[best] };
}
