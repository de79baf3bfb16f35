#pragma once

#include <string>

#include "files/result_set.h"
#include "lab/report/common/picture_format.h"
#include "lab/report/input/fitness_history.h"

namespace lab {

// Best and mean fitness per generation, with the band of mean ± one standard
// deviation when the table holds it.
// `axisName` names the fitness axis (per course, or summed over courses).
void drawFitnessPlot(const FitnessHistory& history, const std::string& axisName,
                     files::ResultFile& file, PictureFormat format);

}  // namespace lab
