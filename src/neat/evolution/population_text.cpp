// The population's text form in a saved engine state, and the checks that
// its parts fit together.
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "neat/evolution/population.h"
#include "neat/genome/genome_text.h"
#include "text/line_reader.h"

namespace neat {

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
    out << "streaks " << streaks.size();
    for (const auto& [key, streak] : streaks) {
        out << " " << key << " " << streak;
    }
    out << "\n";
    if (steadiest_) {
        out << "steadiest 1 " << steadiest_->thresholdStreak << "\n" << toText(*steadiest_);
    } else {
        out << "steadiest 0\n";
    }
}

void Population::readText(text::LineReader& reader) {
    {
        const std::string form = "'generation <number>'";
        reader.expect("generation", 2, form);
        generation_ = reader.number<int>(1, form);
        if (generation_ < 0) {
            reader.fail("a generation number of at least 0");
        }
    }
    {
        const std::string form = "'evaluated 0|1'";
        const auto& t = reader.expect("evaluated", 2, form).words;
        if (t[1] != "0" && t[1] != "1") {
            reader.fail(form);
        }
        evaluated_ = t[1] == "1";
    }
    {
        const std::string form = "'random <random engine state>'";
        const text::Line& line = reader.expect("random", form);
        if (!random_.setStateText(line.text.substr(line.words[0].size()))) {
            reader.fail(form);
        }
    }
    const int counterLine = reader.lastLineNumber() + 1;
    reproduction_.readText(reader);
    const int trackerLine = reader.lastLineNumber() + 1;
    tracker_.readText(reader);
    species_.readText(reader, config_.genome);

    const std::string form = "'population <count>'";
    reader.expect("population", 2, form);
    const int populationLine = reader.line().number;
    const std::size_t count = reader.count(1, form);
    if (count == 0) {
        reader.fail("at least one genome in the population");
    }
    population_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const int genomeLine = reader.lastLineNumber() + 1;
        Genome genome = readGenome(reader, config_.genome);
        const GenomeKey key = genome.key;
        if (!population_.emplace(key, std::move(genome)).second) {
            reader.failAt(genomeLine, "genomes with distinct keys",
                          "genome " + std::to_string(key));
        }
    }
    listGenomes(population_, evaluation_);

    {
        const std::string bestForm = "'best 0|1'";
        const auto& t = reader.expect("best", 2, bestForm).words;
        if (t[1] != "0" && t[1] != "1") {
            reader.fail(bestForm);
        }
        if (evaluated_ && t[1] == "0") {
            reader.fail("'best 1': a best genome after an evaluated generation");
        }
        best_.reset();
        if (t[1] == "1") {
            best_ = readGenome(reader, config_.genome);
        }
    }
    {
        const std::string streakForm = "'streaks <count> <genome key> <streak>...'";
        const auto& t = reader.expect("streaks", streakForm).words;
        if (t.size() < 2) {
            reader.fail(streakForm);
        }
        const std::size_t streaks = reader.count(1, streakForm);
        if (t.size() != 2 + 2 * streaks) {
            reader.fail(streakForm);
        }
        for (std::size_t i = 0; i < streaks; ++i) {
            const auto key = reader.number<GenomeKey>(2 + 2 * i, streakForm);
            const int streak = reader.number<int>(3 + 2 * i, streakForm);
            const auto found = population_.find(key);
            if (found == population_.end() || streak < 1) {
                reader.fail("streaks of the population's genomes, each at least 1");
            }
            found->second.thresholdStreak = streak;
        }
    }
    {
        const std::string steadyForm = "'steadiest 0' or 'steadiest 1 <streak>'";
        const auto& t = reader.expect("steadiest", steadyForm).words;
        steadiest_.reset();
        if (t.size() == 3 && t[1] == "1") {
            const int streak = reader.number<int>(2, steadyForm);
            if (streak < 1) {
                reader.fail(steadyForm);
            }
            steadiest_ = readGenome(reader, config_.genome);
            steadiest_->thresholdStreak = streak;
        } else if (t.size() != 2 || t[1] != "0") {
            reader.fail(steadyForm);
        }
    }

    // Each part may read well and still not fit the others; the run would
    // then fail far from the file, so the whole is judged here, at the line
    // that the misfit shows on.
    std::map<GenomeKey, int> membership;
    for (const auto& [key, species] : species_.species()) {
        for (const GenomeKey member : species.members) {
            ++membership[member];
        }
    }
    const std::string populationGot = "population " + std::to_string(count);
    for (const auto& [key, genome] : population_) {
        const auto found = membership.find(key);
        if (membership.size() != population_.size() || found == membership.end() ||
            found->second != 1) {
            reader.failAt(populationLine,
                          "species whose members are exactly the population's genomes",
                          populationGot);
        }
        if (key >= reproduction_.nextGenomeKey()) {
            reader.failAt(counterLine, "genome keys below the next genome key",
                          "next-genome-key " + std::to_string(reproduction_.nextGenomeKey()));
        }
        if (!genome.nodes.empty() && genome.nodes.rbegin()->first >= tracker_.nextNodeKey()) {
            reader.failAt(trackerLine, "node keys below the tracker's next node key",
                          "tracker " + std::to_string(tracker_.nextNodeKey()) + " ...");
        }
        if (evaluated_ && !genome.fitness) {
            reader.failAt(populationLine, "a fitness for every genome of an evaluated generation",
                          populationGot);
        }
    }
}

}  // namespace neat
