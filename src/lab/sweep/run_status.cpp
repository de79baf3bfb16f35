/*
 * Writes and reads the record of an ended run and checks a run folder against it. statusText and
 * readStatus are a pair: the order of lines written by one must match the order of expect calls in
 * the other. checkRun reads the record first and, only for exit status 0, hashes the folder again
 * with folderChecksums and compares the files in both directions.
 */
#include "lab/sweep/run_status.h"

#include <algorithm>
#include <map>

#include "files/regular_file.h"
#include "lab/common/lab_error.h"
#include "lab/common/text_file.h"
#include "text/checksum_line.h"
#include "text/line_reader.h"
#include "text/number_text.h"

namespace lab {

namespace {

constexpr const char* kFirstLine = "zindle-lab sweep-status 1";
// Result files are read whole to be hashed; none of train's comes near this.
constexpr std::uintmax_t kLargestResultFile = 1024u * 1024u * 1024u;

}  // namespace

std::vector<std::pair<std::string, std::string>> folderChecksums(
    const std::filesystem::path& folder) {
    std::vector<std::pair<std::string, std::string>> sums;
    std::error_code error;
    // With the error code given, a folder that cannot be opened yields an empty loop instead of an
    // exception, and the test after the loop reports it.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.' || !entry.is_regular_file()) {
            continue;
        }
        const std::string bytes =
            readTextFile(entry.path().string(), "a result file of the run", kLargestResultFile);
        sums.emplace_back(name, text::hexNumber(text::fnv1a64(bytes)));
    }
    if (error) {
        throw LabError(folder.string(), "expected a run folder to read: " + error.message());
    }
    // Directory order is unspecified. Names are unique within a folder, so sorting the pairs sorts
    // by name and equal folders give equal lists.
    std::sort(sums.begin(), sums.end());
    return sums;
}

std::string statusText(const RunStatus& status) {
    std::string text = std::string(kFirstLine) + "\nexit " + std::to_string(status.exitStatus) +
                       "\nwall-seconds " + text::shortestNumber(status.wallSeconds) +
                       "\nprocessor-seconds " + text::shortestNumber(status.processorSeconds) +
                       "\nfiles " + std::to_string(status.files.size()) + "\n";
    for (const auto& [name, sum] : status.files) {
        text += "file " + sum + " " + name + "\n";
    }
    // The checksum is computed from all the lines so far, so a new field has to be added above
    // this point.
    return text + text::checksumLine(text);
}

RunStatus readStatus(const std::string& text, const std::string& path) {
    text::LineReader reader(text, path);
    reader.expect("zindle-lab", 3, kFirstLine);
    // The whole line is compared, so a status with a different number at its end is refused.
    if (reader.line().text != kFirstLine) {
        reader.fail(kFirstLine);
    }
    RunStatus status;
    reader.expect("exit", 2, "exit STATUS");
    status.exitStatus = reader.number<int>(1, "exit STATUS");
    reader.expect("wall-seconds", 2, "wall-seconds S");
    status.wallSeconds = reader.number<double>(1, "wall-seconds S");
    reader.expect("processor-seconds", 2, "processor-seconds S");
    status.processorSeconds = reader.number<double>(1, "processor-seconds S");
    reader.expect("files", 2, "files N");
    const std::size_t count = reader.count(1, "files N");
    for (std::size_t i = 0; i < count; ++i) {
        const text::Line& line = reader.expect("file", 3, "file HASH NAME");
        // The line has the hash before the name, while the pair holds the name first.
        status.files.emplace_back(std::string(line.words[2]), std::string(line.words[1]));
    }
    text::readChecksumLine(reader);
    return status;
}

RunCheck checkRun(const std::filesystem::path& statusFile, const std::filesystem::path& runFolder) {
    RunCheck check;
    std::error_code error;
    // Without a status file the check keeps its defaults: NotRun and no status.
    if (!std::filesystem::exists(statusFile, error)) {
        return check;
    }
    const std::string path = statusFile.string();
    check.status =
        readStatus(readTextFile(path, "a run's status (made by zindle-lab sweep)"), path);
    // Returns before the folder is looked at, so a failed run may have left any files or none.
    if (check.status->exitStatus != 0) {
        check.progress = RunProgress::Failed;
        return check;
    }
    // Maps give lookup by name and a fixed order, so with several differences the same file is
    // named each time.
    const std::map<std::string, std::string> recorded(check.status->files.begin(),
                                                      check.status->files.end());
    const auto now = folderChecksums(runFolder);
    const std::map<std::string, std::string> present(now.begin(), now.end());
    const std::string advice = "; remove " + path + " to run it again";
    // This loop finds missing and changed files, the next one added files. With a and b recorded
    // and b and c present, a is reported here; were a present too, an unchanged b would pass and c
    // would be caught below.
    for (const auto& [name, sum] : recorded) {
        const auto found = present.find(name);
        if (found == present.end()) {
            throw LabError((runFolder / name).string(),
                           "expected the file the run finished with, got none" + advice);
        }
        if (found->second != sum) {
            throw LabError((runFolder / name).string(),
                           "expected the file as the run finished it (hash " + sum +
                               "), got it "
                               "changed (hash " +
                               found->second + ")" + advice);
        }
    }
    for (const auto& [name, sum] : present) {
        if (recorded.count(name) == 0) {
            throw LabError(
                (runFolder / name).string(),
                "expected only the files the run finished with, got this one added" + advice);
        }
    }
    // Set only after both loops have passed, so Finished means the names and hashes agree exactly.
    check.progress = RunProgress::Finished;
    return check;
}

}  // namespace lab
