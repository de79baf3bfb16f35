#pragma once

#include "files/result_set.h"
#include "lab/report/common/picture_format.h"
#include "lab/report/input/fitness_history.h"

namespace lab {

// Best and mean fitness per generation, with the band of mean ± one standard
// deviation when the table holds it.
void drawFitnessPlot(const FitnessHistory& history, files::ResultFile& file, PictureFormat format);

}  // namespace lab
