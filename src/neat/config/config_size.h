#pragma once

#include <cstdint>
#include <string>

#include "neat/config/config.h"

namespace neat {

// The most genes (nodes and connections) the initial population may hold in
// all. Each gene costs a few hundred bytes once the genomes, their networks
// and the next generation's offspring are alive together, so this bounds the
// run's first generation at a few gigabytes; beyond it a run would spend
// minutes before failing to allocate.
constexpr std::int64_t kMaxInitialPopulationGenes = 10'000'000;

// Nodes and connections of one initial genome as `genome` describes it (for
// `partial`, the expected number of connections, rounded up).
std::int64_t initialGenomeGenes(const GenomeConfig& genome);

// Throws ConfigError naming `sourceName`, the keys that set the size, the
// limit and the size asked for, when population_size × initialGenomeGenes
// exceeds kMaxInitialPopulationGenes.
void checkInitialPopulationSize(const Config& config, const std::string& sourceName);

}  // namespace neat
