#!/usr/bin/env bash
# Installs what is missing, builds Zindle and runs every test: the unit and
# end-to-end suite, the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, a bounded run of each fuzzer, and the engine's
# and the game's tests built for aarch64 and run under qemu-user.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

stage() { printf '\n==== %s ====\n' "$*"; }

"$root/scripts/setup.sh"

stage "build and test"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" -j "$jobs" --output-on-failure

# LeakSanitizer is part of this stage: the end-to-end tests run the real
# program to its normal end, and a leak there fails them.
stage "build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DZINDLE_SANITIZE=ON -DZINDLE_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-sanitize" -j "$jobs"
# zindle-lab carries LeakSanitizer's suppressions for the libraries behind
# `report` (src/lab/leak_suppressions.cpp), so the tests that run it end to
# end check its own code for leaks and nothing else.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$root/build-sanitize" -j "$jobs" --output-on-failure
# The README's worked example, train then report, under the sanitizers.
lab_run=$(mktemp -d)
trap 'rm -rf "$lab_run"' EXIT
"$root/build-sanitize/src/lab/zindle-lab" train --seed 7 --generations 3 --max-frames 2000 \
  --config "$root/build-sanitize/src/lab/config-params.txt" --courses 1 --validation-courses 0 \
  --out "$lab_run/run" >/dev/null
# The lab's own recipe, a few generations of it, champion validation included.
"$root/build-sanitize/src/lab/zindle-lab" train --seed 7 --generations 3 --max-frames 2000 \
  --validation-courses 7555 --test-courses 100 --out "$lab_run/recipe" >/dev/null
"$root/build-sanitize/src/lab/zindle-lab" report --dir "$lab_run/run" --out "$lab_run/report"
"$root/build-sanitize/src/lab/zindle-lab" report --dir "$lab_run/run" --out "$lab_run/svg" \
  --format svg
unset ASAN_OPTIONS UBSAN_OPTIONS

if [[ -x "$root/scripts/fuzz.sh" ]]; then
  stage "fuzzing"
  "$root/scripts/fuzz.sh" "${ZINDLE_FUZZ_SECONDS:-60}"
fi

# The engine's and the game's processor-dependent code on another processor:
# cross-built for aarch64 and run under qemu-user, on its SVE and NEON lanes.
stage "engine and game tests on aarch64 under qemu-user"
"$root/scripts/test-arm64.sh" "$root/build-arm64"

stage "all tests passed"
