#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lab {

// What `zindle-lab train` wrote in run.txt about the run: lines of a key and
// its words. Keys the report does not know are kept and ignored, so that
// records of older and newer programs read alike; a run of the window
// program has no run.txt at all.
struct RunRecord {
    bool present = false;
    std::map<std::string, std::vector<std::string>> fields;

    // The words of `key` joined by single blanks, when the key is there.
    std::optional<std::string> text(const std::string& key) const;
    // The first word of `key` as a whole number, when it is one.
    std::optional<long long> count(const std::string& key) const;
};

// Reads run.txt from `directory` when there is one; throws ReportError when
// it is there but cannot be read.
RunRecord readRunRecord(const std::string& directory);

// The record's statements for the report page, in order: seed, courses per
// genome, generations, why the run stopped, the champion's tested or
// validated share. Empty for a run without a record.
std::vector<std::pair<std::string, std::string>> runStatements(const RunRecord& record);

// The fitness axis's name: per course, or the sum over K courses.
std::string fitnessAxisName(const RunRecord& record);

}  // namespace lab
