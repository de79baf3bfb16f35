#pragma once

#include <string>
#include <vector>

#include "neat/genome/genome.h"
#include "text/line_error.h"
#include "text/line_reader.h"

namespace neat {

// Text that does not hold a genome in the form toText writes. what() is one line
// starting with "line <n>: " and saying what was expected and what was found.
using GenomeParseError = text::LineError;

// The human-readable text form of a genome, one item per line, ending with a
// newline, for example:
//
//   genome 42
//   fitness 3.19
//   node 0 output bias -0.25 response 1 activation sigmoid aggregation sum
//   node 7 hidden bias 0 response 1 activation relu aggregation sum
//   connection -1 0 weight 0.5 enabled
//   connection -1 7 weight 1 disabled
//   end
//
// "fitness none" stands for a genome without fitness. Doubles are written in
// the shortest form that reads back to the same value, so parseGenome(toText(g))
// equals g. Several texts written back to back can be read with parseGenomes.
std::string toText(const Genome& genome);

// Reads exactly one genome (blank lines and lines starting with '#' are skipped).
// Throws GenomeParseError for malformed text, a duplicate node or connection, a
// connection to or from a node the text does not define, output keys that are
// not 0 ... n-1, or anything after "end".
Genome parseGenome(const std::string& text);

// Reads every genome of text holding zero or more of them back to back.
std::vector<Genome> parseGenomes(const std::string& text);

// Reads one genome text from the reader's next line to its "end" line, as
// parseGenome does, for a text that holds genomes among other lines.
Genome readGenome(text::LineReader& reader);

// The same for a genome an engine of `config` takes up again (a saved
// state): it must also keep the invariants of `config` (refused at its
// "genome" line) and have a finite fitness or none.
Genome readGenome(text::LineReader& reader, const GenomeConfig& config);

}  // namespace neat
