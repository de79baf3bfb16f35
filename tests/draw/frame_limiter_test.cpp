#include "draw/frame_limiter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FrameLimiter, SleepsUntilTheFrameIsDueAndKeepsTheBeat) {
    struct Case {
        const char* name;
        std::uint64_t due, now, period, sleep, nextDue;
    };
    for (const Case c : {
             Case{"no time spent yet", 1000, 995, 5, 5, 1005},
             Case{"part of the frame used", 1000, 998, 5, 2, 1005},
             Case{"exactly on time", 1000, 1000, 5, 0, 1005},
             Case{"a little late: the next frame is shorter", 1000, 1003, 5, 0, 1005},
             Case{"a whole frame late: no catching up", 1000, 1005, 5, 0, 1010},
             Case{"far behind: the beat starts again", 1000, 1040, 5, 0, 1045},
             Case{"clock ticks of a real counter", 5'000'000, 4'100'000, 5'000'000, 900'000,
                  10'000'000},
         }) {
        const draw::FrameLimiter::Beat beat = draw::FrameLimiter::beat(c.due, c.now, c.period);
        EXPECT_EQ(beat.sleep, c.sleep) << c.name;
        EXPECT_EQ(beat.nextDue, c.nextDue) << c.name;
    }
}

// Whatever each frame's work, frames never come faster than the rate: a
// frame starts no earlier than its beat, so the frames from j to k span at
// least k - j - 1 beats. And work that fits in a beat costs no frames at all.
TEST(FrameLimiter, NeverRunsAheadOfTheRateAndLosesNoFrameToShortWork) {
    const std::uint64_t period = 5;
    const std::uint64_t work[] = {0, 1, 4, 5, 6, 12, 0, 3, 9, 2, 0, 4, 4, 4, 4, 4};
    std::vector<std::uint64_t> starts;
    std::uint64_t now = 100;
    std::uint64_t due = now;
    for (const std::uint64_t spent : work) {
        const draw::FrameLimiter::Beat beat = draw::FrameLimiter::beat(due, now, period);
        now += beat.sleep;
        due = beat.nextDue;
        starts.push_back(now);
        now += spent;
    }
    for (std::size_t k = 0; k < starts.size(); ++k) {
        for (std::size_t j = 0; j < k; ++j) {
            EXPECT_GE(starts[k] - starts[j], (k - j - 1) * period) << j << " to " << k;
        }
    }
    // The last five frames' work fits in a beat: they start exactly one beat apart.
    for (std::size_t k = starts.size() - 4; k < starts.size(); ++k) {
        EXPECT_EQ(starts[k] - starts[k - 1], period) << k;
    }
}

}  // namespace
