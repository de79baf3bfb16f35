#include "neat/evolution/checkpoint.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "neat/genome/genome_text.h"
#include "text/number_text.h"

namespace neat {

// The one place that sees the engine's private state.
struct CheckpointAccess {
    static std::string write(const Population& population, const StatisticsReporter& stats);
    static void read(const std::string& text, int firstLine, Population& population,
                     StatisticsReporter& stats);
    // What a restored state breaks among the invariants the run relies on;
    // empty when it keeps them all.
    static std::string inconsistency(const Population& population, const StatisticsReporter& stats);
};

namespace {

constexpr const char* kHeader = "engine-state 1";
constexpr const char* kFooter = "end-engine-state";

std::string optionalNumber(const std::optional<double>& value) {
    return value ? text::shortestNumber(*value) : "none";
}

// Reads the state line by line; every failure names the line.
class StateReader {
  public:
    StateReader(const std::string& text, int firstLine) : firstLine_(firstLine) {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines_.push_back(line);
        }
    }

    [[noreturn]] void fail(const std::string& expected) const {
        const std::size_t at = next_ == 0 ? 0 : next_ - 1;
        std::string got = at < lines_.size() ? lines_[at] : "end of file";
        if (got.size() > 60) {
            got = got.substr(0, 57) + "...";
        }
        throw CheckpointError("line " + std::to_string(firstLine_ + static_cast<int>(at)) +
                              ": expected " + expected + ", got '" + got + "'");
    }

    // The next line's words; its first must be `key`.
    std::vector<std::string> line(const std::string& key, const std::string& form) {
        if (next_ >= lines_.size()) {
            ++next_;
            fail(form);
        }
        std::istringstream words(lines_[next_++]);
        std::vector<std::string> tokens;
        for (std::string word; words >> word;) {
            tokens.push_back(word);
        }
        if (tokens.empty() || tokens[0] != key) {
            fail(form);
        }
        return tokens;
    }

    std::string rawLine(const std::string& form) {
        if (next_ >= lines_.size()) {
            ++next_;
            fail(form);
        }
        return lines_[next_++];
    }

    // A genome text, from its "genome" line to its "end" line, that keeps
    // the invariants of `config`.
    Genome genome(const GenomeConfig& config) {
        const std::size_t start = next_;
        std::string text;
        while (true) {
            const std::string raw = rawLine("a genome text ending with 'end'");
            text += raw + "\n";
            if (raw == "end") {
                break;
            }
        }
        try {
            Genome genome = parseGenome(text);
            genome.validate(config);
            return genome;
        } catch (const GenomeInvariantError& error) {
            throw CheckpointError("line " + std::to_string(firstLine_ + static_cast<int>(start)) +
                                  ": expected a genome of this configuration: " + error.what());
        } catch (const GenomeParseError& error) {
            // Its line numbers count within the genome text.
            const std::string message = error.what();
            int inner = 1;
            std::size_t rest = 0;
            if (message.rfind("line ", 0) == 0) {
                inner = std::stoi(message.substr(5));
                rest = message.find(':');
            }
            throw CheckpointError(
                "line " + std::to_string(firstLine_ + static_cast<int>(start) + inner - 1) +
                (rest == std::string::npos ? ": " + message : message.substr(rest)));
        }
    }

    bool done() const { return next_ >= lines_.size(); }

  private:
    int firstLine_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

template <typename T>
T parseNumber(StateReader& reader, const std::string& token, const std::string& form) {
    T value{};
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    if (result.ec != std::errc() || result.ptr != token.data() + token.size()) {
        reader.fail(form);
    }
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) {
            reader.fail(form);
        }
    }
    return value;
}

std::optional<double> parseOptional(StateReader& reader, const std::string& token,
                                    const std::string& form) {
    if (token == "none") {
        return std::nullopt;
    }
    return parseNumber<double>(reader, token, form);
}

