#pragma once

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "neat/genome/genome.h"

namespace neat {

// The genomes of one generation, by key. Ordered, so that every walk over the
// population (evaluation list, speciation, reproduction) is reproducible.
using GenomeMap = std::map<GenomeKey, Genome>;

// A generation's genomes in ascending key order, as pointers into its map.
// The engine builds one such list per generation and walks it instead of the
// map: 10,000 map nodes are a chain of dependent loads, while the genomes of
// a list can be fetched many at a time.
using GenomeList = std::vector<std::pair<GenomeKey, Genome*>>;

// Lists every genome of `population` in `list`, in the map's order. The list
// keeps its storage, so that a generation's list allocates nothing.
void listGenomes(GenomeMap& population, GenomeList& list);

// The first entry of `list` whose key is not below `key` (the list's end if
// none): the genome of that key, if the list holds it.
GenomeList::const_iterator firstFrom(const GenomeList& list, GenomeKey key);

// A group of similar genomes that compete mainly among themselves.
struct Species {
    int key = 0;
    int created = 0;                 // generation in which the species appeared
    int lastImproved = 0;            // generation in which its fitness last rose above its best
    Genome representative;           // speciation compares newcomers with this genome
    std::vector<GenomeKey> members;  // ascending
    // Set when the species' members have been evaluated and judged for
    // stagnation; empty for a species that has not been through that yet.
    std::optional<double> fitness;
    std::optional<double> bestFitness;
    std::optional<double> adjustedFitness;

    int age(int generation) const { return generation - created; }
    int generationsWithoutImprovement(int generation) const { return generation - lastImproved; }

    // The members' genomes, in member order; null for a member the
    // population lacks. One walk through the population finds them, since
    // members and population are both ascending.
    std::vector<const Genome*> memberGenomes(const GenomeList& population) const;

    // The members' fitness values, in member order; a member without a
    // fitness is skipped.
    std::vector<double> memberFitnesses(const GenomeList& population) const;
    // The same from the members' genomes found already (memberGenomes()).
    static std::vector<double> fitnessesOf(const std::vector<const Genome*>& genomes);
};

}  // namespace neat
