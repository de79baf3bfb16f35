/*
 * Covers the reader that walks a text line by line, splits each line into words and reports
 * failures with their place. The tests step with next(), check a line's shape with expect() and
 * read single words with number() or count(), whose index 0 is the keyword. A failure arrives as a
 * LineError, and its message is compared in full because people see it as it stands.
 */
#include "text/line_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using text::LineError;
using text::LineReader;

// Returns a plain string when nothing is thrown, so a missing error shows up as a mismatch;
// exceptions other than LineError pass through.
std::string errorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const LineError& error) {
        return error.what();
    }
    return "no error";
}

// By default blank lines come back with no words and a line starting with # is split like the
// others.
TEST(LineReader, CountsEveryLineFromTheFirstLineNumberAndSplitsWords) {
    const std::string text = "alpha 1  2\r\n\n# note\n\tbeta\t3\nlast";
    LineReader reader(text, "f.txt", 10);
    std::vector<int> numbers;
    std::vector<std::vector<std::string>> words;
    while (reader.next()) {
        numbers.push_back(reader.line().number);
        words.emplace_back(reader.line().words.begin(), reader.line().words.end());
    }
    EXPECT_EQ(numbers, (std::vector<int>{10, 11, 12, 13, 14}));
    EXPECT_EQ(words, (std::vector<std::vector<std::string>>{
                         {"alpha", "1", "2"}, {}, {"#", "note"}, {"beta", "3"}, {"last"}}));
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(reader.lastLineNumber(), 14);
    // Once next() has failed, the current line is one past the last, 15 here, while
    // lastLineNumber() stays at 14.
    EXPECT_EQ(reader.line().number, 15);
    EXPECT_EQ(reader.textBefore(), text);
}

TEST(LineReader, SkipsBlankAndCommentLinesOnlyWhenAsked) {
    const std::string text = "\n  \n# a comment\nkey 1\n#\nkey 2\n";
    LineReader reader(text, {}, 1, LineReader::Blanks::Skipped);
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.line().number, 4);
    EXPECT_EQ(reader.textBefore(), "\n  \n# a comment\n");
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.line().number, 6);
    EXPECT_FALSE(reader.next());
    EXPECT_EQ(reader.lastLineNumber(), 6);
}

// Every failure is one line naming the source, the line, what was expected
// and what was found; the located part stands alone for callers that name
// the file themselves.
TEST(LineReader, FailuresNameSourceLineExpectationAndFinding) {
    const std::string longLine = "key " + std::string(100, 'x');
    const std::string text = "count 7\ncount many\nkey\n\n" + longLine + "\n";
    struct Case {
        std::function<void(LineReader&)> read;
        std::string message;
    };
    const Case cases[] = {
        {[](LineReader& r) { r.expect("other", "'other <n>'"); },
         "run/c.txt: line 5: expected 'other <n>', got 'count 7'"},
        {[](LineReader& r) { r.expect("count", 3, "'count <a> <b>'"); },
         "run/c.txt: line 5: expected 'count <a> <b>', got 'count 7'"},
        {[](LineReader& r) {
             r.next();
             r.expect("count", 2, "'count <n>'");
             r.number<int>(1, "'count <number>'");
         },
         "run/c.txt: line 6: expected 'count <number>', got 'count many'"},
        {[](LineReader& r) {
             r.next();
             r.next();
             r.next();
             r.expect("key", "'key <value>'");  // a blank line
         },
         "run/c.txt: line 8: expected 'key <value>', got ''"},
        {[](LineReader& r) {
             for (int i = 0; i < 4; ++i) {
                 r.next();
             }
             // The line has 104 characters and is shown cut to 80: "key ", 73 x's and three dots.
             r.expect("key", 3, "'key <a> <b>'");
         },
         "run/c.txt: line 9: expected 'key <a> <b>', got 'key " + std::string(73, 'x') + "...'"},
        {[](LineReader& r) {
             while (r.next()) {
             }
             r.fail("'end'");
         },
         "run/c.txt: line 10: expected 'end', got 'end of text'"},
        {[](LineReader& r) {
             r.next();
             r.next();
             r.failAt(5, "a count below 5", "count 7");
         },
         "run/c.txt: line 5: expected a count below 5, got 'count 7'"},
    };
    for (const Case& c : cases) {
        LineReader reader(text, "run/c.txt", 5);
        EXPECT_EQ(errorOf([&] { c.read(reader); }), c.message);
    }
    LineReader unnamed(text);
    try {
        unnamed.expect("other", "'other'");
        FAIL();
    } catch (const LineError& error) {
        // An empty source leaves out the prefix, and numbering starts at 1 by default.
        EXPECT_STREQ(error.what(), "line 1: expected 'other', got 'count 7'");
        EXPECT_EQ(error.source(), "");
        EXPECT_EQ(error.line(), 1);
    }
    LineReader named(text, "c.txt");
    try {
        named.expect("other", "'other'");
        FAIL();
    } catch (const LineError& error) {
        EXPECT_EQ(error.source(), "c.txt");
        EXPECT_EQ(error.located(), "line 1: expected 'other', got 'count 7'");
    }
}

TEST(LineReader, NumbersAreWholeWordsAndCountsAreBounded) {
    const std::string text = "n 12 -3 +4 5x 1.5 0x1f 100000001 nan";
    LineReader reader(text);
    reader.next();
    EXPECT_EQ(reader.number<int>(1, "n"), 12);
    EXPECT_EQ(reader.number<int>(2, "n"), -3);
    EXPECT_EQ(reader.number<double>(5, "n"), 1.5);
    // Words 3 to 6 are +4, 5x, 1.5 and 0x1f, none a whole plain integer; index 9 lies past the
    // last word, nan at 8, and must throw as well.
    for (std::size_t bad : {3u, 4u, 5u, 6u, 9u}) {
        EXPECT_THROW(reader.number<int>(bad, "n"), LineError) << bad;
    }
    // A negative word is refused for an unsigned type, not wrapped to a large value.
    EXPECT_THROW(reader.number<unsigned>(2, "n"), LineError);
    EXPECT_EQ(reader.count(1, "n"), 12u);
    EXPECT_THROW(reader.count(2, "n"), LineError);
    // 100000001 fits an int, so it is the upper bound of count() that refuses it.
    EXPECT_THROW(reader.count(7, "n"), LineError);
    EXPECT_FALSE(text::parseFinite("nan"));
    EXPECT_FALSE(text::parseFinite("-inf"));
    // parseNumber lets infinity through; parseFinite is the one that refuses it.
    EXPECT_TRUE(text::parseNumber<double>("inf"));
}

}  // namespace
