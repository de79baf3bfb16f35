#pragma once

#include <iosfwd>
#include <map>
#include <utility>
#include <vector>

#include "neat/config/config.h"
#include "neat/speciation/species.h"

namespace text {
class LineReader;
}  // namespace text

namespace neat {

// Divides a population into species by compatibility distance and keeps the
// species (and their ids) from one generation to the next.
//
// Each generation a genome joins the first species, oldest first, whose
// representative from the previous generation lies within the threshold;
// a genome that fits none founds a new species and becomes its
// representative, and later genomes are compared with it too. Afterwards a
// surviving species takes as its new representative the member closest to
// its old one, so the species drifts with its members instead of staying
// tied to an ancestor. A species left without members disappears.
//
// With a target number of species, the threshold moves by one step after
// each speciation towards that number (more species than wanted: wider),
// never below the configured minimum.
class SpeciesSet {
  public:
    explicit SpeciesSet(const SpeciationConfig& config);

    void speciate(const GenomeList& population, int generation);

    const std::map<int, Species>& species() const { return species_; }
    std::map<int, Species>& species() { return species_; }
    bool empty() const { return species_.empty(); }
    std::size_t size() const { return species_.size(); }

    // The species holding `genome`; throws std::out_of_range for a genome
    // that was not in the last speciated population.
    int speciesOf(GenomeKey genome) const;
    const Species& get(int speciesKey) const { return species_.at(speciesKey); }

    void remove(int speciesKey);
    void clear();

    double threshold() const { return threshold_; }

    // Its lines in a saved engine state:
    //   species-set <threshold> <next key> <count>
    // then for every species its line and its representative's genome text:
    //   species <key> <created> <last improved> <fitness> <best> <adjusted>
    //           <count> <members...>
    void writeText(std::ostream& out) const;
    // Takes up those lines from the reader's next ones; representatives must
    // be genomes of `genome`. Throws text::LineError naming the line.
    void readText(text::LineReader& reader, const GenomeConfig& genome);

  private:
    // Rebuilds speciesOfGenome_ from the species' members.
    void indexMembers();

    SpeciationConfig config_;
    double threshold_;
    int nextKey_ = 1;
    std::map<int, Species> species_;
    // (genome, species) for every member, by genome key: built in one pass
    // over the population, where a hash map would allocate per genome.
    std::vector<std::pair<GenomeKey, int>> speciesOfGenome_;
};

}  // namespace neat
