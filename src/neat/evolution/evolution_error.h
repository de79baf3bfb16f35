#pragma once

#include <stdexcept>

namespace neat {

// A run that cannot go on: a genome the evaluation left without a usable
// fitness, or a population that died out while resetting was switched off.
class EvolutionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace neat
