#!/bin/sh
# Makes the figures the documentation shows from the program as it is now,
# so that they cannot drift from it: each figure by the command its caption
# names.
#
#   docs/report-fitness.png      README's worked example (seed 7), report's fitness.png
#   docs/report-network.png      zindle-lab train --seed 5 --threads 1 --generations 150,
#                                then zindle-lab report: its network.png
#   docs/report-first-view.png   that report's index.html in headless Chromium at 1366 x 768
#   docs/play-network.png        zindle-lab play on that champion --seed 1, under Xvfb on
#                                a 1366 x 768 screen, 12 seconds in
#
# Usage: scripts/make-doc-figures.sh [BUILD_DIR]   (default: build)
# Needs Xvfb and chromium (scripts/setup.sh installs both). Writes into docs/.
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
cmake --build "$build" -j2 --target zindle-lab zindle-lab-play window_shot
lab="$build/src/lab/zindle-lab"
shot="$build/tests/e2e/window_shot"
work=$(mktemp -d)
xvfb_pid=
play_pid=
cleanup() {
    [ -n "$play_pid" ] && kill "$play_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
# Run folders named relatively, so that the report page names the run
# "seed5" rather than a temporary path.
cd "$work"

# README's worked example.
"$lab" train --seed 7 --out run7 --config "$build/src/lab/config-params.txt" \
    --courses 1 --validation-courses 0 --generations 30 > run7.log
"$lab" report --dir run7 --out run7/report > /dev/null
cp "$work/run7/report/fitness.png" "$repo/docs/report-fitness.png"

# The default champion of seed 5.
"$lab" train --seed 5 --threads 1 --generations 150 --out seed5 > seed5.log
"$lab" report --dir seed5 --out seed5/report > /dev/null
cp "$work/seed5/report/network.png" "$repo/docs/report-network.png"
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars \
    --user-data-dir="$work/chromium" --window-size=1366,768 \
    --screenshot="$repo/docs/report-first-view.png" \
    "file://$work/seed5/report/index.html" 2> /dev/null

# The play window on a laptop's screen: a private Xvfb display of 1366 x 768.
display=:$(( 90 + $$ % 100 ))
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp > /dev/null 2>&1 &
xvfb_pid=$!
sleep 1
DISPLAY=$display SDL_VIDEODRIVER=x11 "$lab" play "$work/seed5/genom.txt" --seed 1 \
    > /dev/null 2>&1 &
play_pid=$!
sleep 12
"$shot" "$display" Zindle "$repo/docs/play-network.png"

echo "seed 5:"; tail -n 3 "$work/seed5.log"
