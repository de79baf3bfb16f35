// The benchmark's fixed 3-5-1 sigmoid network (game_network.h; the shipped
// configuration makes 4-8-1 networks) as one standalone JavaScript function:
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

function gameNetwork(i1, i2, i3) {
  const h1 = sigmoid(0.12 + 0.83 * i1 + -1.27 * i2 + 0.41 * i3);
  const h2 = sigmoid(-0.47 + -0.56 * i1 + 0.92 * i2 + 1.68 * i3);
  const h3 = sigmoid(0.33 + 1.12 * i1 + 0.37 * i2 + -0.88 * i3);
  const h4 = sigmoid(0.08 + -1.45 * i1 + -0.21 * i2 + 0.64 * i3);
  const h5 = sigmoid(-0.26 + 0.29 * i1 + 1.53 * i2 + -1.06 * i3);
  return sigmoid(-0.19 + 1.31 * h1 + -0.74 * h2 + 0.95 * h3 + -1.18 * h4 + 0.57 * h5);
}

// The same golden-ratio input sequence as game_network::inputTable.
function inputTable(count) {
  const low = [0.0, -0.15, -0.83];
  const high = [0.94, 1.96, 1.4];
  const step = [0.6180339887498949, 0.7548776662466927, 0.5698402909980532];
  const table = new Float64Array(3 * count);
  for (let k = 0; k < count; ++k) {
    for (let i = 0; i < 3; ++i) {
      let unit = (k + 1) * step[i];
      unit -= Math.floor(unit);
      table[3 * k + i] = low[i] + (high[i] - low[i]) * unit;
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
    const at = 3 * sample;
    sum += gameNetwork(inputs[at], inputs[at + 1], inputs[at + 2]);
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
