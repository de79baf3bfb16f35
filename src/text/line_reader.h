#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/line_error.h"
#include "text/number_text.h"

namespace text {

// One line of a text: its number in the file, its text without the line
// ending, and its words (split at blanks). Views into the reader's text.
struct Line {
    int number = 0;
    std::string_view text;
    std::vector<std::string_view> words;
};

// Reads a text line by line for the parsers of the program's text forms
// (genomes, checkpoints and their parts), so that every one of them counts
// lines, splits words and words its errors the same way. A part read from
// the middle of a file goes on from the line its caller has reached, so its
// errors name the file's own line numbers.
//
// The text is not copied: it must outlive the reader.
class LineReader {
  public:
    // Whether blank lines and lines whose first word starts with '#' are
    // passed over (texts people write) or read like any other (texts only
    // the program writes, where such a line is a fault).
    enum class Blanks { Read, Skipped };

    // `source` names the text in errors (a file's path; empty for none);
    // `firstLine` is the number of the text's first line in that file.
    explicit LineReader(std::string_view text, std::string source = {}, int firstLine = 1,
                        Blanks blanks = Blanks::Read);

    // Moves to the next line; false when the text has none left, and the
    // reader then stands at the end of the text.
    bool next();
    // Moves to the next line, which must exist and start with the word
    // `key`; otherwise fails expecting `form`.
    const Line& expect(std::string_view key, const std::string& form);
    // The same for a line of exactly `words` words.
    const Line& expect(std::string_view key, std::size_t words, const std::string& form);

    // The line moved to last. At the end of the text it is the line after
    // the last one, with no words.
    const Line& line() const { return line_; }
    bool atEnd() const { return atEnd_; }
    // The number of the text's last line read so far.
    int lastLineNumber() const { return lastNumber_; }
    // Every byte of the text before the current line: what a checksum on
    // that line covers.
    std::string_view textBefore() const { return text_.substr(0, lineStart_); }

    // Word `index` of the current line as a number, the whole word (see
    // parseNumber); otherwise fails expecting `form`.
    template <typename T>
    T number(std::size_t index, const std::string& form) const {
        const std::optional<T> value =
            index < line_.words.size() ? parseNumber<T>(line_.words[index]) : std::nullopt;
        if (!value) {
            fail(form);
        }
        return *value;
    }
    // A count of items that follow, bounded so that a corrupt text cannot
    // ask for unbounded memory.
    std::size_t count(std::size_t index, const std::string& form) const;

    // Throws a LineError at the current line, quoting it ("end of text" at
    // the end).
    [[noreturn]] void fail(const std::string& expected) const;
    [[noreturn]] void fail(const std::string& expected, const std::string& got) const;
    // The same at an earlier line, quoting `got`.
    [[noreturn]] void failAt(int line, const std::string& expected, const std::string& got) const;

  private:
    std::string_view text_;
    std::string source_;
    Blanks blanks_;
    std::size_t lineStart_ = 0;  // where the current line starts
    std::size_t nextStart_ = 0;  // where the line after it starts
    int lastNumber_;
    bool atEnd_ = false;
    Line line_;
};

}  // namespace text
