// The population's text form in a saved engine state, and the checks that
// its parts fit together.
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "neat/evolution/population.h"
#include "neat/genome/genome_text.h"
#include "text/line_reader.h"

namespace neat {

// The order of the parts is the format: readText takes them in this same order, so a part added or
// moved here has to change there too.
void Population::writeText(std::ostream& out) const {
    out << "generation " << generation_ << "\n";
    out << "evaluated " << (evaluated_ ? 1 : 0) << "\n";
    out << "random " << random_.stateText() << "\n";
    reproduction_.writeText(out);
    tracker_.writeText(out);
    species_.writeText(out);

    out << "population " << population_.size() << "\n";
    for (const auto& entry : population_) {
        out << toText(entry.second);
    }
    out << "best " << (best_ ? 1 : 0) << "\n";
    if (best_) {
        out << toText(*best_);
    }
    // Threshold streaks are no part of a genome's text: key and streak of
    // every genome that has one, then the steadiest genome of the run.
    std::vector<std::pair<GenomeKey, int>> streaks;
    for (const auto& [key, genome] : population_) {
        if (genome.thresholdStreak > 0) {
            streaks.emplace_back(key, genome.thresholdStreak);
        }
    }
    // Genomes 4 and 9 with streaks 2 and 1 give 'streaks 2 4 2 9 1'.
    out << "streaks " << streaks.size();
    for (const auto& [key, streak] : streaks) {
        out << " " << key << " " << streak;
    }
    out << "\n";
    // Written in full because it is a copy whose original may have left the population.
    if (steadiest_) {
        out << "steadiest 1 " << steadiest_->thresholdStreak << "\n" << toText(*steadiest_);
    } else {
        out << "steadiest 0\n";
    }
}

namespace {

// A line '<key> 0|1'.
bool readFlag(text::LineReader& reader, const std::string& key) {
    const std::string form = "'" + key + " 0|1'";
    const auto& words = reader.expect(key, 2, form).words;
    if (words[1] != "0" && words[1] != "1") {
        reader.fail(form);
    }
    return words[1] == "1";
}

// 'population <count>' and that many genomes of distinct keys; `line` is
// set to the number of the first line.
GenomeMap readGenomes(text::LineReader& reader, const GenomeConfig& config, int& line) {
    const std::string form = "'population <count>'";
    line = reader.expect("population", 2, form).number;
    const std::size_t count = reader.count(1, form);
    // An empty population is refused because evaluation needs a best genome and the mean criterion
    // divides by the number of genomes.
    if (count == 0) {
        reader.fail("at least one genome in the population");
    }
    GenomeMap genomes;
    for (std::size_t i = 0; i < count; ++i) {
        // Noted before the genome's lines are consumed, so that a duplicate key is reported where
        // that genome starts.
        const int genomeLine = reader.lastLineNumber() + 1;
        Genome genome = readGenome(reader, config);
        // Copied out first, because the emplace below moves the genome away and the message still
        // needs its key.
        const GenomeKey key = genome.key;
        if (!genomes.emplace(key, std::move(genome)).second) {
            reader.failAt(genomeLine, "genomes with distinct keys",
                          "genome " + std::to_string(key));
        }
    }
    return genomes;
}

// 'streaks <count> <genome key> <streak>...', each streak set on its genome.
void readStreaks(text::LineReader& reader, GenomeMap& genomes) {
    const std::string form = "'streaks <count> <genome key> <streak>...'";
    const auto& words = reader.expect("streaks", form).words;
    // Makes sure that the count word exists before it is read.
    if (words.size() < 2) {
        reader.fail(form);
    }
    const std::size_t streaks = reader.count(1, form);
    // In 'streaks 2 4 2 9 1' there are 2 + 2 * 2 = 6 words; the pair for i = 1 is at words 4 and
    // 5, key 9 with streak 1.
    if (words.size() != 2 + 2 * streaks) {
        reader.fail(form);
    }
    for (std::size_t i = 0; i < streaks; ++i) {
        const auto key = reader.number<GenomeKey>(2 + 2 * i, form);
        const int streak = reader.number<int>(3 + 2 * i, form);
        const auto found = genomes.find(key);
        // A streak below 1 is malformed because writeText lists only genomes whose streak is above
        // 0.
        if (found == genomes.end() || streak < 1) {
            reader.fail("streaks of the population's genomes, each at least 1");
        }
        found->second.thresholdStreak = streak;
    }
}

// 'steadiest 0', or 'steadiest 1 <streak>' and the genome.
std::optional<Genome> readSteadiest(text::LineReader& reader, const GenomeConfig& config) {
    const std::string form = "'steadiest 0' or 'steadiest 1 <streak>'";
    const auto& words = reader.expect("steadiest", form).words;
    if (words.size() == 2 && words[1] == "0") {
        return std::nullopt;
    }
    if (words.size() != 3 || words[1] != "1") {
        reader.fail(form);
    }
    // Taken from the current line before readGenome moves the reader on.
    const int streak = reader.number<int>(2, form);
    if (streak < 1) {
        reader.fail(form);
    }
    Genome steadiest = readGenome(reader, config);
    steadiest.thresholdStreak = streak;
    return steadiest;
}

}  // namespace

// Members are overwritten as their parts are read, so a failure leaves a mix of old and new state.
// Later steps lean on earlier ones: the best genome is checked against evaluated_, streaks need
// the genomes in place, and checkPartsFit needs everything.
void Population::readText(text::LineReader& reader) {
    {
        const std::string form = "'generation <number>'";
        reader.expect("generation", 2, form);
        generation_ = reader.number<int>(1, form);
        if (generation_ < 0) {
            reader.fail("a generation number of at least 0");
        }
    }
    evaluated_ = readFlag(reader, "evaluated");
    {
        const std::string form = "'random <random engine state>'";
        const text::Line& line = reader.expect("random", form);
        // The engine state is the whole rest of the line after the keyword, separating space
        // included, which counts on the keyword standing at the very start of the line.
        if (!random_.setStateText(line.text.substr(line.words[0].size()))) {
            reader.fail(form);
        }
    }
    PartLines lines;
    // Start lines are noted before each part is read, so that checkPartsFit can still point at
    // them once the reader is far past.
    lines.counter = reader.lastLineNumber() + 1;
    reproduction_.readText(reader);
    lines.tracker = reader.lastLineNumber() + 1;
    tracker_.readText(reader);
    species_.readText(reader, config_.genome);
    population_ = readGenomes(reader, config_.genome, lines.population);
    // The list refers to the genomes in population_, so the streaks set on the map further down
    // are seen through it as well.
    listGenomes(population_, evaluation_);

    const bool hasBest = readFlag(reader, "best");
    // Evaluating a generation sets best_, and winner() would throw without it. The reverse is
    // allowed: a generation bred but not yet played comes with a best genome and evaluated 0.
    if (evaluated_ && !hasBest) {
        reader.fail("'best 1': a best genome after an evaluated generation");
    }
    best_.reset();
    if (hasBest) {
        best_ = readGenome(reader, config_.genome);
    }
    readStreaks(reader, population_);
    steadiest_ = readSteadiest(reader, config_.genome);
    checkPartsFit(reader, lines);
}

// Each part may read well and still not fit the others; the run would then
// fail far from the file, so the whole is judged here, at the line that the
// misfit shows on.
void Population::checkPartsFit(const text::LineReader& reader, const PartLines& lines) const {
    // Counts how many times each genome key appears as a member over all species.
    std::map<GenomeKey, int> membership;
    for (const auto& [key, species] : species_.species()) {
        for (const GenomeKey member : species.members) {
            ++membership[member];
        }
    }
    const std::string populationGot = "population " + std::to_string(population_.size());
    for (const auto& [key, genome] : population_) {
        const auto found = membership.find(key);
        // Equal sizes with every genome found rule out members that are not in the population, and
        // a count of 1 rules out a genome listed twice. For genomes 1 and 2, members 1, 2, 3 fail
        // on size, and members 1, 1, 2 fail on the count.
        if (membership.size() != population_.size() || found == membership.end() ||
            found->second != 1) {
            reader.failAt(lines.population,
                          "species whose members are exactly the population's genomes",
                          populationGot);
        }
        // A genome at or above the counter could later share its key with a new one: a highest key
        // of 41 needs a counter of at least 42.
        if (key >= reproduction_.nextGenomeKey()) {
            reader.failAt(lines.counter, "genome keys below the next genome key",
                          "next-genome-key " + std::to_string(reproduction_.nextGenomeKey()));
        }
        // Nodes are held in key order, so the last one has the highest key and stands for all; the
        // emptiness test comes first because an empty map has no last element.
        if (!genome.nodes.empty() && genome.nodes.rbegin()->first >= tracker_.nextNodeKey()) {
            reader.failAt(lines.tracker, "node keys below the tracker's next node key",
                          "tracker " + std::to_string(tracker_.nextNodeKey()) + " ...");
        }
        // criterionReached dereferences each fitness without a test of its own and may be called
        // straight after loading.
        if (evaluated_ && !genome.fitness) {
            reader.failAt(lines.population, "a fitness for every genome of an evaluated generation",
                          populationGot);
        }
    }
}

}  // namespace neat
