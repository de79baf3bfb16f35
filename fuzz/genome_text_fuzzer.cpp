// Feeds arbitrary bytes to the genome text parser. Whatever it accepts must
// write back to text that reads back to the same genome.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "neat/genome/genome_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const neat::Genome genome = neat::parseGenome(text);
        const std::string written = neat::toText(genome);
        if (neat::toText(neat::parseGenome(written)) != written) {
            std::abort();
        }
    } catch (const neat::GenomeParseError&) {
    }
    return 0;
}
