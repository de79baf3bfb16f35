#pragma once

#include <string>
#include <vector>

#include "files/result_set.h"

namespace lab {

// The folder a training run writes its results into, checked before any
// generation is played so that a run never ends unable to save its work:
// it is made when missing (and taken away again, empty, when the run fails
// before writing anything), it can take a write, no result file's name is
// taken by a folder, and no other run writes there meanwhile (a lock held
// for as long as this object lives, released by the system if the process
// is killed). Every file in it is replaced whole, never left half-written.
class OutputFolder {
  public:
    // Throws LabError naming `path` (or the blocked file in it) with the
    // reason when any of the above does not hold.
    explicit OutputFolder(const std::string& path);
    // Removes the folders the constructor made, when nothing was put in them.
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // Replaces the file `name` in the folder with `content`.
    void replace(const std::string& name, const std::string& content) const;
    const std::string& path() const { return path_; }
    // Whether the folder holds a run's results (run.txt or genom.txt).
    bool holdsResults() const;

    // The names of the files a run leaves in its folder: the training core's
    // results, run.txt and checkpoint.txt.
    static std::vector<std::string> resultNames();

  private:
    void make();
    void lock();
    void probe() const;
    void checkNames() const;
    void removeMade() noexcept;

    std::string path_;
    std::vector<std::string> made_;  // deepest first
    int lockFd_ = -1;
};

// checkpoint.txt is part of a run's result: `checkpoint`, the latest this
// run took, is put in place with the other files; with none (no
// --checkpoint-every, or a run too short for one) an earlier run's is
// removed with the earlier result, so that resuming never mixes two runs.
void addCheckpointTo(files::ResultSet& result, const std::string& checkpoint);

}  // namespace lab
