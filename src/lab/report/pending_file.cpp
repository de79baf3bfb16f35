#include "lab/report/pending_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "lab/report/report_error.h"

namespace lab {
namespace {

// The temporaries not yet in place or removed. Drawing libraries may end the
// process on a failure of their own (Graphviz and PLplot call exit); the
// handler registered below still removes what would be left half-written and
// says which file was being made.
std::set<std::string>& unfinished() {
    static std::set<std::string>* files = new std::set<std::string>();
    return *files;
}

// At exit with files still unfinished, the library that ended the process
// printed nothing of use: one line names the first of them.
void removeUnfinishedAtExit() {
    if (!unfinished().empty()) {
        const std::string first = *unfinished().begin();
        std::fprintf(stderr, "zindle-lab: %s: could not be completed\n",
                     first.substr(0, first.size() - std::strlen(kPartial)).c_str());
    }
    abandonPendingFiles();
}

void track(const std::string& file) {
    static const bool registered = std::atexit(removeUnfinishedAtExit) == 0;
    (void)registered;
    unfinished().insert(file);
}

}  // namespace

void abandonPendingFiles() {
    for (const std::string& file : unfinished()) {
        ::unlink(file.c_str());
    }
    unfinished().clear();
}

PendingFile::PendingFile(std::filesystem::path finalPath)
    : finalPath_(std::move(finalPath)), temporaryPath_(finalPath_.string() + kPartial) {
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
    track(temporaryPath_.string());
}

PendingFile::~PendingFile() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
    }
    if (!committed_) {
        ::unlink(temporaryPath_.c_str());
    }
    unfinished().erase(temporaryPath_.string());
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
    unfinished().erase(temporaryPath_.string());
}

}  // namespace lab
