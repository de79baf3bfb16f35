/*
 * Cuts a text into numbered lines and words without copying it, and turns every mismatch into a
 * LineError. next() does the moving; the expect overloads build on it and check the line it
 * reached, while count and fail work on that current line. A line's words are replaced by the
 * following next(), so callers must finish with them first.
 */
#include "text/line_reader.h"

#include <utility>

#include "text/shown_text.h"

namespace text {

namespace {

void splitWords(std::string_view text, std::vector<std::string_view>& words) {
    words.clear();
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    };
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && blank(text[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < text.size() && !blank(text[at])) {
            ++at;
        }
        if (at > start) {
            words.push_back(text.substr(start, at - start));
        }
    }
}

}  // namespace

// Starts one below `firstLine`, because next() adds one before it hands out a line.
LineReader::LineReader(std::string_view text, std::string source, int firstLine, Blanks blanks)
    : text_(text), source_(std::move(source)), blanks_(blanks), lastNumber_(firstLine - 1) {
    line_.number = firstLine - 1;
}

bool LineReader::next() {
    while (nextStart_ < text_.size()) {
        lineStart_ = nextStart_;
        const std::size_t end = text_.find('\n', lineStart_);
        // For "a\nb" the next start is 2, then 3, the text's size, which ends the loop. A final
        // newline therefore yields no extra empty line.
        nextStart_ = end == std::string_view::npos ? text_.size() : end + 1;
        std::string_view text = text_.substr(
            lineStart_, (end == std::string_view::npos ? text_.size() : end) - lineStart_);
        if (!text.empty() && text.back() == '\r') {
            text.remove_suffix(1);
        }
        ++lastNumber_;
        line_.number = lastNumber_;
        line_.text = text;
        splitWords(text, line_.words);
        // Skipped lines have already been counted, so later numbers still match the file. The
        // empty test must come first, since front() needs a word.
        if (blanks_ == Blanks::Skipped &&
            (line_.words.empty() || line_.words.front().front() == '#')) {
            continue;
        }
        return true;
    }
    // At the end textBefore() covers the whole text, and further calls give the same line number
    // again.
    lineStart_ = text_.size();
    atEnd_ = true;
    line_.number = lastNumber_ + 1;
    line_.text = {};
    line_.words.clear();
    return false;
}

const Line& LineReader::expect(std::string_view key, const std::string& form) {
    // When next() fails, atEnd_ is set, so the error says "end of text" instead of quoting a line.
    if (!next() || line_.words.empty() || line_.words.front() != key) {
        fail(form);
    }
    return line_;
}

const Line& LineReader::expect(std::string_view key, std::size_t words, const std::string& form) {
    expect(key, form);
    if (line_.words.size() != words) {
        fail(form);
    }
    return line_;
}

std::size_t LineReader::count(std::size_t index, const std::string& form) const {
    const long value = number<long>(index, form);
    // Both 0 and 100000000 pass; parsing as a signed long lets a negative count reach this test.
    if (value < 0 || value > 100000000) {
        fail(form);
    }
    return static_cast<std::size_t>(value);
}

void LineReader::fail(const std::string& expected) const {
    fail(expected, atEnd_ ? "end of text" : excerpt(line_.text));
}

void LineReader::fail(const std::string& expected, const std::string& got) const {
    failAt(line_.number, expected, got);
}

void LineReader::failAt(int line, const std::string& expected, const std::string& got) const {
    throw LineError(source_, line, expected, got);
}

}  // namespace text
