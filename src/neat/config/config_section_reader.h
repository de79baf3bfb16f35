#pragma once

#include <optional>
#include <string>
#include <vector>

#include "neat/config/config_file_reader.h"

// Typed, range-checked values of one configuration section. Every failure is a
// ConfigError of one line: "<file>: line <n>: [section] key: expected <what>, got '<value>'",
// or "<file>: [section] key: missing required key".
namespace neat {

// An interval of allowed numbers; either end may be open or absent.
struct NumberRange {
    std::optional<double> low;
    std::optional<double> high;
    bool lowOpen = false;  // low itself not allowed

    static NumberRange any() { return {}; }
    static NumberRange atLeast(double low) { return {low, std::nullopt, false}; }
    static NumberRange above(double low) { return {low, std::nullopt, true}; }
    static NumberRange between(double low, double high) { return {low, high, false}; }
    bool contains(double value) const;
    std::string describe() const;  // e.g. "a number in [0, 1]"
};

class ConfigSectionReader {
  public:
    ConfigSectionReader(const std::string& sourceName, const std::string& section,
                        const RawSection& values);

    bool has(const std::string& key) const;
    int lineOf(const std::string& key) const;

    double number(const std::string& key, const NumberRange& range) const;
    double number(const std::string& key, const NumberRange& range, double fallback) const;
    int wholeNumber(const std::string& key, int low, int high) const;
    int wholeNumber(const std::string& key, int low, int high, int fallback) const;
    bool boolean(const std::string& key) const;
    bool boolean(const std::string& key, bool fallback) const;
    // One of `names`; returns its index.
    std::size_t choice(const std::string& key, const std::vector<std::string>& names) const;
    // A space-separated, non-empty list of distinct names from `names`.
    std::vector<std::string> nameList(const std::string& key,
                                      const std::vector<std::string>& names) const;

    [[noreturn]] void fail(const std::string& key, const std::string& expected) const;
    [[noreturn]] void fail(const std::string& key, const std::string& expected,
                           const std::string& got) const;

  private:
    const RawValue& require(const std::string& key) const;

    const std::string& sourceName_;
    std::string section_;
    const RawSection& values_;
};

}  // namespace neat
