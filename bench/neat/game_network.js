// The benchmark's fixed network of the game's shape (game_network.h: the
// four sensors, 8 hidden nodes and 1 output, sigmoid, as every genome of the
// shipped configuration) as one standalone JavaScript function:
// straight-line code with the weights as literals, which is what a generator
// of standalone network functions would emit. It stands in for such a
// generated function, so that Node's JIT compiler shows what a compiled
// script reaches on the network that neat_core_bench's gameNetworkActivation
// evaluates. The numbers are those of bench/neat/game_network.h.
//
// Usage: node game_network.js [rounds]; prints the median round as
// "activations/s <rate>".
'use strict';

function sigmoid(x) {
  const clamped = x < -60 ? -60 : x > 60 ? 60 : x;
  return 1 / (1 + Math.exp(-4.9 * clamped));
}

function gameNetwork(i1, i2, i3, i4) {
  const h1 = sigmoid(-0.02 + -0.72 * i1 + 1.29 * i2 + -1.72 * i3 + 0.59 * i4);
  const h2 = sigmoid(0.46 + -1.43 * i1 + 0.52 * i2 + -1.46 * i3 + -0.25 * i4);
  const h3 = sigmoid(-0.02 + -1.22 * i1 + -1.50 * i2 + -1.75 * i3 + -0.72 * i4);
  const h4 = sigmoid(0.24 + -0.76 * i1 + -1.18 * i2 + 0.01 * i3 + 0.65 * i4);
  const h5 = sigmoid(-0.22 + -0.66 * i1 + -0.41 * i2 + -0.79 * i3 + 0.84 * i4);
  const h6 = sigmoid(-0.26 + -0.49 * i1 + -0.44 * i2 + 1.55 * i3 + 0.98 * i4);
  const h7 = sigmoid(-0.22 + -0.64 * i1 + 1.19 * i2 + 0.60 * i3 + -0.80 * i4);
  const h8 = sigmoid(0.44 + 1.54 * i1 + -1.36 * i2 + -0.50 * i3 + 1.16 * i4);
  return sigmoid(-0.19 + 0.78 * h1 + -0.14 * h2 + 0.51 * h3 + -0.15 * h4 + -0.44 * h5 +
                 1.42 * h6 + -1.05 * h7 + -0.76 * h8);
}

// The same golden-ratio input sequence as game_network::inputTable.
function inputTable(count) {
  const low = [0.0, -0.15, -0.83, -1.3];
  const high = [0.94, 1.96, 1.4, 1.3];
  const step = [0.6180339887498949, 0.7548776662466927, 0.5698402909980532, 0.4142135623730951];
  const table = new Float64Array(4 * count);
  for (let k = 0; k < count; ++k) {
    for (let i = 0; i < 4; ++i) {
      let unit = (k + 1) * step[i];
      unit -= Math.floor(unit);
      table[4 * k + i] = low[i] + (high[i] - low[i]) * unit;
    }
  }
  return table;
}

const SAMPLES = 1024;
const inputs = inputTable(SAMPLES);

function run(calls) {
  let sum = 0;
  let sample = 0;
  for (let n = 0; n < calls; ++n) {
    const at = 4 * sample;
    sum += gameNetwork(inputs[at], inputs[at + 1], inputs[at + 2], inputs[at + 3]);
    sample = sample + 1 === SAMPLES ? 0 : sample + 1;
  }
  return sum;
}

const rounds = Number(process.argv[2] || 5);
const calls = 5000000;
let sink = run(calls);  // warm-up: lets the JIT compiler optimise both functions
const rates = [];
for (let round = 0; round < rounds; ++round) {
  const start = process.hrtime.bigint();
  sink += run(calls);
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  rates.push(calls / seconds);
}
rates.sort((a, b) => a - b);
const middle = Math.floor(rates.length / 2);
const median = rates.length % 2 ? rates[middle] : (rates[middle - 1] + rates[middle]) / 2;
if (!Number.isFinite(sink)) {
  throw new Error('game network gave a non-finite sum');
}
console.log(`activations/s ${median.toFixed(0)}`);
