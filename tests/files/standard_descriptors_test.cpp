#include "files/standard_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

bool isOpen(int fd) {
    return fcntl(fd, F_GETFD) != -1;
}

// In a child process, since it closes the test's own standard descriptors.
// The next file opened after the repair must not land on 0, 1 or 2.
TEST(OpenClosedStandardDescriptors, FillsEveryClosedOneSoThatFilesLandAbove) {
    const std::vector<std::vector<int>> closings = {{0}, {1}, {2}, {0, 2}, {0, 1, 2}};
    for (const std::vector<int>& closing : closings) {
        EXPECT_EXIT(
            {
                for (int fd : closing) {
                    close(fd);
                }
                files::openClosedStandardDescriptors();
                const int next = open("/dev/null", O_RDONLY);
                const bool ok = isOpen(0) && isOpen(1) && isOpen(2) && next > 2;
                std::_Exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << "closed " << closing.size() << " descriptors, the first " << closing.front();
    }
}

}  // namespace
