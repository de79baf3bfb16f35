#pragma once

#include <cstddef>
#include <vector>

#include "neat/evolution/population.h"

// Genomes whose shapes are too rare for lanes of their own can still share
// lanes when padded to the union of their structures (neat::padToUnion).
// Padding costs every lane the links of the union, so only near kin are
// padded together: genomes that hold the same hidden nodes or nearly, and
// only while the union stays within twice the links of the average member.

// From `rare` (indices into `genomes`), groups of near kin of at least
// `minGenomes` whose union stays small; a genome of no group stays out.
namespace game {

std::vector<std::vector<std::size_t>> gatherKin(const neat::GenomeList& genomes,
                                                const std::vector<std::size_t>& rare,
                                                std::size_t minGenomes);

}  // namespace game
