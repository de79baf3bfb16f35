#pragma once

#include <functional>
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
    // Runs `write` with the folder as working directory, for writers that
    // save under their own names in the working directory, as the engine's
    // statistics collector does; the working directory is restored after.
    void inside(const std::function<void()>& write) const;

  private:
    std::string path_;
};
