// Given text shown in a message: one line, bad bytes as \xNN, well-formed
// UTF-8 as it is, long text cut, blanks trimmed.

#include "text/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace text {

namespace {

struct ShownCase {
    const char* name;
    std::string given;
    std::string shown;
};

TEST(ShownText, OneLineShowsBadBytesEscapedAndGoodTextAsItIs) {
    const ShownCase cases[] = {
        {"plain", "config.txt: line 3: expected x", "config.txt: line 3: expected x"},
        {"line breaks", "first\nsecond\r\n", "first second  "},
        {"control characters", std::string("a\x1b[2J\tb\0c", 9), "a\\x1b[2J\\x09b\\x00c"},
        {"delete",
         "\x7f"
         "ELF",
         "\\x7fELF"},
        {"bytes that are not UTF-8", "\xff\xfe=\x80", "\\xff\\xfe=\\x80"},
        {"a sequence cut short", "caf\xc3", "caf\\xc3"},
        {"an overlong form", "\xc0\xaf", "\\xc0\\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"a byte-order mark", "\xef\xbb\xbfgenome 1", "\\xef\\xbb\\xbfgenome 1"},
        {"well-formed UTF-8", "Generacija \xc5\xbe \xe2\x82\xac \xf0\x9f\x99\x82",
         "Generacija \xc5\xbe \xe2\x82\xac \xf0\x9f\x99\x82"},
    };
    for (const ShownCase& c : cases) {
        EXPECT_EQ(oneLine(c.given), c.shown) << c.name;
    }
}

TEST(ShownText, AnExcerptIsCutToItsLengthThenFlattened) {
    EXPECT_EQ(excerpt("short"), "short");
    const std::string longest(kExcerptLength, 'x');
    EXPECT_EQ(excerpt(longest), longest);
    EXPECT_EQ(excerpt(longest + "y"), std::string(kExcerptLength - 3, 'x') + "...");
    // Cut by bytes first: an escape never grows the cut text past its bytes.
    EXPECT_EQ(excerpt(std::string(kExcerptLength + 5, '\x01')), [] {
        std::string escaped;
        for (std::size_t i = 0; i < kExcerptLength - 3; ++i) {
            escaped += "\\x01";
        }
        return escaped + "...";
    }());
}

TEST(ShownText, TrimmedTakesBlanksFromBothEndsOnly) {
    EXPECT_EQ(trimmed("  a b\t\r\n"), "a b");
    EXPECT_EQ(trimmed(" \t\r\n"), "");
    EXPECT_EQ(trimmed(""), "");
    EXPECT_EQ(trimmed(" a\r ", " \t"), "a\r");
}

}  // namespace

}  // namespace text
