#include "files/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/scratch_dir.h"

namespace {

std::string reasonFor(const std::string& path, std::size_t maxBytes) {
    try {
        files::readRegularFile(path, maxBytes);
    } catch (const files::ReadError& error) {
        return error.what();
    }
    return "read";
}

TEST(ReadRegularFile, ReadsAPlainFileUpToTheLimit) {
    ScratchDir dir;
    const std::string path = dir.file("plain.txt");
    const std::string content = std::string("a\0b\n", 4) + std::string(5000, 'x');
    std::ofstream(path, std::ios::binary) << content;
    EXPECT_EQ(files::readRegularFile(path, content.size()), content);
    EXPECT_EQ(files::readRegularFile(path, content.size() + 1), content);
    EXPECT_EQ(reasonFor(path, content.size() - 1),
              "it is larger than the limit of " + std::to_string(content.size() - 1) + " bytes");
}

// Whatever the path names besides a plain file is refused at once, with the
// reason, and without reading from it: a FIFO without a writer would block
// and a device like /dev/zero never ends.
TEST(ReadRegularFile, RefusesEverythingButAPlainFile) {
    ScratchDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string sparse = dir.file("sparse");
    { std::ofstream create(sparse); }
    std::filesystem::resize_file(sparse, 1 << 30);  // a gigabyte that takes no room
    struct Case {
        std::string path;
        std::string reason;
    };
    for (const Case& c :
         {Case{dir.file("absent"), "No such file or directory"},
          Case{dir.file("."), "it is a directory"}, Case{fifo, "it is a FIFO, not a regular file"},
          Case{"/dev/zero", "it is a character device, not a regular file"},
          Case{sparse, "it is larger than the limit of 1048576 bytes"}}) {
        EXPECT_EQ(reasonFor(c.path, 1 << 20), c.reason) << c.path;
    }
}

}  // namespace
