#include "files/standard_descriptors.h"
#include "files/standard_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <stdexcept>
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

// A program that checks its output is told that a closed standard output
// lost what it printed; the descriptor still keeps files off number 1.
TEST(OpenClosedStandardDescriptors, AClosedOutputCanBeMadeToRefuseWrites) {
    EXPECT_EXIT(
        {
            close(STDOUT_FILENO);
            files::openClosedStandardDescriptors(files::ClosedOutput::Fail);
            std::cout << "lost" << std::endl;
            try {
                files::checkStandardOutput("the results");
            } catch (const std::runtime_error& error) {
                std::cerr << error.what() << std::endl;
                std::_Exit(isOpen(STDOUT_FILENO) ? 3 : 4);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(3), "standard output: cannot write the results");
}

TEST(CheckStandardOutput, AFullDiskIsAFailureNamingWhatWasLost) {
    EXPECT_EXIT(
        {
            const int full = open("/dev/full", O_WRONLY);
            dup2(full, STDOUT_FILENO);
            std::cout << "the best genomes\n";
            try {
                files::checkStandardOutput("the best genomes");
            } catch (const std::runtime_error& error) {
                std::cerr << error.what() << std::endl;
                std::_Exit(3);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(3),
        "standard output: cannot write the best genomes \\(No space left on device\\)");
}

}  // namespace