// A count that sizes what follows: bounded, so a corrupt file cannot ask for
// unbounded memory.
std::size_t parseCount(StateReader& reader, const std::string& token, const std::string& form) {
    const long value = parseNumber<long>(reader, token, form);
    if (value < 0 || value > 100000000) {
        reader.fail(form);
    }
    return static_cast<std::size_t>(value);
}

}  // namespace

std::string CheckpointAccess::inconsistency(const Population& population,
                                            const StatisticsReporter& stats) {
    if (population.generation_ < 0) {
        return "a generation number of at least 0";
    }
    if (population.population_.empty()) {
        return "at least one genome in the population";
    }
    std::map<GenomeKey, int> membership;
    for (const auto& [key, species] : population.species_.species_) {
        if (key >= population.species_.nextKey_ || species.members.empty()) {
            return "species with members and keys below the next species key";
        }
        for (const GenomeKey member : species.members) {
            ++membership[member];
        }
    }
    if (membership.size() != population.population_.size()) {
        return "species whose members are exactly the population's genomes";
    }
    for (const auto& [key, genome] : population.population_) {
        const auto found = membership.find(key);
        if (found == membership.end() || found->second != 1) {
            return "species whose members are exactly the population's genomes";
        }
        if (key >= population.reproduction_.nextGenomeKey_) {
            return "genome keys below the next genome key";
        }
        if (!genome.nodes.empty() &&
            genome.nodes.rbegin()->first >= population.tracker_.nextNodeKey_) {
            return "node keys below the tracker's next node key";
        }
        if (population.evaluated_ && !genome.fitness) {
            return "a fitness for every genome of an evaluated generation";
        }
    }
    if (population.evaluated_ && !population.best_) {
        return "a best genome after an evaluated generation";
    }
    if (stats.generations_.size() != stats.mostFitGenomes_.size()) {
        return "one most fit genome per statistics row";
    }
    return "";
}

std::string CheckpointAccess::write(const Population& population, const StatisticsReporter& stats) {
    std::ostringstream out;
    out << kHeader << "\n";
    out << "generation " << population.generation_ << "\n";
    out << "evaluated " << (population.evaluated_ ? 1 : 0) << "\n";
    std::ostringstream engine;
    engine << population.random_.engine();
    out << "random " << engine.str() << "\n";
    out << "next-genome-key " << population.reproduction_.nextGenomeKey_ << "\n";

    const InnovationTracker& tracker = population.tracker_;
    out << "tracker " << tracker.nextNodeKey_ << " " << tracker.initialHiddenKeys_.size();
    for (const NodeKey key : tracker.initialHiddenKeys_) {
        out << " " << key;
    }
    out << "\nsplits " << tracker.splitsThisGeneration_.size();
    for (const auto& [connection, node] : tracker.splitsThisGeneration_) {
        out << " " << connection.input << " " << connection.output << " " << node;
    }
    out << "\n";

    const SpeciesSet& set = population.species_;
    out << "species-set " << text::shortestNumber(set.threshold_) << " " << set.nextKey_ << " "
        << set.species_.size() << "\n";
    for (const auto& [key, species] : set.species_) {
        out << "species " << key << " " << species.created << " " << species.lastImproved << " "
            << optionalNumber(species.fitness) << " " << optionalNumber(species.bestFitness) << " "
            << optionalNumber(species.adjustedFitness) << " " << species.members.size();
        for (const GenomeKey member : species.members) {
            out << " " << member;
        }
        out << "\n" << toText(species.representative);
    }

    out << "population " << population.population_.size() << "\n";
    for (const auto& entry : population.population_) {
        out << toText(entry.second);
    }
    out << "best " << (population.best_ ? 1 : 0) << "\n";
    if (population.best_) {
        out << toText(*population.best_);
    }
    // Threshold streaks are no part of a genome's text: key and streak of
    // every genome that has one, then the steadiest genome of the run.
    std::vector<std::pair<GenomeKey, int>> streaks;
    for (const auto& [key, genome] : population.population_) {
        if (genome.thresholdStreak > 0) {
            streaks.emplace_back(key, genome.thresholdStreak);
        }
    }
    out << "streaks " << streaks.size();
    for (const auto& [key, streak] : streaks) {
        out << " " << key << " " << streak;
    }
    out << "\n";
    if (population.steadiest_) {
        out << "steadiest 1 " << population.steadiest_->thresholdStreak << "\n"
            << toText(*population.steadiest_);
    } else {
        out << "steadiest 0\n";
    }

    out << "statistics " << stats.currentGeneration_ << " " << stats.generations_.size() << "\n";
    for (std::size_t i = 0; i < stats.generations_.size(); ++i) {
        out << "row " << stats.generations_[i] << " " << text::shortestNumber(stats.meanFitness_[i])
            << " " << text::shortestNumber(stats.stdevFitness_[i]) << " "
            << stats.speciesByGeneration_[i].size();
        for (const auto& [key, record] : stats.speciesByGeneration_[i]) {
            out << " " << key << " " << record.size << " "
                << text::shortestNumber(record.meanFitness);
        }
        out << "\n" << toText(stats.mostFitGenomes_[i]);
    }
    out << kFooter << "\n";
    return out.str();
}

