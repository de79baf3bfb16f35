#pragma once

#include <string>

#include "neat/evolution/population.h"
#include "neat/report/statistics_reporter.h"
#include "text/line_error.h"
#include "text/line_reader.h"

namespace neat {

// Text that does not hold an engine state as writeEngineState writes it.
// what() is one line, "line <n>: expected ..., got '...'".
using CheckpointError = text::LineError;

// Everything a run needs to go on as if it had never stopped: the genomes
// with their fitness, the species, the innovation record, the genome key
// counter, the engine's random source, the generation number and the
// statistics collected so far. Taken between two run() calls; the
// configuration itself is not part of it. Made of the population's and the
// collector's own text forms between an opening and a closing line.
std::string writeEngineState(const Population& population, const StatisticsReporter& stats);

// Restores a state written by writeEngineState into a population made with
// the same configuration and a collector that has seen nothing. Line numbers
// in errors count from `firstLine`, the text's first line in its file.
// Throws CheckpointError; on a throw both objects are left unusable.
void readEngineState(const std::string& text, int firstLine, Population& population,
                     StatisticsReporter& stats);

// The same for a state that starts at the reader's next line, within a
// longer text; the reader is left on its closing line.
void readEngineState(text::LineReader& reader, Population& population, StatisticsReporter& stats);

}  // namespace neat
