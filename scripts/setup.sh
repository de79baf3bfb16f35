#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Zindle needs,
# and nothing that is already there. Needs root or sudo for apt.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config
  # libraries
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev libinih-dev
  # the vector code, written once for every instruction set
  libhwy-dev
  # zindle-lab: its command line, its parallel evaluation, plots through
  # PLplot's cairo devices, network graphs
  libcli11-dev libtbb-dev libplplot-dev plplot-driver-cairo libgraphviz-dev
  # the exact binomial confidence bounds of a champion's survival share
  libboost-dev
  # the status-line font and a sans fallback
  fonts-comic-neue fonts-dejavu-core fontconfig
  # tests and benchmarks
  libgtest-dev libbenchmark-dev xvfb libx11-dev libxdamage-dev libxtst-dev
  # the report page checked in a real browser, spoken to over its DevTools
  # protocol
  chromium nlohmann-json3-dev
  # fuzzing
  clang libclang-rt-14-dev
  # zindle-lab sweep's executors, tested against the real schedulers: a
  # one-machine Slurm cluster (controller, node daemon, sbatch and squeue,
  # munge for its authentication) and GNU parallel
  slurmctld slurmd slurm-client munge parallel
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  as_root=(sudo)
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
