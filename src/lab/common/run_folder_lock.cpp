/*
 * Probes a folder's flock without waiting, by trying for a shared lock that an exclusive holder
 * would refuse.
 */
#include "lab/common/run_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "files/descriptor.h"

namespace lab {

bool runFolderHeld(const std::filesystem::path& folder) {
    const files::Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) {
        return false;
    }
    if (::flock(fd.get(), LOCK_SH | LOCK_NB) == 0) {
        ::flock(fd.get(), LOCK_UN);
        return false;
    }
    // Other flock errors count as not held.
    return errno == EWOULDBLOCK;
}

}  // namespace lab
