// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// Rubber-sheeting: a smooth displacement field over the picture, made of
// Gaussian bumps on a regular lattice, optimised so that every anchor ends
// up where it must (deep in its state, or in open water next to it) while the
// field stays as flat as possible and never folds the map over itself.
import * as G from './geometry.mjs';

export class SmoothField {
  constructor(width, height, spacing, sigma) {
    this.spacing = spacing;
    this.sigma = sigma;
    this.reach = 3 * sigma;
    this.cols = Math.ceil(width / spacing) + 3;
    this.rows = Math.ceil(height / spacing) + 3;
    this.origin = -spacing;
    this.wx = new Float64Array(this.cols * this.rows);
    this.wy = new Float64Array(this.cols * this.rows);
  }

  // Lattice bumps that reach p: [index, value, d/dx, d/dy, d2/dx2, d2/dxdy,
  // d2/dy2].
  bumps([x, y]) {
    const out = [];
    const s = this.spacing, k = 1 / (2 * this.sigma * this.sigma);
    const c0 = Math.max(0, Math.ceil((x - this.reach - this.origin) / s));
    const c1 = Math.min(this.cols - 1, Math.floor((x + this.reach - this.origin) / s));
    const r0 = Math.max(0, Math.ceil((y - this.reach - this.origin) / s));
    const r1 = Math.min(this.rows - 1, Math.floor((y + this.reach - this.origin) / s));
    for (let r = r0; r <= r1; ++r) {
      for (let c = c0; c <= c1; ++c) {
        const dx = x - (this.origin + c * s), dy = y - (this.origin + r * s);
        const v = Math.exp(-(dx * dx + dy * dy) * k);
        out.push([r * this.cols + c, v, -2 * k * dx * v, -2 * k * dy * v,
          (4 * k * k * dx * dx - 2 * k) * v, 4 * k * k * dx * dy * v, (4 * k * k * dy * dy - 2 * k) * v]);
      }
    }
    return out;
  }

  shift(p) {
    let dx = 0, dy = 0;
    for (const [j, v] of this.bumps(p)) {
      dx += this.wx[j] * v;
      dy += this.wy[j] * v;
    }
    return [dx, dy];
  }

  apply(p) {
    const [dx, dy] = this.shift(p);
    return [p[0] + dx, p[1] + dy];
  }

  // The point that the field carries onto a (fixed-point iteration; the
  // field is far too gentle for this not to converge).
  preimage(a) {
    let u = a;
    for (let i = 0; i < 30; ++i) {
      const [dx, dy] = this.shift(u);
      u = [a[0] - dx, a[1] - dy];
    }
    return u;
  }

  // Partial derivatives of the shift at p: [dxx, dxy, dyx, dyy].
  jacobian(p) {
    let a = 0, b = 0, c = 0, d = 0;
    for (const [j, , gx, gy] of this.bumps(p)) {
      a += this.wx[j] * gx; b += this.wx[j] * gy;
      c += this.wy[j] * gx; d += this.wy[j] * gy;
    }
    return [a, b, c, d];
  }

  // Smallest and largest local stretch (singular values of the local map)
  // and the largest shift, over the given points.
  quality(points) {
    let minStretch = Infinity, maxStretch = 0, maxShift = 0;
    for (const p of points) {
      const [a, b, c, d] = this.jacobian(p);
      const E = (2 + a + d) / 2, F = (a - d) / 2, Gs = (c + b) / 2, H = (c - b) / 2;
      const Q = Math.hypot(E, H), R = Math.hypot(F, Gs);
      minStretch = Math.min(minStretch, Q - R);
      maxStretch = Math.max(maxStretch, Q + R);
      maxShift = Math.max(maxShift, Math.hypot(...this.shift(p)));
    }
    return { minStretch, maxStretch, maxShift };
  }
}

