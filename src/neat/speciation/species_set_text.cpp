// The species' text form in a saved engine state.
#include <optional>
#include <ostream>
#include <string>

#include "neat/genome/genome_text.h"
#include "neat/speciation/species_set.h"
#include "text/line_reader.h"
#include "text/number_text.h"

namespace neat {

namespace {

// The word is one that readOptional takes back: "none" stands for an empty value, and a finite
// number reads back as exactly the same double.
std::string optionalNumber(const std::optional<double>& value) {
    return value ? text::shortestNumber(*value) : "none";
}

// "none" or a finite number.
std::optional<double> readOptional(const text::LineReader& reader, std::size_t index,
                                   const std::string& form) {
    // "none" is tested first because parseFinite would turn it down. The word is indexed without a
    // bounds check here, so the caller must already know that the line is long enough.
    if (reader.line().words[index] == "none") {
        return std::nullopt;
    }
    const std::optional<double> value = text::parseFinite(reader.line().words[index]);
    if (!value) {
        reader.fail(form);
    }
    return value;
}

}  // namespace

void SpeciesSet::writeText(std::ostream& out) const {
    out << "species-set " << text::shortestNumber(threshold_) << " " << nextKey_ << " "
        << species_.size() << "\n";
    for (const auto& [key, species] : species_) {
        // The member count precedes the members, so the reader knows the exact length of the line:
        // three members make 8 + 3 = 11 words. The representative's genome follows on lines of its
        // own.
        out << "species " << key << " " << species.created << " " << species.lastImproved << " "
            << optionalNumber(species.fitness) << " " << optionalNumber(species.bestFitness) << " "
            << optionalNumber(species.adjustedFitness) << " " << species.members.size();
        for (const GenomeKey member : species.members) {
            out << " " << member;
        }
        out << "\n" << toText(species.representative);
    }
}

void SpeciesSet::readText(text::LineReader& reader, const GenomeConfig& genome) {
    const std::string form = "'species-set <threshold> <next key> <count>'";
    reader.expect("species-set", 4, form);
    // Uses parseFinite and not number<double>, which would let "nan" and "inf" through.
    const std::optional<double> threshold = text::parseFinite(reader.line().words[1]);
    if (!threshold) {
        reader.fail(form);
    }
    threshold_ = *threshold;
    nextKey_ = reader.number<int>(2, form);
    const std::size_t count = reader.count(3, form);

    species_.clear();
    speciesOfGenome_.clear();
    const std::string speciesForm =
        "'species <key> <created> <last improved> <fitness> <best> <adjusted> <count> "
        "<members...>'";
    for (std::size_t i = 0; i < count; ++i) {
        // `s` refers to the reader's own current line and is no copy, so its words must be used
        // before readGenome moves the reader on.
        const auto& s = reader.expect("species", speciesForm).words;
        // Must come before the readOptional calls, which index words 4 to 6 directly.
        if (s.size() < 8) {
            reader.fail(speciesForm);
        }
        Species species;
        species.key = reader.number<int>(1, speciesForm);
        species.created = reader.number<int>(2, speciesForm);
        species.lastImproved = reader.number<int>(3, speciesForm);
        species.fitness = readOptional(reader, 4, speciesForm);
        species.bestFitness = readOptional(reader, 5, speciesForm);
        species.adjustedFitness = readOptional(reader, 6, speciesForm);
        const std::size_t members = reader.count(7, speciesForm);
        if (s.size() != 8 + members) {
            reader.fail(speciesForm);
        }
        for (std::size_t m = 0; m < members; ++m) {
            species.members.push_back(reader.number<int>(8 + m, speciesForm));
        }
        // A next key of 5 admits keys up to 4. The check comes before readGenome so that the error
        // still names and quotes the species line.
        if (species.key >= nextKey_ || species.members.empty() ||
            species_.count(species.key) != 0) {
            reader.fail("species with members and keys below the next species key, each once");
        }
        // Speciation walks members and population side by side.
        for (std::size_t m = 1; m < species.members.size(); ++m) {
            // Equal neighbours fail too: 3 5 5 is refused at m = 2, so no genome is listed twice
            // in one species.
            if (species.members[m] <= species.members[m - 1]) {
                reader.fail("members in ascending order");
            }
        }
        species.representative = readGenome(reader, genome);
        species_[species.key] = std::move(species);
    }
    // Runs after the loop, once species_ holds every species read.
    indexMembers();
}

}  // namespace neat
