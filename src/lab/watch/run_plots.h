#pragma once

#include <vector>

#include "draw/font.h"
#include "draw/surface.h"
#include "lab/common/live_run.h"

namespace lab {

// The watch window's two small plots of a run so far, each filling its
// whole `area` (painted from scratch): the best and the mean fitness per
// generation as lines, and the species' sizes per generation stacked, one
// colour per species id. Both span the generations published so far, so
// they grow from the left while the run goes on; with more generations than
// columns, each column shows the generation under it.
void drawFitnessPlot(draw::Surface& area, const std::vector<LiveGeneration>& rows,
                     const draw::Font& font);
void drawSpeciesPlot(draw::Surface& area, const std::vector<LiveGeneration>& rows,
                     const draw::Font& font);

}  // namespace lab
