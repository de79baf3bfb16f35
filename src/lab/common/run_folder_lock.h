#pragma once

#include <filesystem>

namespace lab {

// A training run holds an exclusive flock on its output folder for as long
// as its process lives (lab/train/output_folder.h); the system lets go of it
// when the process ends, however it ends.
//
// Whether some process holds that lock now: how a watcher tells a run that
// goes on from one killed before it could say that it stopped. When nobody
// holds it, a shared lock is taken and dropped at once, so a run starting
// in that instant would find the folder taken and say so; false also when
// the folder cannot be opened.
bool runFolderHeld(const std::filesystem::path& folder);

}  // namespace lab
