#include "lab/report/pending_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "lab/report/report_error.h"

namespace lab {

PendingFile::PendingFile(std::filesystem::path finalPath)
    : finalPath_(std::move(finalPath)), temporaryPath_(finalPath_.string() + ".partial") {
    // O_NOFOLLOW: a link planted under the temporary name is not written through.
    const int fd =
        ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        throw errorInFile(finalPath_.string(),
                          std::string("expected a writable place for it: ") + std::strerror(errno));
    }
    stream_ = ::fdopen(fd, "wb");
    if (stream_ == nullptr) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporaryPath_.c_str());
        throw errorInFile(finalPath_.string(),
                          std::string("expected a writable place for it: ") + std::strerror(error));
    }
}

PendingFile::~PendingFile() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
    }
    if (!committed_) {
        ::unlink(temporaryPath_.c_str());
    }
}

std::FILE* PendingFile::takeStream() {
    std::FILE* stream = stream_;
    stream_ = nullptr;
    return stream;
}

void PendingFile::closeStream() {
    if (stream_ == nullptr) {
        return;
    }
    const bool failed = std::ferror(stream_) != 0;
    const int closed = std::fclose(stream_);
    const int error = errno;
    stream_ = nullptr;
    if (failed || closed != 0) {
        throw errorInFile(finalPath_.string(),
                          std::string("could not be written: ") +
                              (closed != 0 ? std::strerror(error) : "write error"));
    }
}

void PendingFile::commit() {
    closeStream();
    if (::rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
        throw errorInFile(finalPath_.string(),
                          std::string("could not be put in place: ") + std::strerror(errno));
    }
    committed_ = true;
}

}  // namespace lab
