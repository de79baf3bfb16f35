#include <gtest/gtest.h>

#include "neat/genome/debug_validate.h"
#include "neat/genome/genome.h"
#include "test_support.h"

namespace {

using neat_test::makeGenome;
using neat_test::node;

// Debug builds, the sanitizer build among them, validate every genome the
// engine makes; release builds must not pay for it.
TEST(DebugValidateTest, ChecksInDebugBuildsOnly) {
    const neat::GenomeConfig config = neat_test::handConfig(2, 1);
    const neat::Genome sound = makeGenome(1, {node(0), node(3)}, {{-1, 3, 1.0}, {3, 0, 1.0}});
    const neat::Genome cyclic = makeGenome(1, {node(0), node(3), node(4)},
                                           {{-1, 3, 1.0}, {3, 4, 1.0}, {4, 3, 1.0}, {4, 0, 1.0}});
    EXPECT_NO_THROW(NEAT_DEBUG_VALIDATE(sound, config));
#ifdef NDEBUG
    EXPECT_NO_THROW(NEAT_DEBUG_VALIDATE(cyclic, config));
#else
    EXPECT_THROW(NEAT_DEBUG_VALIDATE(cyclic, config), neat::GenomeInvariantError);
#endif
}

}  // namespace
