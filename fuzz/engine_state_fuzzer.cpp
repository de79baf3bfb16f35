// Feeds arbitrary bytes to the engine's checkpoint reader. It must refuse
// them with a CheckpointError or take them up whole: a state it accepts must
// write back to text that reads back to the same state.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "neat/evolution/checkpoint.h"

namespace {

neat::Config smallConfig() {
    neat::Config config;
    config.genome.numInputs = 2;
    config.genome.numOutputs = 1;
    config.run.populationSize = 6;
    return config;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const neat::Config config = smallConfig();
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        neat::Population population(config, 1);
        neat::StatisticsReporter stats;
        neat::readEngineState(text, 1, population, stats);
        const std::string written = neat::writeEngineState(population, stats);
        neat::Population again(config, 2);
        neat::StatisticsReporter againStats;
        neat::readEngineState(written, 1, again, againStats);
        if (neat::writeEngineState(again, againStats) != written) {
            std::abort();
        }
    } catch (const neat::CheckpointError&) {
    }
    return 0;
}
