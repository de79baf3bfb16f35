#pragma once

#include <map>
#include <optional>
#include <vector>

#include "neat/genome/genome.h"

namespace neat {

// The genomes of one generation, by key. Ordered, so that every walk over the
// population (evaluation list, speciation, reproduction) is reproducible.
using GenomeMap = std::map<GenomeKey, Genome>;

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
    // members are ascending: a generation asks for every member several
    // times, and a look-up per member in a map of 10,000 genomes misses the
    // cache at nearly every level of the tree.
    std::vector<const Genome*> memberGenomes(const GenomeMap& population) const;

    // The members' fitness values, in member order; a member without a
    // fitness is skipped.
    std::vector<double> memberFitnesses(const GenomeMap& population) const;
    // The same from the members' genomes found already (memberGenomes()).
    static std::vector<double> fitnessesOf(const std::vector<const Genome*>& genomes);
};

}  // namespace neat
