#include "window/failure_line.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "neat/config/config_error.h"

namespace window {

namespace {

template <typename Thrown>
std::string lineFor(const Thrown& thrown) {
    try {
        throw thrown;
    } catch (...) {
        return failureLine(std::current_exception(), "writing genom.txt");
    }
}

// The program's own errors name their file already; anything else is given
// what the program was doing, so that every failure says where it happened.
TEST(FailureLine, OwnErrorsAsTheyAreOthersWithTheActivity) {
    EXPECT_EQ(lineFor(neat::ConfigError("config-params.txt: line 3: [run] x: expected y, got 'z'")),
              "zindle: config-params.txt: line 3: [run] x: expected y, got 'z'");
    EXPECT_EQ(lineFor(std::bad_alloc()), "zindle: out of memory while writing genom.txt");
    EXPECT_EQ(lineFor(std::length_error("vector::reserve")),
              "zindle: unexpected failure while writing genom.txt (vector::reserve)");
    EXPECT_EQ(lineFor(42), "zindle: unexpected failure of unknown kind while writing genom.txt");
}

TEST(FailureLine, IsAlwaysOneLine) {
    EXPECT_EQ(lineFor(std::runtime_error("first\nsecond\r\n")), "zindle: first second  ");
    EXPECT_EQ(lineFor(std::logic_error("a\nb")),
              "zindle: unexpected failure while writing genom.txt (a b)");
}

// A bad byte in a message (a binary file quoted back) reads as zindle-lab
// shows it, \xNN, and never reaches the terminal as it is.
TEST(FailureLine, ShowsABadByteAsTheLabDoes) {
    EXPECT_EQ(lineFor(std::runtime_error("config-params.txt: line 1: '\x7f"
                                         "ELF\x01\xff'")),
              "zindle: config-params.txt: line 1: '\\x7fELF\\x01\\xff'");
}

}  // namespace

}  // namespace window