// goals: [{ anchor, shape, kind: 'inside', depth, target } |
//         { anchor, shape, kind: 'sea', within, others: [shape], clearance } |
//         { point, kind: 'frame', box: [x0, y0, x1, y1] }]
// An 'inside' goal pulls the anchor's preimage towards its target point (a
// point well inside the state) until it lies `depth` inside the outline; a
// 'sea' goal keeps it within `within` of its own state and `clearance` off
// every other one; a 'frame' goal keeps a map point inside the box.
export function optimiseField(field, goals, { width, height, iterations = 2000, weights = {} }) {
  // Regularisers, sampled on a grid: bending (squared second derivatives of
  // the shift, which favours broad gentle bends over local dents), stretching
  // (squared first derivatives), a weak tether to zero shift, and a steep
  // guard that keeps every direction's local stretch within bounds, so no
  // lake or state gets squashed flat.
  const sampleStep = 40;
  const offsets = [0], idxList = [], termList = [];
  for (let y = 0; y <= height; y += sampleStep) {
    for (let x = 0; x <= width; x += sampleStep) {
      for (const [j, ...t] of field.bumps([x, y])) {
        idxList.push(j);
        termList.push(...t);
      }
      offsets.push(idxList.length);
    }
  }
  const idx = Int32Array.from(idxList), T = Float64Array.from(termList);
  const area = (sampleStep * sampleStep) / 1000;
  const bend = (weights.bend ?? 3e5) * area, stretch = (weights.stretch ?? 0.1) * area;
  const tether = (weights.tether ?? 2e-4) * area, guard = (weights.guard ?? 2e4) * area;
  const minStretch = weights.minStretch ?? 0.8, maxStretch = weights.maxStretch ?? 1.3;
  // Weight of the anchors' goals against the regularisers.
  const pull = weights.pull ?? 10;

  const n = field.wx.length;
  const gx = new Float64Array(n), gy = new Float64Array(n);
  const m = [new Float64Array(n), new Float64Array(n)], v = [new Float64Array(n), new Float64Array(n)];
  const rate = 0.05, beta1 = 0.9, beta2 = 0.999;
  let loss = 0;

  // The preimage u of an anchor moves against the field's change at u.
  const pushAnchor = (u, lx, ly) => {
    for (const [j, b] of field.bumps(u)) {
      gx[j] -= lx * b;
      gy[j] -= ly * b;
    }
  };

  for (let it = 1; it <= iterations; ++it) {
    gx.fill(0); gy.fill(0); loss = 0;
    for (const goal of goals) {
      if (goal.kind === 'frame') {
        const [x, y] = field.apply(goal.point);
        const [x0, y0, x1, y1] = goal.box;
        const ex = Math.min(0, x - x0) + Math.max(0, x - x1);
        const ey = Math.min(0, y - y0) + Math.max(0, y - y1);
        if (ex || ey) {
          loss += pull * (ex * ex + ey * ey);
          for (const [j, b] of field.bumps(goal.point)) {
            gx[j] += 2 * pull * ex * b;
            gy[j] += 2 * pull * ey * b;
          }
        }
        continue;
      }
      const u = field.preimage(goal.anchor);
      if (goal.kind === 'inside') {
        if (G.signedDistance(goal.shape, u) < goal.depth) {
          const ex = u[0] - goal.target[0], ey = u[1] - goal.target[1];
          loss += pull * (ex * ex + ey * ey);
          pushAnchor(u, 2 * pull * ex, 2 * pull * ey);
        }
        continue;
      }
      const own = G.signedDistanceWithGradient(goal.shape, u);
      const far = -own.value - goal.within;
      if (far > 0) {
        loss += pull * far * far;
        pushAnchor(u, -2 * pull * far * own.gradient[0], -2 * pull * far * own.gradient[1]);
      }
      for (const other of goal.others) {
        const o = G.signedDistanceWithGradient(other, u);
        const near = o.value + goal.clearance;
        if (near > 0) {
          loss += pull * near * near;
          pushAnchor(u, 2 * pull * near * o.gradient[0], 2 * pull * near * o.gradient[1]);
        }
      }
    }
    const wx = field.wx, wy = field.wy;
    for (let s = 0; s + 1 < offsets.length; ++s) {
      // Shift (sx, sy), first derivatives a b c d, second derivatives of
      // each component (xx, xy, yy).
      let sx = 0, sy = 0, a = 0, b = 0, c = 0, d = 0;
      let xxx = 0, xxy = 0, xyy = 0, yxx = 0, yxy = 0, yyy = 0;
      for (let k = offsets[s]; k < offsets[s + 1]; ++k) {
        const j = idx[k], t = 6 * k;
        const val = T[t], px = T[t + 1], py = T[t + 2], pxx = T[t + 3], pxy = T[t + 4], pyy = T[t + 5];
        const ux = wx[j], uy = wy[j];
        sx += ux * val; sy += uy * val;
        a += ux * px; b += ux * py; c += uy * px; d += uy * py;
        xxx += ux * pxx; xxy += ux * pxy; xyy += ux * pyy;
        yxx += uy * pxx; yxy += uy * pxy; yyy += uy * pyy;
      }
      // Singular values of the local map I + J: Q + R and Q - R.
      const P = 1 + a, S = 1 + d;
      const E = (P + S) / 2, F = (P - S) / 2, Gs = (c + b) / 2, H = (c - b) / 2;
      const Q = Math.hypot(E, H) + 1e-12, R = Math.hypot(F, Gs) + 1e-12;
      const squeeze = Math.max(0, minStretch - (Q - R)), swell = Math.max(0, Q + R - maxStretch);
      loss += bend * (xxx * xxx + 2 * xxy * xxy + xyy * xyy + yxx * yxx + 2 * yxy * yxy + yyy * yyy)
        + stretch * (a * a + b * b + c * c + d * d) + tether * (sx * sx + sy * sy)
        + guard * (squeeze * squeeze + swell * swell);
      // d(loss)/d(a, b, c, d) of the guard, through Q and R.
      const dQ = [E / (2 * Q), -H / (2 * Q), H / (2 * Q), E / (2 * Q)];
      const dR = [F / (2 * R), Gs / (2 * R), Gs / (2 * R), -F / (2 * R)];
      const [ga0, ga1, ga2, ga3] = [0, 1, 2, 3].map((i) => 2 * guard * (-squeeze * (dQ[i] - dR[i]) + swell * (dQ[i] + dR[i])));
      for (let k = offsets[s]; k < offsets[s + 1]; ++k) {
        const j = idx[k], t = 6 * k;
        const val = T[t], px = T[t + 1], py = T[t + 2], pxx = T[t + 3], pxy = T[t + 4], pyy = T[t + 5];
        gx[j] += 2 * bend * (xxx * pxx + 2 * xxy * pxy + xyy * pyy)
          + 2 * stretch * (a * px + b * py) + 2 * tether * sx * val
          + ga0 * px + ga1 * py;
        gy[j] += 2 * bend * (yxx * pxx + 2 * yxy * pxy + yyy * pyy)
          + 2 * stretch * (c * px + d * py) + 2 * tether * sy * val
          + ga2 * px + ga3 * py;
      }
    }
    // Adam steps; deterministic from the same start.
    [[wx, gx, 0], [wy, gy, 1]].forEach(([w, g, k]) => {
      for (let j = 0; j < n; ++j) {
        m[k][j] = beta1 * m[k][j] + (1 - beta1) * g[j];
        v[k][j] = beta2 * v[k][j] + (1 - beta2) * g[j] * g[j];
        const mh = m[k][j] / (1 - beta1 ** it), vh = v[k][j] / (1 - beta2 ** it);
        w[j] -= (rate * mh) / (Math.sqrt(vh) + 1e-8);
      }
    });
  }
  return loss;
}
