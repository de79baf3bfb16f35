/*
 * Checks that an output file takes its final name only once it is committed, and that a picture
 * cut short is told from a whole one. The first tests write through a PendingFile's stream, end it
 * in different ways and then look at what the folder holds. The picture cases write bytes to a
 * file and ask checkWholePicture about it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "lab/report/pending_file.h"
#include "lab/report/picture_check.h"
#include "picture_header.h"
#include "run_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(PendingFile, AppearsUnderItsNameOnlyWhenCommitted) {
    ScratchDir scratch;
    const fs::path path = scratch.file("picture.png");
    {
        lab::PendingFile file(path);
        std::fputs("whole", file.stream());
        EXPECT_TRUE(fs::exists(file.temporaryPath()));
        EXPECT_FALSE(fs::exists(path));
        file.commit();
    }
    EXPECT_EQ(fileBytes(path.string()), "whole");
    {
        // The same path again, now with a file already there; the end of the block destroys the
        // object without a commit.
        lab::PendingFile file(path);
        std::fputs("half", file.stream());
    }
    // Not committed: removed, and the earlier file stays.
    EXPECT_EQ(fileBytes(path.string()), "whole");
    // Comparing the whole folder catches a leftover temporary whatever its name.
    EXPECT_EQ(run_fixture::entries(scratch.file("")), std::set<std::string>{"picture.png"});
}

// A drawing library that ends the process (Graphviz and PLplot call exit on
// some failures) must still leave no temporary and one line saying which
// file was not made.
TEST(PendingFileDeathTest, ALibraryEndingTheProcessLeavesNoTemporary) {
    ScratchDir scratch;
    const fs::path path = scratch.file("network.png");
    // The statement runs in a child process. std::exit does not destroy local objects, so the
    // clean-up and the message cannot depend on the destructor of `file`.
    EXPECT_EXIT(
        {
            lab::PendingFile file(path);
            std::fputs("half", file.stream());
            std::fflush(file.stream());
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), "^zindle-lab: .*network.png: could not be completed\n$");
    EXPECT_TRUE(run_fixture::entries(scratch.file("")).empty());
}

struct Drawn {
    const char* name;
    lab::PictureFormat format;
    std::string bytes;
    bool whole;
};

// The length is given because the bytes include NULs, at which a std::string made from the bare
// literal would end.
const std::string kPngStart("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
const std::string kPngEnd("\0\0\0\0IEND\xae\x42\x60\x82", 12);

// Uses the two strings above, which must stay defined before it in this file to be initialized
// first.
const Drawn kDrawn[] = {
    {"PngWhole", lab::PictureFormat::Png, kPngStart + "data" + kPngEnd, true},
    {"PngCutBeforeItsEnd", lab::PictureFormat::Png, kPngStart + "data", false},
    {"PngEmpty", lab::PictureFormat::Png, "", false},
    {"PngWithoutSignature", lab::PictureFormat::Png, "GIF89a" + kPngEnd, false},
    {"SvgWhole", lab::PictureFormat::Svg, "<?xml?>\n<svg width=\"1pt\">\n</svg>\n\n", true},
    {"SvgCut", lab::PictureFormat::Svg, "<?xml?>\n<svg width=\"1pt\">\n<g>", false},
    {"SvgEmpty", lab::PictureFormat::Svg, "", false},
};

class PictureCheck : public ::testing::TestWithParam<Drawn> {};

TEST_P(PictureCheck, TellsAWholePictureFromACutOne) {
    const Drawn& drawn = GetParam();
    ScratchDir scratch;
    run_fixture::write(scratch.file("p"), drawn.bytes);
    // An empty answer means no complaint, so it has to coincide with `whole`.
    EXPECT_EQ(lab::checkWholePicture(scratch.file("p"), drawn.format).empty(), drawn.whole);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureCheck, ::testing::ValuesIn(kDrawn),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
