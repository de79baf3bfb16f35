#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lab {

// What a training run publishes while it goes on, for a watcher
// (`zindle-lab watch`), in the folder `watch/` inside its output folder:
//   live.txt     the run's state and each generation's figures (below)
//   genome.txt   the genome the watcher shows, in genom.txt's text form
//   config.txt   the run's configuration, to build that genome's network
// Each file is replaced whole (files::replaceFileWhole), so a watcher that
// reads while the run writes sees the old file or the new one, never part
// of one. genome.txt is written before the live.txt that names it, so a
// live.txt never names a genome that is not there yet.
constexpr const char* LIVE_FOLDER = "watch";
constexpr const char* LIVE_FILE = "live.txt";
constexpr const char* LIVE_GENOME_FILE = "genome.txt";
constexpr const char* LIVE_CONFIG_FILE = "config.txt";

// One evaluated generation: its best and mean fitness and its species'
// sizes, by species id.
struct LiveGeneration {
    int generation = 0;
    double best = 0.0;
    double mean = 0.0;
    std::vector<std::pair<int, int>> species;  // (id, genomes), ascending id
};

// Which genome genome.txt holds.
enum class ShownGenome {
    GenerationBest,  // the fittest of the latest generation
    Champion,        // the run's champion, once the run has ended
};

// The text of live.txt:
//   zindle-lab live 1
//   generations <the run's limit>
//   restarts <count>
//   validation <champion's courses survived> <played> <open|accepted> | validation none
//   shown <generation-best|champion> <genome key> <generation>
//   state running | state stopped <stop reason as run.txt says it>
//   rows <count>
//   row <generation> <best> <mean> [<species id>:<genomes>]...   (count rows, oldest first)
//   end
// The last line tells a whole file from a cut one even without the rename.
// Nothing in it depends on the clock or the threads, so a run's files,
// these included, are the same whenever and however it is played; the time
// a run has taken is read from the files' times (LiveFolder).
struct LiveRun {
    int generations = 0;
    double elapsed = 0.0;  // not in the text: taken from the files' times
    int restarts = 0;
    bool validates = false;
    int championSurvived = 0;
    int championCourses = 0;
    bool accepted = false;
    ShownGenome shown = ShownGenome::GenerationBest;
    int shownKey = 0;
    int shownGeneration = 0;
    bool stopped = false;
    std::string stopReason;
    std::vector<LiveGeneration> rows;
};

// The stop reason a watcher gives a run that ended without publishing one
// (lab/watch/live_folder.h); no run writes it.
constexpr const char* GONE_STOP_REASON = "gone";

std::string liveRunText(const LiveRun& run);

// Parses live.txt's text; `file` names it in errors. Throws text::LineError
// naming the line and what was expected.
LiveRun parseLiveRun(const std::string& text, const std::string& file);

}  // namespace lab
