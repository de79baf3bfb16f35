#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (seconds per target, default 60) on the corpus kept in fuzz/corpus.
# Every crash or hang found is kept there as a regression case.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$root/build-fuzz"

CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZINDLE_FUZZ=ON -DZINDLE_BUILD_TESTS=OFF -DZINDLE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target config_fuzzer genome_text_fuzzer engine_state_fuzzer

for target in config_fuzzer genome_text_fuzzer engine_state_fuzzer; do
  corpus="$root/fuzz/corpus/${target%_fuzzer}"
  # New inputs go to a scratch folder, so that a run does not grow the repo.
  scratch=$(mktemp -d)
  echo "fuzz: $target for ${seconds}s"
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$scratch/" "$scratch" "$corpus" >"$scratch/log" 2>&1; then
    tail -n 40 "$scratch/log"
    echo "fuzz: $target failed; the input that broke it is in $scratch" >&2
    exit 1
  fi
  tail -n 3 "$scratch/log"
  rm -rf "$scratch"
done
