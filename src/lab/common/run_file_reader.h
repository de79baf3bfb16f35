#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace lab {

// A run's run.txt as its readers take it: one "key value..." line each,
// every key once. Values are read strictly: a key that is there must hold
// what its reader expects, and a fault names the file and line, so that a
// damaged file is never read as one without the key.
// The keys zindle-lab train writes into every run.txt, whatever the run;
// a file without one of them ended early or is not train's.
constexpr const char* RUN_FILE_ALWAYS_KEYS[] = {
    "seed", "courses", "max-frames", "generations", "solved", "config-fingerprint", "stop-reason"};

// What a run found rather than what it was asked: every other key of
// run.txt is part of the recipe that repeats the run with another seed.
constexpr const char* RUN_FILE_OUTCOME_KEYS[] = {
    "seed", "generations", "solved", "restarts", "champion-survived", "champion-courses",
    "stop-reason", "test-survived", "test-interval", "cut-short-by",
    // What simplifying an accepted champion did, written only after one.
    "simplification", "removed-hidden-nodes", "removed-connections", "simplification-tests",
    "simplification-survived", "simplification-courses"};

class RunFile {
  public:
    // Throws text::LineError / LabError naming the file, also when a key of
    // RUN_FILE_ALWAYS_KEYS is missing.
    static RunFile read(const std::filesystem::path& path);

    const std::string& path() const { return path_; }
    bool has(const std::string& key) const { return entries_.count(key) > 0; }
    // The words after the key; throws LabError naming the file when the key
    // is missing (a file that ends early, or not train's).
    const std::string& value(const std::string& key) const;
    // The value as one whole number; empty when the key is missing. Throws
    // text::LineError naming the file and line when it is not one.
    std::optional<long long> number(const std::string& key) const;
    // key -> value, in key order.
    std::map<std::string, std::string> values() const;
    // "key value" of every key not in RUN_FILE_OUTCOME_KEYS, in key order:
    // runs of one recipe have the same.
    std::string recipe() const;

  private:
    struct Entry {
        std::string value;
        int line = 0;
        std::string text;  // the whole line, for messages
    };
    std::string path_;
    std::map<std::string, Entry> entries_;
};

}  // namespace lab
