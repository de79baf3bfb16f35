#pragma once

#include "files/result_set.h"
#include "lab/report/common/picture_format.h"
#include "lab/report/input/species_history.h"

namespace lab {

// Species sizes per generation stacked on each other, one colour per species
// id (the lowest id at the bottom), each band labelled with its id where it is
// thick enough, so that births, growth and extinctions show.
void drawSpeciesSizesPlot(const SpeciesHistory& sizes, files::ResultFile& file,
                          PictureFormat format);

// Each species' mean fitness per generation as a line in the species' colour,
// broken where the species did not exist. The species with the highest mean
// fitness over the run (all of them when there are few) are drawn strong and
// labelled with their ids, the others faint behind them.
void drawSpeciesFitnessPlot(const SpeciesHistory& fitness, files::ResultFile& file,
                            PictureFormat format);

}  // namespace lab
