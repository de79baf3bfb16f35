#include "lab/train/output_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "files/replace_file.h"
#include "files/result_set.h"
#include "game/run_rules.h"
#include "lab/common/lab_error.h"
#include "lab/train/train_settings.h"
#include "neat/report/statistics_reporter.h"

namespace lab {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void unwritable(const std::string& path, const std::string& why) {
    throw LabError(path, "expected a folder the results can be written to (" + why + ")");
}

// What the probe writes: enough to need a block of the disk, far less than
// any result.
constexpr std::size_t kProbeBytes = 512;

}  // namespace

OutputFolder::OutputFolder(const std::string& path) : path_(path) {
    make();
    try {
        lock();
        // Only the holder of the lock may take what killed runs left.
        files::removeLeftovers(path_, resultNames());
        checkNames();
        probe();
    } catch (...) {
        removeMade();
        throw;
    }
}

OutputFolder::~OutputFolder() {
    removeMade();
}

std::vector<std::string> OutputFolder::resultNames() {
    return {neat::StatisticsReporter::kGenomeFitnessFile,
            neat::StatisticsReporter::kSpeciesSizesFile,
            neat::StatisticsReporter::kSpeciesFitnessFile,
            game::GENOME_FILE,
            game::RUN_FILE,
            game::CHECKPOINT_FILE};
}

// Made with its parents; each folder made is remembered, so that a run
// that fails leaves the tree as it found it.
void OutputFolder::make() {
    std::vector<std::string> missing;
    for (fs::path at = path_; !at.empty(); at = at.parent_path()) {
        struct stat status {};
        if (::lstat(at.c_str(), &status) == 0 || at == at.parent_path()) {
            break;
        }
        missing.push_back(at.string());
    }
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
        if (::mkdir(folder->c_str(), 0777) != 0 && errno != EEXIST) {
            const int error = errno;
            removeMade();
            unwritable(path_, *folder + ": " + std::strerror(error));
        }
        made_.insert(made_.begin(), *folder);
    }
    struct stat status {};
    if (::stat(path_.c_str(), &status) != 0) {
        const int error = errno;
        removeMade();
        unwritable(path_, std::strerror(error));
    }
    if (!S_ISDIR(status.st_mode)) {
        removeMade();
        unwritable(path_, "it is a file");
    }
}

// A second run writing into the same folder would mix its files with this
// one's. flock on the folder itself leaves no lock file behind and goes
// with the process, however it ends.
void OutputFolder::lock() {
    lockFd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lockFd_ < 0) {
        unwritable(path_, std::strerror(errno));
    }
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(lockFd_);
        lockFd_ = -1;
        if (error == EWOULDBLOCK) {
            throw LabError(path_,
                           "expected a folder no other run is writing to (another "
                           "zindle-lab train holds it)");
        }
        unwritable(path_, std::strerror(error));
    }
}

// Permission bits do not tell for every user (root) or file system
// (read-only mounts), and an empty file takes no room: data is written,
// synced and removed, so that a full disk is found now, not after the run.
void OutputFolder::probe() const {
    std::string probe = (fs::path(path_) / ".zindle-lab-probe-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        unwritable(path_, std::strerror(errno));
    }
    const std::string data(kProbeBytes, '\n');
    int error = 0;
    // A short write is followed by another, which tells the reason.
    for (std::size_t done = 0; done < data.size() && error == 0;) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0) {
            error = ENOSPC;
        } else if (errno != EINTR) {
            error = errno;
        }
    }
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    if (error != 0) {
        unwritable(path_, std::strerror(error));
    }
}

// A folder standing where a result file belongs would stop the result at
// the very end.
void OutputFolder::checkNames() const {
    for (const std::string& name : resultNames()) {
        const fs::path file = fs::path(path_) / name;
        struct stat status {};
        if (::lstat(file.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            throw LabError(file.string(), "expected a file the results can replace, got a folder");
        }
    }
}

void OutputFolder::removeMade() noexcept {
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
    // rmdir takes only empty folders: one a run wrote into stays.
    for (const std::string& folder : made_) {
        if (::rmdir(folder.c_str()) != 0) {
            break;
        }
    }
    made_.clear();
}

bool OutputFolder::holdsResults() const {
    for (const char* name : {game::RUN_FILE, game::GENOME_FILE}) {
        struct stat status {};
        if (::lstat((fs::path(path_) / name).c_str(), &status) == 0) {
            return true;
        }
    }
    return false;
}

void OutputFolder::replace(const std::string& name, const std::string& content) const {
    files::replaceFileWhole((fs::path(path_) / name).string(), content);
}

void addCheckpointTo(files::ResultSet& result, const std::string& checkpoint) {
    if (checkpoint.empty()) {
        result.remove(game::CHECKPOINT_FILE);
    } else {
        result.add(game::CHECKPOINT_FILE, checkpoint);
    }
}

}  // namespace lab
