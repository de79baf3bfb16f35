#pragma once

#include <string>

// The folder a training run writes its results into, checked before any
// generation is played so that a run never ends unable to save its work.
// Every file in it is replaced whole, never left half-written.
class OutputFolder {
  public:
    // Throws LabError naming `path` when it is not a folder in which a file
    // can be made.
    explicit OutputFolder(const std::string& path);

    // Replaces the file `name` in the folder with `content`.
    void replace(const std::string& name, const std::string& content) const;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};
