#pragma once

#include <vector>

#include "neat/genome/genome.h"

namespace neat {

// Networks of different shapes cannot share a NetworkBatch, yet genomes of
// one species differ in a few genes. Padded to the union of their
// structures, with the genes each lacks set to add nothing, they all have
// one shape and run side by side.
//
// Fills `padded` with a copy of each of `genomes` (keys, fitness and all)
// that has the union's structure: every node gene any of them has, a missing
// one with bias 0 and response 1, and every connection enabled in any of
// them, enabled, with weight 0 where the genome lacks it or has it disabled.
// On finite inputs a padded network decides as its genome's does: a node sums
// its links in key order, the genome's own in their own order, and a link of
// weight 0 from a finite value adds a zero, which can change the sum at most
// from -0 to +0.
//
// Returns false, `padded` then unspecified, where padding could change a
// value or cannot give one network: nodes of one key with different
// activations or aggregations, an aggregation other than sum, an activation
// that can be unbounded on finite input (0 times an infinite value is not 0),
// a genome without an enabled connection, or a union with a cycle.
bool padToUnion(const std::vector<const Genome*>& genomes, std::vector<Genome>& padded);

}  // namespace neat
