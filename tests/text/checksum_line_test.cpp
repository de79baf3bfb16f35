/*
 * Checks the line that seals a text with a hash of everything before it: the hash itself, the
 * line's format, and its refusal when the text was altered, cut or extended. The refusal helper
 * turns each attempt into a string, so acceptance and exact messages are compared alike.
 */
#include "text/checksum_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ChecksumLine, IsTheFnv1aHashOfTheTextBeforeIt) {
    // Published FNV-1a 64-bit values.
    EXPECT_EQ(text::fnv1a64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(text::fnv1a64("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(text::fnv1a64("foobar"), 0x85944171f73967e8ull);
    EXPECT_EQ(text::checksumLine("foobar"), "checksum 85944171f73967e8\n");
}

std::string refusal(const std::string& text) {
    text::LineReader reader(text, "s.txt");
    try {
        reader.next();
        reader.next();
        text::readChecksumLine(reader);
    } catch (const text::LineError& error) {
        return error.what();
    }
    return "taken up";
}

TEST(ChecksumLine, TakesUpTheTextItWasWrittenForOnly) {
    const std::string body = "a 1\nb 2\n";
    const std::string sealed = body + text::checksumLine(body);
    EXPECT_EQ(refusal(sealed), "taken up");
    // Any one byte changed anywhere before the line is caught at the line.
    for (std::size_t at = 0; at < body.size(); ++at) {
        std::string changed = sealed;
        changed[at] = changed[at] == '1' ? '3' : '1';
        if (changed[at] == '\n' || body[at] == '\n') {
            continue;
        }
        EXPECT_EQ(refusal(changed).rfind("s.txt: line 3: expected 'checksum ", 0), 0u) << at;
    }
    EXPECT_EQ(refusal(body),
              "s.txt: line 3: expected 'checksum <16 hex digits>' as the last line (files written "
              "before checksums were added are not taken up), got 'end of text'");
    EXPECT_EQ(refusal(body + "checksum\n"),
              "s.txt: line 3: expected 'checksum <16 hex digits>', got 'checksum'");
    // The checksum itself matches here; the line after it causes the refusal.
    EXPECT_EQ(refusal(sealed + "more\n"),
              "s.txt: line 4: expected nothing after the checksum line, got 'more'");
}

}  // namespace
