// Bad input to the real program, as a user or a hostile file could give it:
// every case ends with one clear line on standard error that names the file
// (and the key or line where there is one), a non-zero exit, no result file
// and an existing "genom.txt" left exactly as it was.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "program_sandbox.h"
#include "support/test_configs.h"

namespace fs = std::filesystem;

namespace {

// Need not be a real genome: it is only compared byte for byte after the run.
const std::string kOldGenome = "an earlier champion, kept safe\n";

// Replaces the first occurrence only. A missing `from` is recorded as a failure and the text comes
// back unchanged, so a case whose key has vanished from the base configuration cannot pass
// unnoticed. EXPECT is used because ASSERT does not compile in a function that returns a value.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string baseConfig() {
    return neverJumpConfig(5);
}

// Swaps the value of one existing key. The newline in the search keeps a longer key with the same
// ending from matching, so the key cannot stand on the first line, and its own line must end with
// a newline. For "a\nk = 1\nb" with k set to 2, start is 1 and end is 7, which gives "a\nk =
// 2\nb".
std::string withLine(const std::string& key, const std::string& value) {
    const std::string text = baseConfig();
    const std::size_t start = text.find("\n" + key + " = ");
    EXPECT_NE(start, std::string::npos) << key;
    const std::size_t end = text.find('\n', start + 1);
    return text.substr(0, start + 1) + key + " = " + value + text.substr(end);
}

