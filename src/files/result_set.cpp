#include "files/result_set.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "files/unfinished_files.h"

namespace files {
namespace {

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& what, int error) {
    throw std::runtime_error(path.string() + ": cannot " + what + " (" + std::strerror(error) +
                             ")");
}

// Six letters or digits from the kernel's random source: a name no one can
// guess, as mkstemp makes them.
std::string unguessableSuffix() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6] = {};
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno != EINTR) {
            throw std::runtime_error(std::string("cannot draw a temporary name (") +
                                     std::strerror(errno) + ")");
        }
        got += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    std::string suffix;
    for (const unsigned char byte : bytes) {
        suffix += kLetters[byte % (sizeof kLetters - 1)];
    }
    return suffix;
}

// The temporary is made private; a result file gets the usual permissions.
mode_t usualFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Data written through a stream a library closed is synced by opening the
// file again: fsync covers the file, whichever descriptor wrote it.
int syncFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

// The renames are made durable too, so that after a crash the folder holds
// either result, not the new files' names pointing to nothing.
void syncFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A name beside the temporary, as unguessable, for the earlier file while the
// new ones are put in place.
std::filesystem::path keptName(const std::filesystem::path& temporary) {
    return temporary.string() + "-earlier";
}

constexpr const char* kTemporaryMark = ".tmp-";
constexpr std::size_t kSuffixLength = 6;

void (*afterEachRename)(std::size_t) = nullptr;

bool isSuffixLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// `entry` is `name` + ".tmp-" + six letters, with or without "-earlier".
bool isLeftoverOf(const std::string& entry, const std::string& name) {
    const std::string prefix = name + kTemporaryMark;
    if (entry.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    const std::string rest = entry.substr(prefix.size());
    if (rest.size() != kSuffixLength && rest != rest.substr(0, kSuffixLength) + "-earlier") {
        return false;
    }
    for (std::size_t i = 0; i < kSuffixLength; ++i) {
        if (i >= rest.size() || !isSuffixLetter(rest[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

ResultFile::ResultFile(std::filesystem::path finalPath) : finalPath_(std::move(finalPath)) {
    // The name is remembered before the file exists, so that a signal at any
    // moment finds every file made (removing one not yet made is harmless).
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporaryPath_ = finalPath_.string() + kTemporaryMark + unguessableSuffix();
        slot_ = rememberUnfinished(temporaryPath_.c_str());
        fd = ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0600);
        if (fd < 0) {
            const int error = errno;
            forgetUnfinished(slot_);
            slot_ = -1;
            if (error != EEXIST) {
                fail(finalPath_, "write", error);
            }
        }
    }
    if (fd < 0) {
        fail(finalPath_, "write", EEXIST);
    }
    if (::fchmod(fd, usualFileMode()) != 0 || (stream_ = ::fdopen(fd, "wb")) == nullptr) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporaryPath_.c_str());
        forgetUnfinished(slot_);
        fail(finalPath_, "write", error);
    }
}

ResultFile::~ResultFile() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
    }
    if (!inPlace_) {
        ::unlink(temporaryPath_.c_str());
    }
    forgetUnfinished(slot_);
}

std::FILE* ResultFile::takeStream() {
    // The library gets a stream of its own over this file's, which notes
    // the first failing write before the library can drop the reason.
    static const cookie_io_functions_t kNoting = {
        nullptr,
        [](void* cookie, const char* data, std::size_t size) -> ssize_t {
            auto* file = static_cast<ResultFile*>(cookie);
            const std::size_t written = std::fwrite(data, 1, size, file->taken_);
            if (written < size) {
                if (file->takenError_ == 0) {
                    file->takenError_ = errno != 0 ? errno : EIO;
                }
                return written > 0 ? static_cast<ssize_t>(written) : -1;
            }
            return static_cast<ssize_t>(written);
        },
        nullptr,
        [](void* cookie) -> int {
            auto* file = static_cast<ResultFile*>(cookie);
            const int closed = std::fclose(file->taken_);
            if (closed != 0 && file->takenError_ == 0) {
                file->takenError_ = errno != 0 ? errno : EIO;
            }
            file->taken_ = nullptr;
            return closed;
        }};
    std::FILE* noting = ::fopencookie(this, "wb", kNoting);
    if (noting == nullptr) {
        std::FILE* stream = stream_;
        stream_ = nullptr;
        return stream;
    }
    // Unbuffered: the data waits in the stream beneath, so that nothing is
    // left to write through this object once the library is done.
    std::setvbuf(noting, nullptr, _IONBF, 0);
    taken_ = stream_;
    stream_ = nullptr;
    return noting;
}

void ResultFile::closeStream() {
    if (stream_ == nullptr) {
        return;
    }
    errno = 0;
    bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
    int error = errno;
    if (written && ::fsync(::fileno(stream_)) != 0) {
        written = false;
        error = errno;
    }
    const bool closed = std::fclose(stream_) == 0;
    if (written && !closed) {
        error = errno;
    }
    stream_ = nullptr;
    if (!written || !closed) {
        fail(finalPath_, "write", error != 0 ? error : EIO);
    }
}

ResultSet::ResultSet(std::filesystem::path folder) : folder_(std::move(folder)) {}

ResultSet::~ResultSet() = default;

ResultFile& ResultSet::open(const std::string& name) {
    files_.push_back(std::make_unique<ResultFile>(folder_ / name));
    return *files_.back();
}