void CheckpointAccess::read(const std::string& text, int firstLine, Population& population,
                            StatisticsReporter& stats) {
    StateReader reader(text, firstLine);
    if (reader.rawLine(std::string("'") + kHeader + "'") != kHeader) {
        reader.fail(std::string("'") + kHeader + "'");
    }
    {
        const std::string form = "'generation <number>'";
        const auto t = reader.line("generation", form);
        if (t.size() != 2) {
            reader.fail(form);
        }
        population.generation_ = parseNumber<int>(reader, t[1], form);
    }
    {
        const std::string form = "'evaluated 0|1'";
        const auto t = reader.line("evaluated", form);
        if (t.size() != 2 || (t[1] != "0" && t[1] != "1")) {
            reader.fail(form);
        }
        population.evaluated_ = t[1] == "1";
    }
    {
        const std::string form = "'random <random engine state>'";
        const std::string raw = reader.rawLine(form);
        if (raw.rfind("random ", 0) != 0) {
            reader.fail(form);
        }
        // The engine's own text: its state words, then its position among
        // them, which must lie within them.
        std::istringstream words(raw.substr(7));
        std::vector<std::string> tokens;
        for (std::string word; words >> word;) {
            tokens.push_back(word);
        }
        constexpr std::size_t stateSize = std::mt19937_64::state_size;
        if (tokens.size() != stateSize + 1 ||
            parseNumber<unsigned long>(reader, tokens.back(), form) > stateSize) {
            reader.fail(form);
        }
        for (const std::string& token : tokens) {
            parseNumber<unsigned long long>(reader, token, form);
        }
        std::istringstream in(raw.substr(7));
        in >> population.random_.engine();
        if (in.fail()) {
            reader.fail(form);
        }
    }
    {
        const std::string form = "'next-genome-key <number>'";
        const auto t = reader.line("next-genome-key", form);
        if (t.size() != 2) {
            reader.fail(form);
        }
        population.reproduction_.nextGenomeKey_ = parseNumber<int>(reader, t[1], form);
    }
    {
        const std::string form = "'tracker <next node key> <count> <keys...>'";
        const auto t = reader.line("tracker", form);
        if (t.size() < 3) {
            reader.fail(form);
        }
        InnovationTracker& tracker = population.tracker_;
        tracker.nextNodeKey_ = parseNumber<int>(reader, t[1], form);
        const std::size_t count = parseCount(reader, t[2], form);
        if (t.size() != 3 + count) {
            reader.fail(form);
        }
        tracker.initialHiddenKeys_.clear();
        for (std::size_t i = 0; i < count; ++i) {
            tracker.initialHiddenKeys_.push_back(parseNumber<int>(reader, t[3 + i], form));
        }
        const std::string splitForm = "'splits <count> <in> <out> <node>...'";
        const auto s = reader.line("splits", splitForm);
        if (s.size() < 2) {
            reader.fail(splitForm);
        }
        const std::size_t splits = parseCount(reader, s[1], splitForm);
        if (s.size() != 2 + 3 * splits) {
            reader.fail(splitForm);
        }
        tracker.splitsThisGeneration_.clear();
        for (std::size_t i = 0; i < splits; ++i) {
            const ConnectionKey key{parseNumber<int>(reader, s[2 + 3 * i], splitForm),
                                    parseNumber<int>(reader, s[3 + 3 * i], splitForm)};
            tracker.splitsThisGeneration_[key] = parseNumber<int>(reader, s[4 + 3 * i], splitForm);
        }
    }
    SpeciesSet& set = population.species_;
    set.species_.clear();
    set.speciesOfGenome_.clear();
    {
        const std::string form = "'species-set <threshold> <next key> <count>'";
        const auto t = reader.line("species-set", form);
        if (t.size() != 4) {
            reader.fail(form);
        }
        set.threshold_ = parseNumber<double>(reader, t[1], form);
        set.nextKey_ = parseNumber<int>(reader, t[2], form);
        const std::size_t count = parseCount(reader, t[3], form);
        const std::string speciesForm =
            "'species <key> <created> <last improved> <fitness> <best> <adjusted> <count> "
            "<members...>'";
        for (std::size_t i = 0; i < count; ++i) {
            const auto s = reader.line("species", speciesForm);
            if (s.size() < 8) {
                reader.fail(speciesForm);
            }
            Species species;
            species.key = parseNumber<int>(reader, s[1], speciesForm);
            species.created = parseNumber<int>(reader, s[2], speciesForm);
            species.lastImproved = parseNumber<int>(reader, s[3], speciesForm);
            species.fitness = parseOptional(reader, s[4], speciesForm);
            species.bestFitness = parseOptional(reader, s[5], speciesForm);
            species.adjustedFitness = parseOptional(reader, s[6], speciesForm);
            const std::size_t members = parseCount(reader, s[7], speciesForm);
            if (s.size() != 8 + members) {
                reader.fail(speciesForm);
            }
            for (std::size_t m = 0; m < members; ++m) {
                const GenomeKey member = parseNumber<int>(reader, s[8 + m], speciesForm);
                species.members.push_back(member);
            }
            species.representative = reader.genome(population.config_.genome);
            set.species_[species.key] = std::move(species);
        }
        set.indexMembers();
    }
    {
        const std::string form = "'population <count>'";
        const auto t = reader.line("population", form);
        if (t.size() != 2) {
            reader.fail(form);
        }
        const std::size_t count = parseCount(reader, t[1], form);
        population.population_.clear();
        for (std::size_t i = 0; i < count; ++i) {
            Genome genome = reader.genome(population.config_.genome);
            const GenomeKey key = genome.key;
            population.population_[key] = std::move(genome);
        }
        if (population.population_.size() != count) {
            reader.fail("genomes with distinct keys");
        }
        listGenomes(population.population_, population.evaluation_);
    }
    {
        const std::string form = "'best 0|1'";
        const auto t = reader.line("best", form);
        if (t.size() != 2 || (t[1] != "0" && t[1] != "1")) {
            reader.fail(form);
        }
        population.best_.reset();
        if (t[1] == "1") {
            population.best_ = reader.genome(population.config_.genome);
        }
    }
    {
        const std::string form = "'streaks <count> <genome key> <streak>...'";
        const auto t = reader.line("streaks", form);
        if (t.size() < 2) {
            reader.fail(form);
        }
        const std::size_t count = parseCount(reader, t[1], form);
        if (t.size() != 2 + 2 * count) {
            reader.fail(form);
        }
        for (std::size_t i = 0; i < count; ++i) {
            const auto key = parseNumber<GenomeKey>(reader, t[2 + 2 * i], form);
            const int streak = parseNumber<int>(reader, t[3 + 2 * i], form);
            const auto found = population.population_.find(key);
            if (found == population.population_.end() || streak < 1) {
                reader.fail("streaks of the population's genomes, each at least 1");
            }
            found->second.thresholdStreak = streak;
        }
    }
    {
        const std::string form = "'steadiest 0' or 'steadiest 1 <streak>'";
        const auto t = reader.line("steadiest", form);
        population.steadiest_.reset();
        if (t.size() == 3 && t[1] == "1") {
            const int streak = parseNumber<int>(reader, t[2], form);
            if (streak < 1) {
                reader.fail(form);
            }
            population.steadiest_ = reader.genome(population.config_.genome);
            population.steadiest_->thresholdStreak = streak;
        } else if (t.size() != 2 || t[1] != "0") {
            reader.fail(form);
        }
    }
    {
        const std::string form = "'statistics <current generation> <rows>'";
        const auto t = reader.line("statistics", form);
        if (t.size() != 3) {
            reader.fail(form);
        }
        stats.currentGeneration_ = parseNumber<int>(reader, t[1], form);
        const std::size_t rows = parseCount(reader, t[2], form);
        stats.generations_.clear();
        stats.meanFitness_.clear();
        stats.stdevFitness_.clear();
        stats.speciesByGeneration_.clear();
        stats.mostFitGenomes_.clear();
        const std::string rowForm =
            "'row <generation> <mean fitness> <fitness stdev> <count> <species size mean>...'";
        for (std::size_t i = 0; i < rows; ++i) {
            const auto r = reader.line("row", rowForm);
            if (r.size() < 5) {
                reader.fail(rowForm);
            }
            stats.generations_.push_back(parseNumber<int>(reader, r[1], rowForm));
            stats.meanFitness_.push_back(parseNumber<double>(reader, r[2], rowForm));
            stats.stdevFitness_.push_back(parseNumber<double>(reader, r[3], rowForm));
            const std::size_t species = parseCount(reader, r[4], rowForm);
            if (r.size() != 5 + 3 * species) {
                reader.fail(rowForm);
            }
            std::map<int, StatisticsReporter::SpeciesRecord> records;
            for (std::size_t s = 0; s < species; ++s) {
                StatisticsReporter::SpeciesRecord record;
                const int key = parseNumber<int>(reader, r[5 + 3 * s], rowForm);
                record.size = parseNumber<int>(reader, r[6 + 3 * s], rowForm);
                record.meanFitness = parseNumber<double>(reader, r[7 + 3 * s], rowForm);
                records[key] = record;
            }
            stats.speciesByGeneration_.push_back(std::move(records));
            stats.mostFitGenomes_.push_back(reader.genome(population.config_.genome));
        }
    }
    if (reader.rawLine(std::string("'") + kFooter + "'") != kFooter) {
        reader.fail(std::string("'") + kFooter + "'");
    }
    // Each part may read well and still not fit the others; the run would
    // then fail far from the file, so the whole is judged here.
    const std::string broken = inconsistency(population, stats);
    if (!broken.empty()) {
        reader.fail(broken);
    }
    if (!reader.done()) {
        reader.rawLine("nothing");
        reader.fail(std::string("nothing after '") + kFooter + "'");
    }
}

std::string writeEngineState(const Population& population, const StatisticsReporter& stats) {
    return CheckpointAccess::write(population, stats);
}

void readEngineState(const std::string& text, int firstLine, Population& population,
                     StatisticsReporter& stats) {
    CheckpointAccess::read(text, firstLine, population, stats);
}

}  // namespace neat
