#include "neat/genome/compact_genome.h"
#include "neat/genome/genome.h"

namespace neat {

// The formula has one implementation, on flat gene arrays, the form that
// speciation calls many times per generation.
double Genome::distance(const Genome& other, const SpeciationConfig& config) const {
    return compatibilityDistance(CompactGenome(*this), CompactGenome(other), config);
}

}  // namespace neat
