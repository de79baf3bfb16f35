#pragma once

#include <cstdio>
#include <filesystem>

namespace lab {

// An output file written under a temporary name beside its final one and
// renamed into place only once it is complete, so that a reader never sees a
// half-written picture. Removed again if it is never committed.
// Appended to the final name to make the temporary one.
constexpr const char* kPartial = ".partial";

class PendingFile {
  public:
    // Creates "<final>.partial" for writing; throws ReportError naming the final
    // file when that is impossible.
    explicit PendingFile(std::filesystem::path finalPath);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::filesystem::path& finalPath() const { return finalPath_; }
    const std::filesystem::path& temporaryPath() const { return temporaryPath_; }

    // The open stream. takeStream() hands it to a library that closes it
    // itself; closeStream() closes it here and throws ReportError when the
    // data did not all reach the file.
    std::FILE* stream() const { return stream_; }
    std::FILE* takeStream();
    void closeStream();

    // Renames the file into place; throws ReportError when that fails.
    void commit();

  private:
    std::filesystem::path finalPath_;
    std::filesystem::path temporaryPath_;
    std::FILE* stream_ = nullptr;
    bool committed_ = false;
};

// Removes every temporary not yet in place, for a process about to end
// without unwinding (a library's fatal error).
void abandonPendingFiles();

}  // namespace lab
