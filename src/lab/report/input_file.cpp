/*
 * Reads a whole regular file into a string and refuses one larger than the caller's byte limit.
 * The path is opened once, and the type check, size check and reads all use that descriptor, so
 * they concern the same file even if the path is replaced meanwhile. Failures to open, inspect or
 * read leave as exceptions made by errorInFile, and the descriptor is closed during unwinding.
 */
#include "lab/report/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "lab/report/report_error.h"

namespace lab {
namespace {

// Closes the descriptor however reading ends.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // A copy would close the same number twice, perhaps after it had been reused for another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// Words for the error message only; a regular file never gets here, as the caller tests S_ISREG
// first.
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "something else";
}

}  // namespace

std::string readInputFile(const std::filesystem::path& path, std::size_t largest) {
    const std::string name = path.string();
    // Non-blocking, so that opening a FIFO without a writer returns at once.
    Descriptor file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        throw errorInFile(name, std::string("expected a readable file: ") + std::strerror(errno));
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        throw errorInFile(name, std::string("expected a readable file: ") + std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        throw errorInFile(name, "expected a regular file, found " + kindOf(status.st_mode));
    }
    // The shift rounds down to whole MiB: a limit of 67108864 bytes reads as 64.
    const auto tooLarge = [&] {
        return errorInFile(
            name, "expected at most " + std::to_string(largest >> 20) + " MiB, the file is larger");
    };
    // A file of exactly the limit passes; a larger one is refused before anything is read.
    if (static_cast<std::size_t>(status.st_size) > largest) {
        throw tooLarge();
    }

    std::string content;
    char buffer[65536];
    while (true) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            // A signal interrupted the call before it delivered data, so the same read is tried
            // again.
            if (errno == EINTR) {
                continue;
            }
            throw errorInFile(name,
                              std::string("expected a readable file: ") + std::strerror(errno));
        }
        if (count == 0) {
            break;
        }
        // The file may grow while it is read.
        if (content.size() + static_cast<std::size_t>(count) > largest) {
            throw tooLarge();
        }
        content.append(buffer, static_cast<std::size_t>(count));
    }
    return content;
}

}  // namespace lab