// Counts newlines, so a message without a final newline counts as 0 lines and fails the checks for
// exactly one.
std::size_t lineCount(const std::string& text) {
    std::size_t lines = 0;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

// One row of a case table: `prepare` spoils a sandbox that is otherwise ready to run, and each of
// `mentions` must occur somewhere in standard error.
struct BadInput {
    std::string name;
    std::function<void(ProgramSandbox&)> prepare;
    std::vector<std::string> mentions;  // what the error line must name
};

std::vector<BadInput> configCases() {
    auto config = [](std::string text) {
        // Captured by value, since the function runs long after config has returned.
        return [text](ProgramSandbox& sandbox) { sandbox.writeConfig(text); };
    };
    const std::string file = "config-params.txt";
    return {
        {"missing", [](ProgramSandbox&) {}, {file, "cannot read"}},
        {"empty", config(""), {file, "missing"}},
        {"a directory",
         [file](ProgramSandbox& sandbox) {
             // runCase has already written a regular file here, and a directory cannot be created
             // over it.
             fs::remove(sandbox.programDir() / file);
             fs::create_directory(sandbox.programDir() / file);
         },
         {file, "cannot read"}},
        {"binary garbage",
         config(std::string("\x7f"
                            "ELF\x02\x01\x01\0\0\xff\xfe=\x80\n",
                            15)),
         {file, ": line 1:"}},
        {"unknown key",
         config(replaced(baseConfig(), "[genome]\n", "[genome]\nwings = 2\n")),
         {file, "wings"}},
        {"missing key",
         config(replaced(baseConfig(), "min_species_size = 1\n", "")),
         {file, "min_species_size"}},
        {"NaN", config(withLine("weight_mutate_power", "nan")), {file, "weight_mutate_power"}},
        {"infinity", config(withLine("weight_max", "inf")), {file, "weight_max"}},
        {"negative count", config(withLine("population_size", "-3")), {file, "population_size"}},
        {"huge number",
         config(withLine("population_size", "99999999999999999999")),
         {file, "population_size"}},
        {"three inputs", config(withLine("num_inputs", "3")), {file, "num_inputs", "4"}},
        {"five inputs", config(withLine("num_inputs", "5")), {file, "num_inputs", "4"}},
        {"no output", config(withLine("num_outputs", "0")), {file, "num_outputs"}},
        {"population 0", config(withLine("population_size", "0")), {file, "population_size"}},
        {"recurrent networks", config(withLine("feed_forward", "false")), {file, "feed_forward"}},
        // A FIFO would hold the program for good, before its first frame.
        {"a FIFO",
         [file](ProgramSandbox& sandbox) {
             fs::remove(sandbox.programDir() / file);
             // A failed ASSERT leaves only this lambda; runCase would still go on and start the
             // program.
             ASSERT_EQ(mkfifo((sandbox.programDir() / file).c_str(), 0600), 0);
         },
         {file, "FIFO"}},
        {"inline comment", config(withLine("elitism", "1 ; one")), {file + ": line 55:", "';'"}},
        // 1.8 MB, as zindle-lab train refuses it too.
        {"larger than the limit",
         config(baseConfig() + std::string(1'800'000, '\n')),
         {file, "cannot read configuration file (it is larger than the limit of 1048576 bytes)"}},
    };
}

// Each case replaces or removes the good floor picture that runCase installs. Byte strings
// containing NULs are given with an explicit length, because a plain literal would be cut at the
// first one.
std::vector<BadInput> floorCases() {
    auto floor = [](std::string bytes) {
        return [bytes](ProgramSandbox& sandbox) {
            fs::remove(sandbox.workDir() / "floor.png");
            sandbox.writeWorkFile("floor.png", bytes);
        };
    };
    return {
        {"floor missing",
         [](ProgramSandbox& sandbox) { fs::remove(sandbox.workDir() / "floor.png"); },
         {"floor.png"}},
        {"floor empty", floor(""), {"floor.png"}},
        {"floor corrupt",
         floor(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xde\xad", 18)),
         {"floor.png"}},
        {"floor not a picture", floor("just some text, no picture at all\n"), {"floor.png"}},
        {"floor a FIFO",
         [](ProgramSandbox& sandbox) {
             fs::remove(sandbox.workDir() / "floor.png");
             ASSERT_EQ(mkfifo((sandbox.workDir() / "floor.png").c_str(), 0600), 0);
         },
         {"floor.png", "FIFO"}},
        // A few bytes that would have the decoder allocate a gigabyte.
        {"floor declaring 16000 x 16000 pixels",
         floor(std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x3e\x80\0\0\x3e\x80\x08\x02\0\0\0",
                           29) +
               std::string(100, '\0')),
         {"floor.png", "16000 x 16000"}},
        {"floor a directory",
         [](ProgramSandbox& sandbox) {
             fs::remove(sandbox.workDir() / "floor.png");
             fs::create_directory(sandbox.workDir() / "floor.png");
         },
         {"floor.png"}},
    };
}

// Sets up a good sandbox, spoils it in one way, runs the program and checks the outcome. A failed
// ASSERT returns from here only, so the loops in the tests still go on to their next case.
void runCase(const BadInput& bad, bool withConfig) {
    SCOPED_TRACE(bad.name);
    ProgramSandbox sandbox;
    sandbox.installFloor();
    if (withConfig) {
        sandbox.writeConfig(baseConfig());
    }
    sandbox.writeWorkFile("genom.txt", kOldGenome);
    // Runs after the good files are in place, so that it can replace or remove them.
    bad.prepare(sandbox);
    // Taken after prepare, so that what the case itself added or removed is not counted as the
    // program's doing.
    const std::set<std::string> before = sandbox.workFiles();

    const ProgramSandbox::Result result = sandbox.runHeadless();

    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_NE(result.exitStatus, 0);
    EXPECT_EQ(lineCount(result.err), 1u) << result.err;
    for (const std::string& mention : bad.mentions) {
        EXPECT_NE(result.err.find(mention), std::string::npos)
            << "the error should name '" << mention << "': " << result.err;
    }
    // The sets hold names only; an overwritten "genom.txt" would pass here and is caught by
    // comparing its contents next.
    EXPECT_EQ(sandbox.workFiles(), before) << "a result file was written";
    EXPECT_EQ(sandbox.readWorkFile("genom.txt"), kOldGenome);
    EXPECT_EQ(result.out.find("\nBest genome:\n"), std::string::npos);
}

TEST(ProgramBadInput, BadConfigurationIsRefusedBeforeAnyGeneration) {
    for (const BadInput& bad : configCases()) {
        // The "missing" case is told apart by its name: it must start without a configuration, and
        // its prepare does nothing. Renaming it would give it a valid one.
        runCase(bad, bad.name != "missing");
    }
}

TEST(ProgramBadInput, BadFloorPictureEndsTheRunBeforeItsFirstFrame) {
    for (const BadInput& bad : floorCases()) {
        runCase(bad, true);
    }
}

// Configuration and floor are good here, so the run gets as far as writing its results. New tables
// are expected, which is why the files are checked by name and not against an earlier listing.
TEST(ProgramBadInput, GenomFileThatIsADirectoryIsReportedAndLeftAlone) {
    ProgramSandbox sandbox;
    sandbox.installFloor();
    sandbox.writeConfig(neverJumpConfig(5));
    fs::create_directory(sandbox.workDir() / "genom.txt");
    // Makes the directory non-empty, so a plain remove would fail on it; finding "inside"
    // afterwards shows that it was not cleared away.
    fs::create_directory(sandbox.workDir() / "genom.txt" / "inside");

    const ProgramSandbox::Result result = sandbox.runHeadless();

    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_NE(result.exitStatus, 0);
    EXPECT_EQ(lineCount(result.err), 1u) << result.err;
    EXPECT_NE(result.err.find("genom.txt"), std::string::npos) << result.err;
    EXPECT_TRUE(fs::is_directory(sandbox.workDir() / "genom.txt" / "inside"));
    EXPECT_EQ(result.out.find("\nBest genome:\n"), std::string::npos);
    // The tables come before "genom.txt" and stay; no temporary file is left behind.
    for (const std::string& name : sandbox.workFiles()) {
        // regex_match needs the whole name to fit, so something like "table.csv.tmp" counts as
        // left behind.
        EXPECT_TRUE(name == "floor.png" || name == "genom.txt" ||
                    std::regex_match(name, std::regex(R"([a-z_]+\.csv)")))
            << "left behind: " << name;
    }
}

// A working folder that cannot be written: root ignores permission bits, so
// there the folder becomes a read-only mount instead.
bool makeReadOnly(const fs::path& dir) {
    if (geteuid() != 0) {
        // Without write permission no file can be created or renamed in the folder, while read and
        // execute still let the test list and read it.
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        return true;
    }
    // Binding the folder onto itself makes it a mount of its own, so that it alone can become
    // read-only. This fails where the process may not mount, as in many containers, and the test
    // is then skipped.
    if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        return false;
    }
    // A second call is needed because the first bind ignores the read-only flag.
    if (mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        // Takes the bind mount away again, so that a skipped test leaves none behind.
        umount(dir.c_str());
        return false;
    }
    return true;
}

