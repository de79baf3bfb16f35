#!/usr/bin/env bash
# The benchmark's fixed network of the game's shape (game_network.h: 4
# inputs, 8 hidden nodes, 1 output) evaluated by the engine (neat_core_bench's
# gameNetworkActivation) and by a JIT-compiled standalone JavaScript function
# (game_network.js), in alternating rounds on the same machine, both timed by
# the wall clock; prints the median rate of each and their ratio. The same
# network written out as a C++ function (gameNetworkStraightLine) runs in the
# same rounds, compiled once for the baseline instruction set and once for
# AVX2 (gameNetworkStraightLineAvx2): the most any evaluator with the
# engine's exact arithmetic gets.
#
# Usage: bench/neat/side_by_side.sh [build folder] [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
rounds=${2:-5}
bench=$build/bench/neat/neat_core_bench
if [[ ! -x $bench ]]; then
  echo "side_by_side: $bench not found; build the neat_core_bench target first" >&2
  exit 1
fi

cpp_rates=()
straight_rates=()
avx2_rates=()
js_rates=()
# The rate of benchmark $1 in the round's JSON report $json.
rate_of() {
  node -e '
    const runs = JSON.parse(require("fs").readFileSync(0, "utf8")).benchmarks;
    const run = runs.find((r) => r.name.startsWith(process.argv[1] + "/"));
    console.log(Math.round(run["activations/s"]));' "$1" <<<"$json"
}

for ((round = 0; round < rounds; ++round)); do
  json=$("$bench" --benchmark_filter='^gameNetwork(Activation|StraightLine|StraightLineAvx2)/' \
    --benchmark_min_time=0.5 --benchmark_format=json 2>/dev/null)
  cpp_rates+=("$(rate_of gameNetworkActivation)")
  straight_rates+=("$(rate_of gameNetworkStraightLine)")
  avx2_rates+=("$(rate_of gameNetworkStraightLineAvx2)")
  js_rates+=("$(node "$here/game_network.js" 1 | awk '/^activations\/s/ {print $2}')")
done

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {
  print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
cpp=$(median "${cpp_rates[@]}")
straight=$(median "${straight_rates[@]}")
avx2=$(median "${avx2_rates[@]}")
js=$(median "${js_rates[@]}")

echo "rounds: $rounds; C++ ${cpp_rates[*]}; straight-line C++ ${straight_rates[*]};" \
  "straight-line C++ for AVX2 ${avx2_rates[*]};" \
  "JavaScript ${js_rates[*]}"
awk -v cpp="$cpp" -v straight="$straight" -v avx2="$avx2" -v js="$js" 'BEGIN {
  printf "C++ FeedForwardNetwork::activate  %8.2f M activations/s\n", cpp / 1e6
  printf "C++ straight-line function        %8.2f M activations/s\n", straight / 1e6
  printf "  the same, compiled for AVX2       %8.2f M activations/s\n", avx2 / 1e6
  printf "JavaScript standalone function    %8.2f M activations/s\n", js / 1e6
  printf "ratio C++ / JavaScript            %8.2f\n", cpp / js
  printf "ratio straight-line / JavaScript  %8.2f\n", straight / js
  printf "ratio the same for AVX2 / JS      %8.2f\n", avx2 / js
}'
