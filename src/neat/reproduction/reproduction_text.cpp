// The genome key counter's text form in a saved engine state.
#include <ostream>

#include "neat/reproduction/reproduction.h"
#include "text/line_reader.h"

namespace neat {

void Reproduction::writeText(std::ostream& out) const {
    out << "next-genome-key " << nextGenomeKey_ << "\n";
}

void Reproduction::readText(text::LineReader& reader) {
    const std::string form = "'next-genome-key <number>'";
    reader.expect("next-genome-key", 2, form);
    nextGenomeKey_ = reader.number<int>(1, form);
}

}  // namespace neat
