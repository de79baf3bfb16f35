#pragma once

#include <string>
#include <vector>

#include "files/result_set.h"
#include "lab/report/common/picture_format.h"

namespace lab {

// One box of a box plot: a variant's values and its name under the box.
struct BoxGroup {
    std::string label;
    std::vector<double> values;
};

// A box per group, side by side: the box from the lower to the upper quartile
// (interpolated as compare's table gives them), a thick line at the median,
// whiskers to the lowest and highest value, and every value as a dot, since
// a sweep has few runs a variant and each one counts. A group without values
// gets its label and no box.
void drawBoxPlot(const std::vector<BoxGroup>& groups, const std::string& title,
                 const std::string& yLabel, files::ResultFile& file, PictureFormat format);

}  // namespace lab
