/*
 * Reads a run's record of keys and words and turns it into sentences for the report. readRunRecord
 * fills the fields without judging their values; text and count then look a key up and give
 * nullopt when it is absent. runStatements builds on these and leaves out a row when its keys are
 * missing, so a partial record still gives a partial list. fitnessAxisName needs no record at all,
 * as it falls back to one course.
 */
#include "lab/report/input/run_record.h"

#include "game/run_rules.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "lab/report/input/input_file.h"
#include "text/line_reader.h"

namespace lab {
namespace {

// Takes a share from 0 to 1, not a percentage: 0.9731 becomes "97.31 %".
std::string percent(double share) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f %%", 100.0 * share);
    return buffer;
}

// The whole word must be a number from 0 to 1: "0.25" passes, "0.25x" and "1.2" do not. The range
// test is written as a negation so that NaN, which fails both comparisons, is refused too.
std::optional<double> fraction(const std::string& word) {
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0' || !(value >= 0.0 && value <= 1.0)) {
        return std::nullopt;
    }
    return value;
}

// "K of N courses (share)" when both counts make sense.
std::optional<std::string> share(std::optional<long long> survived, std::optional<long long> of) {
    // Requiring a positive total also guards the division below. 48 of 50 gives "48 of 50 courses
    // (96.00 %)", 0 of 50 is valid, and 51 of 50 gives nothing.
    if (!survived || !of || *of <= 0 || *survived < 0 || *survived > *of) {
        return std::nullopt;
    }
    return std::to_string(*survived) + " of " + std::to_string(*of) + " courses (" +
           percent(static_cast<double>(*survived) / static_cast<double>(*of)) + ")";
}

}  // namespace

// A key that stands alone on its line gives an empty string, not nullopt, so callers can tell it
// from a missing key.
std::optional<std::string> RunRecord::text(const std::string& key) const {
    const auto found = fields.find(key);
    if (found == fields.end()) {
        return std::nullopt;
    }
    std::string joined;
    for (const std::string& word : found->second) {
        joined += (joined.empty() ? "" : " ") + word;
    }
    return joined;
}

// Words after the first are ignored, but the first must be a number to its end: "50 x" gives 50,
// "50x" gives nullopt. Negative numbers are returned as they are, so a caller that cannot use them
// checks the sign, as share does.
std::optional<long long> RunRecord::count(const std::string& key) const {
    const auto found = fields.find(key);
    if (found == fields.end() || found->second.empty()) {
        return std::nullopt;
    }
    const std::string& word = found->second.front();
    char* end = nullptr;
    const long long value = std::strtoll(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != '\0') {
        return std::nullopt;
    }
    return value;
}

RunRecord readRunRecord(const std::string& directory) {
    RunRecord record;
    const std::filesystem::path path = std::filesystem::path(directory) / game::RUN_FILE;
    std::error_code error;
    // A run without a record is no error: the result has present false and no fields. The overload
    // with an error code keeps a failed look-up from throwing; it counts as no record.
    if (!std::filesystem::exists(path, error)) {
        return record;
    }
    const std::string content = readInputFile(path);
    text::LineReader reader(content, path.string(), 1, text::LineReader::Blanks::Skipped);
    while (reader.next()) {
        const text::Line& line = reader.line();
        // The first word is the key. Clearing its entry means that the last line wins when a key
        // is repeated, instead of the words of both lines being joined.
        std::vector<std::string>& words = record.fields[std::string(line.words.front())];
        words.clear();
        for (std::size_t i = 1; i < line.words.size(); ++i) {
            words.emplace_back(line.words[i]);
        }
    }
    record.present = true;
    return record;
}

std::vector<std::pair<std::string, std::string>> runStatements(const RunRecord& record) {
    std::vector<std::pair<std::string, std::string>> rows;
    if (!record.present) {
        return rows;
    }
    if (const auto seed = record.text("seed")) {
        rows.emplace_back("Seed", *seed);
    }
    if (const auto courses = record.count("courses")) {
        rows.emplace_back(
            "Courses per genome",
            std::to_string(*courses) +
                (*courses > 1 ? " a generation; a fitness is the sum over them" : " a generation"));
    }
    if (const auto generations = record.text("generations")) {
        rows.emplace_back("Generations played", *generations);
    }
    // The most specific key wins: stop-reason, then cut-short-by, then solved. If none of them is
    // there, why stays empty and the row is left out.
    std::string why;
    if (const auto reason = record.text("stop-reason")) {
        const std::map<std::string, std::string> plain = {
            {"accepted", "a champion was accepted on fresh validation courses"},
            {"criterion", "the fitness criterion was met"},
            {"generations", "all its generations were played"},
            {"minutes", "cut short by --minutes"}};
        // A reason that is not in the map is shown in the record's own words.
        const auto found = plain.find(*reason);
        why = found != plain.end() ? found->second : *reason;
    } else if (const auto cut = record.text("cut-short-by")) {
        why = "cut short by " + *cut;
    } else if (record.text("solved") == std::optional<std::string>("yes")) {
        // A missing validation-courses counts as 0, so the fitness criterion is then given as the
        // reason.
        why = record.count("validation-courses").value_or(0) > 0
                  ? "the champion survived every validation course"
                  : "the fitness criterion was met";
    } else if (record.text("solved")) {
        // Reached for a value of solved other than "yes".
        why = "all its generations were played";
    }
    if (!why.empty()) {
        rows.emplace_back("Why it stopped", why);
    }
    // At most one row about the champion is added: the test result when its counts make sense,
    // otherwise the validation result.
    if (const auto tested = share(record.count("test-survived"), record.count("test-courses"))) {
        std::string statement =
            "survived " + *tested + ", on test courses nothing in the run had played";
        // The interval is an extra: unless it is exactly two fractions, the statement goes out
        // without it. "0.91 0.99" adds "; 95 % interval 91.00 % to 99.00 %".
        const auto interval = record.fields.find("test-interval");
        if (interval != record.fields.end() && interval->second.size() == 2) {
            const auto low = fraction(interval->second[0]);
            const auto high = fraction(interval->second[1]);
            if (low && high) {
                statement += "; 95 % interval " + percent(*low) + " to " + percent(*high);
            }
        }
        rows.emplace_back("Champion, tested", statement);
    } else if (const auto validated =
                   share(record.count("champion-survived"),
                         record.count("champion-courses") ? record.count("champion-courses")
                                                          : record.count("validation-courses"))) {
        // The total is champion-courses when that is a number, otherwise validation-courses.
        rows.emplace_back("Champion, validated", "survived " + *validated);
    }
    return rows;
}

std::string fitnessAxisName(const RunRecord& record) {
    // A missing or unreadable count is taken as one course; 8 gives "fitness: sum over 8 courses".
    const long long courses = record.count("courses").value_or(1);
    return courses > 1 ? "fitness: sum over " + std::to_string(courses) + " courses"
                       : "fitness per course";
}

}  // namespace lab
