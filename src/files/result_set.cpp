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

}  // namespace

ResultFile::ResultFile(std::filesystem::path finalPath) : finalPath_(std::move(finalPath)) {
    // The name is remembered before the file exists, so that a signal at any
    // moment finds every file made (removing one not yet made is harmless).
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporaryPath_ = finalPath_.string() + ".tmp-" + unguessableSuffix();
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
    std::FILE* stream = stream_;
    stream_ = nullptr;
    return stream;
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

void ResultSet::commit() {
    for (const auto& file : files_) {
        if (file->stream() != nullptr) {
            file->closeStream();
        } else if (const int error = syncFile(file->temporaryPath())) {
            fail(file->finalPath(), "write", error);
        }
    }
    // What would refuse a rename is looked for before the first one.
    for (const auto& file : files_) {
        struct stat status {};
        if (::lstat(file->finalPath().c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            fail(file->finalPath(), "replace", EISDIR);
        }
    }
    // Every earlier file keeps a second name until all new ones are in place,
    // so that a rename failing midway can bring back what was replaced.
    std::vector<int> keptSlots(files_.size(), -1);
    std::vector<bool> kept(files_.size(), false);
    const auto dropKept = [&] {
        for (std::size_t i = 0; i < files_.size(); ++i) {
            if (kept[i]) {
                ::unlink(keptName(files_[i]->temporaryPath()).c_str());
                forgetUnfinished(keptSlots[i]);
            }
        }
    };
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const std::filesystem::path earlier = keptName(files_[i]->temporaryPath());
        keptSlots[i] = rememberUnfinished(earlier.c_str());
        if (::link(files_[i]->finalPath().c_str(), earlier.c_str()) == 0) {
            kept[i] = true;
        } else {
            const int error = errno;
            forgetUnfinished(keptSlots[i]);
            keptSlots[i] = -1;
            if (error != ENOENT) {
                dropKept();
                fail(files_[i]->finalPath(), "replace", error);
            }
        }
    }
    for (std::size_t i = 0; i < files_.size(); ++i) {
        ResultFile& file = *files_[i];
        if (::rename(file.temporaryPath().c_str(), file.finalPath().c_str()) != 0) {
            const int error = errno;
            for (std::size_t j = 0; j < i; ++j) {
                const std::filesystem::path& target = files_[j]->finalPath();
                if (kept[j]) {
                    ::rename(keptName(files_[j]->temporaryPath()).c_str(), target.c_str());
                    kept[j] = false;
                    forgetUnfinished(keptSlots[j]);
                } else {
                    ::unlink(target.c_str());
                }
            }
            dropKept();
            fail(file.finalPath(), "replace", error);
        }
        file.inPlace_ = true;
        forgetUnfinished(file.slot_);
        file.slot_ = -1;
    }
    dropKept();
    syncFolder(folder_);
}

}  // namespace files
