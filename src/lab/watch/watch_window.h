#pragma once

#include "lab/watch/watch_command.h"

namespace lab {

// The window on a training run's folder, until the viewer closes it: the
// genome the run publishes (lab/common/live_run.h) playing fresh courses,
// one after another, with its network beside it as `play` shows it, a newer
// genome taking over at the next course; under the play field the fitness
// and species plots, under the network the run's state. The files are read
// again about twice a second. The view is drawn at one size and scaled to
// the window, which the viewer may resize; below the smallest readable
// scale it shows the part the viewer moves to. Throws LabError naming the
// folder or file that cannot be used, or when there is no display.
void watchInWindow(const WatchOptions& options);

}  // namespace lab
