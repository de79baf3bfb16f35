/*
 * Feeds real files and directories to readInputFile and compares either the returned bytes or the
 * full text of the ReportError. The refusal helper turns both outcomes into a string, so a file
 * that is wrongly accepted shows up as "accepted" in the failed comparison.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "lab/report/common/report_error.h"
#include "lab/report/input/input_file.h"
#include "support/run_fixture.h"

namespace lab {

namespace {

std::string refusal(const std::string& path, std::size_t largest = lab::kLargestInputBytes) {
    try {
        lab::readInputFile(path, largest);
    } catch (const lab::ReportError& error) {
        return error.what();
    }
    return "accepted";
}

TEST(InputFile, ReadsARegularFileWhole) {
    ScratchDir scratch;
    // The NUL is added as a char because inside the literal it would end the C string. The 200008
    // bytes must all come back, including those after the NUL.
    const std::string content = std::string("a,b\n") + std::string(200000, 'x') + '\0' + "end";
    run_fixture::write(scratch.file("t.csv"), content);
    EXPECT_EQ(lab::readInputFile(scratch.file("t.csv")), content);
    run_fixture::write(scratch.file("empty.csv"), "");
    EXPECT_EQ(lab::readInputFile(scratch.file("empty.csv")), "");
}

TEST(InputFile, RefusesWhatIsNotAReadableRegularFileOfReasonableSize) {
    ScratchDir scratch;
    const std::string fifo = scratch.file("fifo.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    run_fixture::write(scratch.file("big.csv"), std::string(2 * 1024 * 1024 + 1, '1'));

    // A FIFO without a writer must be refused, not waited on.
    const std::string expected = ": expected a readable regular file of at most ";
    EXPECT_EQ(refusal(fifo), fifo + expected + "64 MiB: it is a FIFO, not a regular file");
    EXPECT_EQ(refusal(scratch.file("")), scratch.file("") + expected + "64 MiB: it is a directory");
    EXPECT_EQ(refusal(scratch.file("none.csv")),
              scratch.file("none.csv") + expected + "64 MiB: No such file or directory");
    // A lower limit keeps the file small: 2 MiB is 2097152 bytes and big.csv holds one more.
    EXPECT_EQ(
        refusal(scratch.file("big.csv"), 2 * 1024 * 1024),
        scratch.file("big.csv") + expected + "2 MiB: it is larger than the limit of 2097152 bytes");
}

}  // namespace

}  // namespace lab
