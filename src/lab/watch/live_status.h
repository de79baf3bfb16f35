#pragma once

#include <string>
#include <vector>

#include "lab/common/live_run.h"

namespace lab {

// The watch window's lines about the run, most telling first: the
// generation and the time it has taken, which genome is playing, the
// champion's validation, restarts, and whether the run goes on or why it
// stopped. `playingKey`: the genome on the field now (-1: none yet), which
// differs from the published one until the next course.
std::vector<std::string> liveStatusLines(const LiveRun& run, int playingKey);

// A time span as a person reads it: "42 s", "12 min 5 s", "3 h 20 min".
std::string durationText(double seconds);

}  // namespace lab
