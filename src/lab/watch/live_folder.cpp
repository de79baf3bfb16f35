#include "lab/watch/live_folder.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "lab/common/genome_file.h"
#include "lab/common/lab_error.h"
#include "lab/common/run_folder_lock.h"
#include "lab/common/text_file.h"
#include "text/line_error.h"

namespace lab {

namespace {

// live.txt grows by a line per generation; a run of a million generations
// stays far below this.
constexpr std::uintmax_t kLargestLiveFile = 256u * 1024u * 1024u;

bool isFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

LiveFolder::LiveFolder(const std::filesystem::path& runFolder)
    : runFolder_(runFolder), folder_(runFolder / LIVE_FOLDER) {
    std::error_code error;
    if (!std::filesystem::is_directory(runFolder, error)) {
        throw LabError(runFolder.string(), "expected the folder of a training run (its --out)");
    }
}

std::string LiveFolder::liveFile() const {
    return (folder_ / LIVE_FILE).string();
}

bool LiveFolder::refresh() {
    const std::filesystem::path live = folder_ / LIVE_FILE;
    const std::filesystem::path config = folder_ / LIVE_CONFIG_FILE;
    if (!isFile(live) || !isFile(config)) {
        return false;
    }
    bool changed = false;
    if (!game_) {
        game_ = game::loadGameConfig(config.string());
        changed = true;
    }
    std::string text =
        readTextFile(live.string(), "the state a training run publishes", kLargestLiveFile);
    if (text != liveText_) {
        try {
            run_ = parseLiveRun(text, live.string());
        } catch (const text::LineError& error) {
            throw LabError(live.string(), error.located());
        }
        liveText_ = std::move(text);
        changed = true;
    }
    // live.txt says the run stopped before the run lets go of its folder,
    // so a folder let go of while live.txt says the run goes on is a run
    // that ended otherwise.
    if (run_ && !run_->stopped && !runFolderHeld(runFolder_)) {
        run_->stopped = true;
        run_->stopReason = GONE_STOP_REASON;
        changed = true;
    }
    if (run_) {
        std::error_code error;
        const auto started = std::filesystem::last_write_time(config, error);
        const auto latest = run_->stopped ? std::filesystem::last_write_time(live, error)
                                          : std::filesystem::file_time_type::clock::now();
        if (!error) {
            const double elapsed = std::chrono::duration<double>(latest - started).count();
            changed =
                changed || static_cast<long long>(elapsed) != static_cast<long long>(run_->elapsed);
            run_->elapsed = std::max(0.0, elapsed);
        }
    }
    if (run_ && (!genome_ || genome_->key != run_->shownKey)) {
        // The run may have moved on to a newer genome since live.txt was
        // read: that one is taken at the next refresh.
        neat::Genome genome = loadGenome((folder_ / LIVE_GENOME_FILE).string(), 0, game_->config);
        if (genome.key == run_->shownKey) {
            genome_ = std::move(genome);
            changed = true;
        }
    }
    return changed;
}

}  // namespace lab
