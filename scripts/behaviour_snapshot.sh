#!/bin/bash
# Writes what the programs make from fixed seeds into one folder, so that a
# change meant to keep behaviour can be checked byte for byte:
#
#   scripts/behaviour_snapshot.sh build /tmp/before    (on the old commit)
#   scripts/behaviour_snapshot.sh build /tmp/after     (on the new one)
#   diff -r /tmp/before /tmp/after
#
# It covers zindle-lab train (the lab's recipe, the window's recipe, a run
# checkpointed and resumed), score --csv, the window program under SDL's
# dummy driver with its entropy fixed (its configuration ended early by a low
# fitness threshold), and the engine's XOR and pole benchmarks. Takes a few
# minutes on two cores.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR OUT_DIR" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
lab="$build/src/lab/zindle-lab"

# zindle-lab with its progress lines, the times taken aside.
train() {
    "$lab" train "$@" | sed -E 's/  elapsed .*//'
}

# The lab's recipe to the end of the run (accepted, then 1,000 test courses),
# on one and on two threads.
for threads in 1 2; do
    train --seed 7011 --threads "$threads" --out "$out/lab-7011-t$threads" \
        > "$out/lab-7011-t$threads.log"
done
# A short run of the lab's recipe, checkpointed, and the same run resumed
# from its checkpoint.
train --seed 5 --generations 40 --checkpoint-every 20 --test-courses 200 \
    --out "$out/lab-5" > "$out/lab-5.log"
mkdir -p "$out/lab-5-resumed"
cp "$out/lab-5/checkpoint.txt" "$out/lab-5-resumed/from.txt"
train --resume "$out/lab-5-resumed/from.txt" --generations 60 --test-courses 200 \
    --out "$out/lab-5-resumed" > "$out/lab-5-resumed.log"
# The window's recipe, headless.
train --config "$here/assets/config-params.txt" --seed 6 --generations 30 \
    --checkpoint-every 10 --out "$out/window-recipe-6" > "$out/window-recipe-6.log"

"$lab" score "$out/lab-7011-t2/genom.txt" --config "$here/assets/lab-params.txt" --seed 99 \
    --courses 200 --csv > "$out/score-7011.csv"

# The window program: every draw from std::random_device made the same, so
# that the population and the courses are those of a fixed seed.
shim="$out/.fixed_entropy.so"
printf '%s\n' 'unsigned int _ZNSt13random_device9_M_getvalEv(void* self) {' \
    '    static unsigned int next = 20261217u;' \
    '    (void)self;' \
    '    next = next * 1103515245u + 12345u;' \
    '    return next;' \
    '}' > "$out/.fixed_entropy.c"
cc -shared -fPIC -o "$shim" "$out/.fixed_entropy.c"
window="$out/window"
mkdir -p "$window"
cp "$build/src/window/zindle" "$here/assets/floor.png" "$window/"
# The shipped configuration, ended by a low threshold after a few
# generations: every generation is shown in real time.
sed -e 's/^fitness_threshold = .*/fitness_threshold = 25.0/' \
    -e 's/^solution_evaluations = .*/solution_evaluations = 1/' "$here/assets/config-params.txt" \
    > "$window/config-params.txt"
# Timing lines aside, the console reporter's words are the run's.
(cd "$window" && SDL_VIDEODRIVER=dummy LD_PRELOAD="$shim" ./zindle | grep -v '^Generation time' \
    > stdout.txt)
rm -f "$window/zindle" "$shim" "$out/.fixed_entropy.c"

"$build/bench/evolution/xor_bench" | grep '^XOR' > "$out/xor.txt"
"$build/bench/evolution/pole_bench" "$here/bench/evolution/poles-config.txt" 1 20 |
    grep '^POLES' > "$out/poles.txt"
"$build/bench/evolution/pole_bench" --no-velocities "$here/bench/evolution/poles-nv-config.txt" \
    1 20 | grep '^POLES-NV' > "$out/poles-nv.txt"
echo "snapshot in $out"
