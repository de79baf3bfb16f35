#include "lab/train/output_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "files/replace_file.h"
#include "lab/common/lab_error.h"

namespace {

[[noreturn]] void unwritable(const std::string& path, const std::string& why) {
    throw LabError(path, "expected a folder the results can be written to (" + why + ")");
}

}  // namespace

OutputFolder::OutputFolder(const std::string& path) : path_(path) {
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) {
        unwritable(path, "no such folder");
    }
    // Permission bits do not tell for every user (root) or file system
    // (read-only mounts), so a file is actually made and removed.
    std::string probe = (std::filesystem::path(path) / ".zindle-lab-probe-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        unwritable(path, std::strerror(errno));
    }
    ::close(fd);
    ::unlink(probe.c_str());
}

void OutputFolder::replace(const std::string& name, const std::string& content) const {
    files::replaceFileWhole((std::filesystem::path(path_) / name).string(), content);
}
