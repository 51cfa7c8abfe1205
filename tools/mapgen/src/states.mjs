// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

import fs from 'node:fs';

// The fifty states in the game's order (alphabetical, 1-based), with the
// Census FIPS code that names them in us-atlas and the marker anchor as
// percentages of the picture's width and height. The anchors are the game's
// own position texts, read from data/positions.txt, the one copy that the game
// and this generator share; tests/tst_mapfit.cpp checks the map against them.
const CENSUS = [
  [1, 'Alabama', '01'],
  [2, 'Alaska', '02'],
  [3, 'Arizona', '04'],
  [4, 'Arkansas', '05'],
  [5, 'California', '06'],
  [6, 'Colorado', '08'],
  [7, 'Connecticut', '09'],
  [8, 'Delaware', '10'],
  [9, 'Florida', '12'],
  [10, 'Georgia', '13'],
  [11, 'Hawaii', '15'],
  [12, 'Idaho', '16'],
  [13, 'Illinois', '17'],
  [14, 'Indiana', '18'],
  [15, 'Iowa', '19'],
  [16, 'Kansas', '20'],
  [17, 'Kentucky', '21'],
  [18, 'Louisiana', '22'],
  [19, 'Maine', '23'],
  [20, 'Maryland', '24'],
  [21, 'Massachusetts', '25'],
  [22, 'Michigan', '26'],
  [23, 'Minnesota', '27'],
  [24, 'Mississippi', '28'],
  [25, 'Missouri', '29'],
  [26, 'Montana', '30'],
  [27, 'Nebraska', '31'],
  [28, 'Nevada', '32'],
  [29, 'New Hampshire', '33'],
  [30, 'New Jersey', '34'],
  [31, 'New Mexico', '35'],
  [32, 'New York', '36'],
  [33, 'North Carolina', '37'],
  [34, 'North Dakota', '38'],
  [35, 'Ohio', '39'],
  [36, 'Oklahoma', '40'],
  [37, 'Oregon', '41'],
  [38, 'Pennsylvania', '42'],
  [39, 'Rhode Island', '44'],
  [40, 'South Carolina', '45'],
  [41, 'South Dakota', '46'],
  [42, 'Tennessee', '47'],
  [43, 'Texas', '48'],
  [44, 'Utah', '49'],
  [45, 'Vermont', '50'],
  [46, 'Virginia', '51'],
  [47, 'Washington', '53'],
  [48, 'West Virginia', '54'],
  [49, 'Wisconsin', '55'],
  [50, 'Wyoming', '56'],
];

const POSITIONS = new URL('../../../data/positions.txt', import.meta.url);

// "x y<tab>name" lines in the game's order; # starts a comment.
function readPositions() {
  return fs.readFileSync(POSITIONS, 'utf8').split('\n')
    .filter((line) => line !== '' && !line.startsWith('#'))
    .map((line) => {
      const [text, name] = line.split('\t');
      const numbers = text.split(' ');
      if (numbers.length !== 2 || numbers.some((n) => !/^\d+(\.\d+)?$/.test(n)))
        throw new Error(`data/positions.txt: cannot read "${line}"`);
      return { text, name, x: Number(numbers[0]), y: Number(numbers[1]) };
    });
}

function withPositions() {
  const positions = readPositions();
  if (positions.length !== CENSUS.length)
    throw new Error(`data/positions.txt has ${positions.length} states, not ${CENSUS.length}`);
  return CENSUS.map(([index, name, fips]) => {
    const p = positions[index - 1];
    if (p.name !== name) throw new Error(`data/positions.txt: line ${index} is ${p.name}, not ${name}`);
    return { index, name, fips, x: p.x, y: p.y };
  });
}

export const STATES = withPositions();

// States whose anchor may stay just off the state (in the sea or on its own
// coast): the small north-eastern ones.
export const NORTH_EAST = new Set([
  'Connecticut', 'Delaware', 'Maine', 'Maryland', 'Massachusetts',
  'New Hampshire', 'New Jersey', 'New York', 'Rhode Island', 'Vermont',
]);


// Of those, the ones whose anchor lies out in the water off the state's own
// coast, where a plain projection puts it: pulling these states under their
// anchors would bend the coast out of shape. New York's anchor is in Lake
// Ontario, just off the state's shore.
export const OFFSHORE = new Set(['Delaware', 'Maryland', 'New Jersey', 'New York', 'Rhode Island']);

export const DC_FIPS = '11';
