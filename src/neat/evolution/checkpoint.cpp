/*
 * Saves and restores a run's state as text: a header line, the population, the statistics and a
 * footer line. Reading follows the order of writing exactly, because each part consumes its own
 * lines from the shared reader and leaves the next part to start where it stopped.
 */
#include "neat/evolution/checkpoint.h"

#include <sstream>

namespace neat {

namespace {

constexpr const char* kHeader = "engine-state 1";
constexpr const char* kFooter = "end-engine-state";

std::string quoted(const char* line) {
    return std::string("'") + line + "'";
}

}  // namespace

std::string writeEngineState(const Population& population, const StatisticsReporter& stats) {
    std::ostringstream out;
    out << kHeader << "\n";
    population.writeText(out);
    stats.writeText(out);
    out << kFooter << "\n";
    return out.str();
}

void readEngineState(text::LineReader& reader, Population& population, StatisticsReporter& stats) {
    if (!reader.next() || reader.line().text != kHeader) {
        reader.fail(quoted(kHeader));
    }
    // The population's text opens with its generation line.
    const int generationLine = reader.lastLineNumber() + 1;
    // Must precede the statistics, both in the text and for the consistency check below.
    population.readText(reader);
    stats.readText(reader, population.config().genome);
    if (!reader.next() || reader.line().text != kFooter) {
        reader.fail(quoted(kFooter));
    }
    // The collector hears every evaluated generation: its last row is the
    // generation in hand.
    const std::vector<int>& rows = stats.generations();
    // No rows at all is accepted. If the last row is 7 but the population stands at generation 8,
    // or at 7 without being evaluated, the two parts disagree and the error points at the
    // generation line noted earlier.
    if (!rows.empty() && (!population.evaluated() || rows.back() != population.generation())) {
        reader.failAt(generationLine,
                      "'generation " + std::to_string(rows.back()) +
                          "', evaluated, as the last statistics row",
                      "generation " + std::to_string(population.generation()));
    }
}

void readEngineState(const std::string& text, int firstLine, Population& population,
                     StatisticsReporter& stats) {
    text::LineReader reader(text, {}, firstLine);
    readEngineState(reader, population, stats);
    // Here the state has to be the whole text, so a further line after the footer is an error; the
    // overload above leaves such lines to its caller.
    if (reader.next()) {
        reader.fail(std::string("nothing after ") + quoted(kFooter));
    }
}

}  // namespace neat
