// The fifty states in the game's order (alphabetical, 1-based), with the
// Census FIPS code that names them in us-atlas and the marker anchor as
// percentages of the picture's width and height: the game's position texts
// (data/statedata.cpp), which tests/tst_mapfit.cpp checks the picture against.
export const STATES = [
  [1, 'Alabama', '01', 67, 68],
  [2, 'Alaska', '02', 17, 84],
  [3, 'Arizona', '04', 16, 59],
  [4, 'Arkansas', '05', 55, 65],
  [5, 'California', '06', 3, 47],
  [6, 'Colorado', '08', 29, 46],
  [7, 'Connecticut', '09', 91, 33],
  [8, 'Delaware', '10', 90, 43],
  [9, 'Florida', '12', 79, 86],
  [10, 'Georgia', '13', 74, 73],
  [11, 'Hawaii', '15', 35, 93],
  [12, 'Idaho', '16', 17, 24],
  [13, 'Illinois', '17', 61, 43],
  [14, 'Indiana', '18', 67, 46],
  [15, 'Iowa', '19', 54, 37],
  [16, 'Kansas', '20', 43, 48],
  [17, 'Kentucky', '21', 67, 54],
  [18, 'Louisiana', '22', 55, 73],
  [19, 'Maine', '23', 95, 15],
  [20, 'Maryland', '24', 91, 46],
  [21, 'Massachusetts', '25', 92, 27],
  [22, 'Michigan', '26', 69, 33],
  [23, 'Minnesota', '27', 52, 18],
  [24, 'Mississippi', '28', 61, 76],
  [25, 'Missouri', '29', 56, 52],
  [26, 'Montana', '30', 27, 15],
  [27, 'Nebraska', '31', 42, 38],
  [28, 'Nevada', '32', 8, 38],
  [29, 'New Hampshire', '33', 93, 24],
  [30, 'New Jersey', '34', 91, 36],
  [31, 'New Mexico', '35', 27, 63],
  [32, 'New York', '36', 78, 26],
  [33, 'North Carolina', '37', 79, 58],
  [34, 'North Dakota', '38', 41, 16],
  [35, 'Ohio', '39', 74, 42],
  [36, 'Oklahoma', '40', 45, 61],
  [37, 'Oregon', '41', 6, 19],
  [38, 'Pennsylvania', '42', 81, 38],
  [39, 'Rhode Island', '44', 95, 30],
  [40, 'South Carolina', '45', 79, 64],
  [41, 'South Dakota', '46', 40, 27],
  [42, 'Tennessee', '47', 66, 59],
  [43, 'Texas', '48', 41, 75],
  [44, 'Utah', '49', 19, 43],
  [45, 'Vermont', '50', 90, 21],
  [46, 'Virginia', '51', 81, 51],
  [47, 'Washington', '53', 9, 8],
  [48, 'West Virginia', '54', 78, 47],
  [49, 'Wisconsin', '55', 59, 26],
  [50, 'Wyoming', '56', 27, 31],
].map(([index, name, fips, x, y]) => ({ index, name, fips, x, y }));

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
