#pragma once

#include <map>
#include <string>
#include <vector>

// The first stage of reading a configuration: the file's sections and
// `key = value` lines, checked against the known section and key names, with
// the line of every value kept for later error messages.
namespace neat {

struct RawValue {
    std::string text;
    int line = 0;
};

using RawSection = std::map<std::string, RawValue>;

// Known keys of every known section, in the order of their documentation.
using KeySchema = std::map<std::string, std::vector<std::string>>;

// Throws ConfigError for a syntax error, an unknown section or key, or a key
// given twice. `sourceName` names the text in messages.
std::map<std::string, RawSection> readRawConfig(const std::string& text,
                                                const std::string& sourceName,
                                                const KeySchema& schema);

}  // namespace neat