TEST(ProgramBadInput, ReadOnlyWorkingFolderIsReportedAndLeftAlone) {
    ProgramSandbox sandbox;
    sandbox.installFloor();
    sandbox.writeConfig(neverJumpConfig(5));
    sandbox.writeWorkFile("genom.txt", kOldGenome);
    // Has to follow all the writes above, which would fail in a read-only folder.
    if (!makeReadOnly(sandbox.workDir())) {
        GTEST_SKIP() << "cannot make a read-only folder here";
    }
    const std::set<std::string> before = sandbox.workFiles();

    const ProgramSandbox::Result result = sandbox.runHeadless();
    // Unmounted before the first ASSERT, which could otherwise return early and leave the mount in
    // place. The condition is the one makeReadOnly uses to choose mounting.
    if (geteuid() == 0) {
        umount(sandbox.workDir().c_str());
    }

    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_NE(result.exitStatus, 0);
    EXPECT_EQ(lineCount(result.err), 1u) << result.err;
    EXPECT_NE(result.err.find(".csv"), std::string::npos)
        << "the first table is the first file written: " << result.err;
    EXPECT_EQ(sandbox.workFiles(), before);
    EXPECT_EQ(sandbox.readWorkFile("genom.txt"), kOldGenome);
    EXPECT_EQ(result.out.find("\nBest genome:\n"), std::string::npos);
}

}  // namespace
