#!/usr/bin/env bash
# Cross-builds the NEAT engine and the game library for aarch64 with
# Debian's cross compiler and the arm64 builds of the libraries they need
# (multiarch), with the tests of the code that differs by processor: the
# network's (evaluation kernels, batches, node groups), the node functions'
# and the game's (the lanes, the world, the courses, the training core).
# Runs them under qemu-user; the lane and kernel equivalence tests among them
# run on every vector target the emulated processor offers (SVE and NEON).
# Installs what it needs with apt (root or sudo). Prints ctest's summary
# line; exits non-zero when a test fails.
#
#   scripts/test-arm64.sh [BUILD_DIR]     (default: build-arm64)
#
# ZINDLE_ARM64_JOBS sets the build's parallel jobs (default: 2).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-arm64"}
jobs=${ZINDLE_ARM64_JOBS:-2}
triplet=aarch64-linux-gnu

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  as_root=(sudo)
fi
packages=(g++-aarch64-linux-gnu qemu-user cmake ninja-build pkg-config
  libhwy-dev:arm64 libinih-dev:arm64 libgtest-dev:arm64 libtbb-dev:arm64)
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if ((${#missing[@]} > 0)); then
  echo "test-arm64: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    "${as_root[@]}" dpkg --add-architecture arm64
  fi
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The arm64 libraries' pkg-config files, not the build machine's.
export PKG_CONFIG_LIBDIR=/usr/lib/$triplet/pkgconfig:/usr/share/pkgconfig
export PKG_CONFIG_PATH=
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=aarch64 \
  -DCMAKE_CXX_COMPILER=$triplet-g++ \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=qemu-aarch64;-L;/usr/$triplet" \
  -DZINDLE_ENGINE_AND_GAME_ONLY=ON -DZINDLE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"
# ctest runs each test through the emulator; its last lines are the summary.
ctest --test-dir "$build" -j "$jobs" --output-on-failure 2>&1 | tee "$build/ctest.log" |
  grep -E "tests passed|tests failed|The following tests FAILED|^\s+[0-9]+ - " || true
grep -q "100% tests passed" "$build/ctest.log"
