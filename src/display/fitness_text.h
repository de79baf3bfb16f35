#pragma once

#include <string>

namespace display {

// The score as the status line shows it: "0" for zero, otherwise rounded to
// hundredths with one or two decimals ("0.1", "1.0", "2.05", "100.0").
// Rounds first, so sums like 0.1 + 0.2 or 2.0499999 show as "0.3" and "2.05".
std::string fitnessText(double fitness);

}  // namespace display
