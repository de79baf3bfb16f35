/*
 * Reads a file through a single descriptor: opened, judged by fstat, then read in a loop until the
 * end. Kind and size are asked of the open descriptor, not of the path, so the file that was
 * checked is the one that is read. Refusals and failed system calls throw ReadError, and the
 * Descriptor closes the file on every way out.
 */
#include "files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/descriptor.h"

namespace files {
namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a plain file";
}

std::string tooLarge(std::size_t maxBytes) {
    return "it is larger than the limit of " + std::to_string(maxBytes) + " bytes";
}

}  // namespace

std::string readRegularFile(const std::string& path, std::size_t maxBytes) {
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        throw ReadError(std::strerror(errno));
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        throw ReadError(std::strerror(errno));
    }
    if (S_ISDIR(status.st_mode)) {
        throw ReadError("it is a directory");
    }
    if (!S_ISREG(status.st_mode)) {
        throw ReadError("it is " + kindOf(status.st_mode) + ", not a regular file");
    }
    if (static_cast<unsigned long long>(status.st_size) > maxBytes) {
        throw ReadError(tooLarge(maxBytes));
    }

    // The size may change while the file is read; the limit holds whatever it grows to.
    std::string content(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t used = 0;
    while (true) {
        // A full buffer must grow before the next read, since a read of 0 bytes returns 0 and
        // would pass for the end. A steady 10-byte file fills its 10 bytes, grows to 4106, and
        // then meets the real end.
        if (used == content.size()) {
            if (content.size() > maxBytes) {
                throw ReadError(tooLarge(maxBytes));
            }
            content.resize(content.size() + 4096);
        }
        const ssize_t got = ::read(file.get(), content.data() + used, content.size() - used);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw ReadError(std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    // The last growth may reach 4096 bytes past the limit, so a file that ended within it is
    // caught here.
    if (used > maxBytes) {
        throw ReadError(tooLarge(maxBytes));
    }
    content.resize(used);
    return content;
}

}  // namespace files
