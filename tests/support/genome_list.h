#pragma once

#include <vector>

#include "neat/genome/genome.h"
#include "neat/speciation/species.h"

// The (key, genome) list a generation is scored through, over genomes a test
// keeps in a vector of its own (which must outlive the list).
inline neat::GenomeList listOf(std::vector<neat::Genome>& genomes) {
    neat::GenomeList list;
    for (neat::Genome& genome : genomes) {
        list.emplace_back(genome.key, &genome);
    }
    return list;
}
