#pragma once

#include <string>

#include "neat/config/config.h"
#include "neat/genome/genome.h"

namespace lab {

// Genome number `index` (from 0) of a file of genome texts written back to
// back, as genom.txt holds them, checked to be one the configuration can
// build a network from. Throws LabError naming the file (and line) and what
// was expected.
neat::Genome loadGenome(const std::string& path, int index, const neat::Config& config);

}  // namespace lab
