#!/usr/bin/env bash
# Installs what is missing, builds Zindle and starts a training run in a window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" --target zindle

# The program reads config-params.txt beside itself and floor.png from the
# working directory; the build puts both in the program's folder.
cd "$root/build/src/window"
exec ./zindle
