#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace files {

// One file of a result, written under a temporary name beside its final one:
// a name no one can guess, created anew, so that a link or FIFO planted under
// a predictable name is never followed or waited on.
class ResultFile {
  public:
    ResultFile(std::filesystem::path finalPath);
    ~ResultFile();
    ResultFile(const ResultFile&) = delete;
    ResultFile& operator=(const ResultFile&) = delete;

    const std::filesystem::path& finalPath() const { return finalPath_; }
    const std::filesystem::path& temporaryPath() const { return temporaryPath_; }

    // The open stream. takeStream() hands it to a library that closes it
    // itself; closeStream() closes it here, synced, and throws
    // std::runtime_error naming the final file when the data did not all
    // reach the disk.
    std::FILE* stream() const { return stream_; }
    std::FILE* takeStream();
    void closeStream();
    // The first failure (an errno value) of a write through the stream that
    // takeStream() handed over, 0 for none: a library that closes the stream
    // itself seldom says why its file came out short ("No space left on
    // device").
    int takenStreamError() const { return takenError_; }

  private:
    friend class ResultSet;

    std::filesystem::path finalPath_;
    std::filesystem::path temporaryPath_;
    std::FILE* stream_ = nullptr;
    std::FILE* taken_ = nullptr;  // the stream under the one handed over
    int takenError_ = 0;
    int slot_ = -1;  // in the table of unfinished files
    bool inPlace_ = false;
};

// All the files of one result (a training run's tables and genomes, a
// report's pictures and page), put in place together or not at all. Each is
// written to its own temporary in the target folder and synced; only when all
// are complete are they renamed over the earlier ones. A failure before that
// removes the temporaries and leaves the earlier files untouched; a rename
// that fails midway is undone, the earlier files brought back. A signal or a
// library's exit() meanwhile removes the temporaries too (see
// unfinished_files.h).
//
// Failures throw std::runtime_error, one line: "<final file>: cannot write
// (<reason>)" or "<final file>: cannot replace (<reason>)".
class ResultSet {
  public:
    explicit ResultSet(std::filesystem::path folder);
    // Removes every temporary not put in place.
    ~ResultSet();
    ResultSet(const ResultSet&) = delete;
    ResultSet& operator=(const ResultSet&) = delete;

    // A new temporary for the file `name` of the folder, open for writing.
    ResultFile& open(const std::string& name);
    // The file `name` with `content`, written and synced.
    void add(const std::string& name, const std::string& content);

    // The file `name` is no part of this result: an earlier one goes when
    // the result is put in place, and comes back if that fails.
    void remove(const std::string& name);

    // Syncs every file whose stream a library closed, then renames all into
    // place. Call once. A signal meanwhile (with the handlers of
    // unfinished_files.h) brings back every earlier file.
    void commit();

    // For tests: called after each file is put in place (its index), so that
    // a test can interrupt a commit half done.
    static void setAfterEachRename(void (*hook)(std::size_t index));

  private:
    std::filesystem::path folder_;
    std::vector<std::unique_ptr<ResultFile>> files_;
    std::vector<std::filesystem::path> removals_;
};

// Removes what runs killed outright (SIGKILL, a power cut) left of their
// results in `folder`: the temporaries and kept earlier versions of the
// files `names`, under the names ResultFile makes. Call only while no other
// process can be writing these results (a lock held on the folder).
void removeLeftovers(const std::filesystem::path& folder, const std::vector<std::string>& names);

}  // namespace files
