/*
 * Flushes the C++ stream, then the C one, and throws if either has failed.
 */
#include "files/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>

namespace files {

void checkStandardOutput(const std::string& what) {
    // Can stay 0 when the failure came earlier; the message then gives no reason.
    errno = 0;
    std::cout.flush();
    const bool failed = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    if (failed) {
        const int error = errno;
        throw std::runtime_error(
            "standard output: cannot write " + what +
            (error != 0 ? " (" + std::string(std::strerror(error)) + ")" : std::string()));
    }
}

}  // namespace files
