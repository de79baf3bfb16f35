#pragma once

#include "files/result_set.h"
#include "lab/report/fitness_history.h"
#include "lab/report/picture_format.h"

namespace lab {

// Best and mean fitness per generation, with the band of mean ± one standard
// deviation when the table holds it.
void drawFitnessPlot(const FitnessHistory& history, files::ResultFile& file, PictureFormat format);

}  // namespace lab
