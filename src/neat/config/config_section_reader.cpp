/*
 * Converts the raw text of one section's keys into numbers, flags, choices and name lists. Each
 * getter fetches its text through require, which throws if the key is absent, then parses and
 * checks it, and reports a bad value through fail with the line it came from. The overloads with a
 * fallback test has first and otherwise defer to the strict getter.
 */
#include "neat/config/config_section_reader.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <system_error>

#include "neat/config/config_error.h"
#include "text/line_error.h"
#include "text/number_text.h"

namespace neat {

namespace {

std::string joined(const std::vector<std::string>& names, const std::string& separator) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : separator) + name;
    }
    return text;
}

}  // namespace

// The high end is always inclusive; only low can be open, so above(0) refuses 0 while between(0,
// 1) accepts both 0 and 1. NaN passes, since every comparison with it is false, so callers have to
// test for finite values themselves.
bool NumberRange::contains(double value) const {
    if (low && (lowOpen ? value <= *low : value < *low)) {
        return false;
    }
    return !(high && value > *high);
}

std::string NumberRange::describe() const {
    if (low && high) {
        return "a number in " + std::string(lowOpen ? "(" : "[") + text::shortestNumber(*low) +
               ", " + text::shortestNumber(*high) + "]";
    }
    if (low) {
        return std::string("a number ") + (lowOpen ? "> " : ">= ") + text::shortestNumber(*low);
    }
    if (high) {
        return "a number <= " + text::shortestNumber(*high);
    }
    return "a finite number";
}

// The source name and the values are held by reference and must outlive the reader; the section
// name is copied.
ConfigSectionReader::ConfigSectionReader(const std::string& sourceName, const std::string& section,
                                         const RawSection& values)
    : sourceName_(sourceName), section_(section), values_(values) {}

bool ConfigSectionReader::has(const std::string& key) const {
    return values_.count(key) > 0;
}

// Returns 0 for an absent key, which no real line has, as they count from 1.
int ConfigSectionReader::lineOf(const std::string& key) const {
    auto found = values_.find(key);
    return found == values_.end() ? 0 : found->second.line;
}

// Quotes the key's whole text as the offending value, so the key must be present: at() throws
// std::out_of_range otherwise.
void ConfigSectionReader::fail(const std::string& key, const std::string& expected) const {
    fail(key, expected, values_.at(key).text);
}

void ConfigSectionReader::fail(const std::string& key, const std::string& expected,
                               const std::string& got) const {
    throw ConfigError(text::atLine(
        sourceName_, lineOf(key),
        "[" + section_ + "] " + key + ": expected " + expected + ", got '" + got + "'"));
}

const RawValue& ConfigSectionReader::require(const std::string& key) const {
    auto found = values_.find(key);
    if (found == values_.end()) {
        throw ConfigError(sourceName_ + ": [" + section_ + "] " + key + ": missing required key");
    }
    return found->second;
}

double ConfigSectionReader::number(const std::string& key, const NumberRange& range) const {
    const std::string& text = require(key).text;
    double value = 0.0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so "0.5x" parses as 0.5 and is caught
    // only by the pointer test. An empty text or a value too large for a double sets ec instead.
    bool whole = result.ec == std::errc() && result.ptr == text.data() + text.size();
    // from_chars also accepts "inf" and "nan", hence the finite test ahead of the range.
    if (!whole || !std::isfinite(value) || !range.contains(value)) {
        fail(key, range.describe());
    }
    return value;
}

// The fallback replaces only an absent key; a key with a bad value still throws. The fallback
// itself is not checked against the range.
double ConfigSectionReader::number(const std::string& key, const NumberRange& range,
                                   double fallback) const {
    return has(key) ? number(key, range) : fallback;
}

int ConfigSectionReader::wholeNumber(const std::string& key, int low, int high) const {
    const std::string& text = require(key).text;
    int value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // "3.0" fails because parsing stops at the point, and "99999999999" because it overflows int
    // and sets ec, so value is compared with the bounds only after a full parse.
    bool whole = result.ec == std::errc() && result.ptr == text.data() + text.size();
    if (!whole || value < low || value > high) {
        fail(key, "a whole number in [" + std::to_string(low) + ", " + std::to_string(high) + "]");
    }
    return value;
}

int ConfigSectionReader::wholeNumber(const std::string& key, int low, int high,
                                     int fallback) const {
    return has(key) ? wholeNumber(key, low, high) : fallback;
}

// Only the exact lower-case words count: "True", "yes" and "1" are errors.
bool ConfigSectionReader::boolean(const std::string& key) const {
    const std::string& text = require(key).text;
    if (text == "true") {
        return true;
    }
    if (text != "false") {
        fail(key, "true or false");
    }
    return false;
}

bool ConfigSectionReader::boolean(const std::string& key, bool fallback) const {
    return has(key) ? boolean(key) : fallback;
}

// The index follows the order of names, so a caller that maps it to something else must keep both
// orders in step.
std::size_t ConfigSectionReader::choice(const std::string& key,
                                        const std::vector<std::string>& names) const {
    const std::string& text = require(key).text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (text == names[i]) {
            return i;
        }
    }
    fail(key, "one of " + joined(names, ", "));
}

// Names come back in the order they were written. Any run of whitespace separates them, so doubled
// spaces add no empty names.
std::vector<std::string> ConfigSectionReader::nameList(
    const std::string& key, const std::vector<std::string>& names) const {
    std::istringstream words(require(key).text);
    std::vector<std::string> list;
    for (std::string word; words >> word;) {
        bool known = false;
        for (const std::string& name : names) {
            known = known || word == name;
        }
        if (!known) {
            fail(key, "names from: " + joined(names, " "), word);
        }
        // For "sum max sum" the third word matches the first, and the message quotes just that
        // word, not the whole value.
        for (const std::string& earlier : list) {
            if (earlier == word) {
                fail(key, "each name once", word);
            }
        }
        list.push_back(word);
    }
    // Reached with an empty value, for which the loop above never runs.
    if (list.empty()) {
        fail(key, "at least one name from: " + joined(names, " "));
    }
    return list;
}

}  // namespace neat
