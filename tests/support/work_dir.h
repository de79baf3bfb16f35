/*
 * Runs a test inside an empty directory of its own and puts the process back where it was
 * afterwards. The working directory belongs to the whole process, so two of these alive at once
 * must be destroyed in reverse order, and other threads see the change too.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

// A fresh working directory for one test, entered for the test's duration:
// the program reads "floor.png" from and writes its results to the working
// directory. Left and removed when the test ends.
class WorkDir {
  public:
    // The old directory is recorded before anything changes, because the destructor has to return
    // to it.
    WorkDir() : previous_(std::filesystem::current_path()) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("zindle-training-" + std::string(test->test_suite_name()) + "-" + test->name() +
                 "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    ~WorkDir() {
        std::error_code ignored;
        // Leave first: removing the current directory fails on some systems and on others strands
        // the process in a deleted one.
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

    // copy_file throws when the target exists, so call this at most once per directory.
    void installFloor() const { std::filesystem::copy_file(ZINDLE_FLOOR_PNG, path_ / "floor.png"); }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }
    std::set<std::string> files() const {
        std::set<std::string> names;
        // Not recursive: a subdirectory is listed by name, its contents are not.
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

  private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};
