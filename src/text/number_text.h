#pragma once

#include <string>

namespace text {

// The shortest decimal text that reads back as exactly `value`, e.g. "0.1",
// "-3", "1e-05". The one way numbers are written to files and messages, so
// that what a file holds and what an error quotes always agree.
std::string shortestNumber(double value);

}  // namespace text
