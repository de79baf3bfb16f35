#include "draw/frame_limiter.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameLimiter, SleepsOnlyForWhatIsLeftOfTheFrame) {
    struct Case {
        std::uint32_t last, now, frameMs, delay;
    };
    for (const Case c : {Case{1000, 1000, 5, 5},      // no time spent yet
                         Case{1000, 1003, 5, 2},      // part of the frame used
                         Case{1000, 1005, 5, 0},      // exactly on time
                         Case{1000, 1040, 5, 0},      // late: no sleep, no catching up
                         Case{0xFFFFFFFEu, 1, 5, 2},  // across the clock's wrap
                         Case{500, 500, 16, 16}}) {
        EXPECT_EQ(draw::FrameLimiter::delayFor(c.last, c.now, c.frameMs), c.delay)
            << c.last << " -> " << c.now;
    }
}

}  // namespace