void ResultSet::add(const std::string& name, const std::string& content) {
    ResultFile& file = open(name);
    if (std::fwrite(content.data(), 1, content.size(), file.stream()) != content.size()) {
        const int error = errno;
        std::fclose(file.takeStream());
        fail(file.finalPath(), "write", error != 0 ? error : EIO);
    }
    file.closeStream();
}

void ResultSet::remove(const std::string& name) {
    removals_.push_back(folder_ / name);
}

void ResultSet::setAfterEachRename(void (*hook)(std::size_t index)) {
    afterEachRename = hook;
}

namespace {

// What would refuse a rename is looked for before the first one.
void refuseFolder(const std::filesystem::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        fail(path, "replace", EISDIR);
    }
}

// One step of a commit per file: a new file renamed into place, or a file
// removed from the result. A removal's "temporary" is empty and its kept
// name is drawn like a temporary's.
struct CommitStep {
    std::filesystem::path temporary;  // empty for a removal
    std::filesystem::path final;
    std::filesystem::path kept;
    ResultFile* file = nullptr;
    int keptSlot = -1;
    int replacementSlot = -1;
    bool hasKept = false;
};

void forgetReplacements(std::vector<CommitStep>& steps) {
    for (CommitStep& step : steps) {
        forgetReplacement(step.replacementSlot);
        step.replacementSlot = -1;
    }
}

void dropKeptNames(std::vector<CommitStep>& steps) {
    for (CommitStep& step : steps) {
        if (step.hasKept) {
            ::unlink(step.kept.c_str());
            forgetUnfinished(step.keptSlot);
            step.hasKept = false;
        }
    }
}

// Every earlier file keeps a second name until all new ones are in place,
// so that a rename failing midway, or a signal, can bring back what was
// replaced.
void keepEarlierFiles(std::vector<CommitStep>& steps) {
    for (CommitStep& step : steps) {
        step.keptSlot = rememberUnfinished(step.kept.c_str());
        if (::link(step.final.c_str(), step.kept.c_str()) == 0) {
            step.hasKept = true;
        } else {
            const int error = errno;
            forgetUnfinished(step.keptSlot);
            step.keptSlot = -1;
            if (error != ENOENT) {
                forgetReplacements(steps);
                dropKeptNames(steps);
                fail(step.final, "replace", error);
            }
        }
        step.replacementSlot = rememberReplacement(
            step.temporary.c_str(), step.hasKept ? step.kept.c_str() : "", step.final.c_str());
    }
}

bool takeStep(const CommitStep& step) {
    return step.temporary.empty() ? ::unlink(step.final.c_str()) == 0 || errno == ENOENT
                                  : ::rename(step.temporary.c_str(), step.final.c_str()) == 0;
}

// Brings back what the steps before `failed` replaced, then fails with the
// failed step's error.
[[noreturn]] void undoAndFail(std::vector<CommitStep>& steps, std::size_t failed, int error) {
    for (std::size_t j = 0; j < failed; ++j) {
        CommitStep& earlier = steps[j];
        if (earlier.hasKept) {
            ::rename(earlier.kept.c_str(), earlier.final.c_str());
            earlier.hasKept = false;
            forgetUnfinished(earlier.keptSlot);
        } else if (!earlier.temporary.empty()) {
            ::unlink(earlier.final.c_str());
        }
    }
    forgetReplacements(steps);
    dropKeptNames(steps);
    const CommitStep& step = steps[failed];
    fail(step.final, step.temporary.empty() ? "remove" : "replace", error);
}

}  // namespace

void ResultSet::commit() {
    for (const auto& file : files_) {
        if (file->stream() != nullptr) {
            file->closeStream();
        } else if (const int error = syncFile(file->temporaryPath())) {
            fail(file->finalPath(), "write", error);
        }
    }
    for (const auto& file : files_) {
        refuseFolder(file->finalPath());
    }
    for (const auto& path : removals_) {
        refuseFolder(path);
    }

    // The new files first, then the removals.
    std::vector<CommitStep> steps;
    for (const auto& file : files_) {
        steps.push_back(CommitStep{file->temporaryPath(), file->finalPath(),
                                   keptName(file->temporaryPath()), file.get()});
    }
    for (const auto& path : removals_) {
        steps.push_back(CommitStep{
            {}, path, path.string() + kTemporaryMark + unguessableSuffix() + "-earlier"});
    }
    keepEarlierFiles(steps);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        CommitStep& step = steps[i];
        if (!takeStep(step)) {
            undoAndFail(steps, i, errno);
        }
        if (step.file != nullptr) {
            step.file->inPlace_ = true;
            forgetUnfinished(step.file->slot_);
            step.file->slot_ = -1;
        }
        if (afterEachRename != nullptr) {
            afterEachRename(i);
        }
    }
    // All in place: from here a signal leaves the new result.
    forgetReplacements(steps);
    dropKeptNames(steps);
    syncFolder(folder_);
}

void removeLeftovers(const std::filesystem::path& folder, const std::vector<std::string>& names) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string entryName = entry->path().filename().string();
        for (const std::string& name : names) {
            std::error_code ignored;
            if (isLeftoverOf(entryName, name) && !entry->is_directory(ignored)) {
                ::unlink(entry->path().c_str());
                break;
            }
        }
    }
}

}  // namespace files
