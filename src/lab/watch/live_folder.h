#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "game/game_config.h"
#include "lab/common/live_run.h"
#include "neat/genome/genome.h"

namespace lab {

// A watcher's side of what a training run publishes (lab/common/live_run.h):
// reads `<run folder>/watch/` whenever asked, taking each file whole, and
// keeps the latest state, the run's configuration and the genome live.txt
// names. A run that has not published yet is waited for, not refused.
class LiveFolder {
  public:
    // Throws LabError when `runFolder` is not a folder.
    explicit LiveFolder(const std::filesystem::path& runFolder);

    // Reads the files again; true when anything changed. Throws LabError
    // naming the file and line when one is there but malformed. The run's
    // time is the time from config.txt's writing (the run's start) to
    // live.txt's latest, or to now while the run goes on. A run whose
    // live.txt still says it goes on, but whose process no longer holds its
    // folder (killed, or failed before it could say so), is taken as
    // stopped, for the reason GONE_STOP_REASON.
    bool refresh();

    // Nothing is known until live.txt and config.txt have been read.
    bool published() const { return run_.has_value() && game_.has_value(); }
    const LiveRun& run() const { return *run_; }
    const game::GameConfig& game() const { return *game_; }
    // The genome live.txt names, once read; it may lag one refresh behind.
    const std::optional<neat::Genome>& genome() const { return genome_; }
    // The file a watcher waits for, to name it.
    std::string liveFile() const;

  private:
    std::filesystem::path runFolder_;
    std::filesystem::path folder_;
    std::string liveText_;
    std::optional<LiveRun> run_;
    std::optional<game::GameConfig> game_;
    std::optional<neat::Genome> genome_;
};

}  // namespace lab
