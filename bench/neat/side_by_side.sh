#!/usr/bin/env bash
# The game's 3-5-1 network evaluated by the engine (neat_core_bench's
# gameNetworkActivation) and by a JIT-compiled standalone JavaScript function
# (game_network.js), back to back on the same machine; prints both median
# rates and their ratio.
#
# Usage: bench/neat/side_by_side.sh [build folder] [repetitions]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
repetitions=${2:-5}
bench=$build/bench/neat/neat_core_bench
if [[ ! -x $bench ]]; then
  echo "side_by_side: $bench not found; build the neat_core_bench target first" >&2
  exit 1
fi

json=$("$bench" --benchmark_filter='^gameNetworkActivation$' \
  --benchmark_repetitions="$repetitions" --benchmark_format=json 2>/dev/null)
cpp=$(node -e '
  const runs = JSON.parse(require("fs").readFileSync(0, "utf8")).benchmarks;
  const median = runs.find((run) => run.aggregate_name === "median");
  console.log(Math.round(median["activations/s"]));' <<<"$json")
js=$(node "$here/game_network.js" "$repetitions" | awk '/^activations\/s/ {print $2}')

awk -v cpp="$cpp" -v js="$js" 'BEGIN {
  printf "C++ FeedForwardNetwork::activate  %8.2f M activations/s\n", cpp / 1e6
  printf "JavaScript standalone function    %8.2f M activations/s\n", js / 1e6
  printf "ratio C++ / JavaScript            %8.2f\n", cpp / js
}'
