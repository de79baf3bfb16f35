/*
 * Gathers a run's figures generation by generation and writes them to a folder that watchers read.
 * The constructor prepares the folder and writes the configuration; postEvaluate then adds a row
 * and keeps the best genome, which generationDone publishes unless the last publication was too
 * recent. So postEvaluate has to run before generationDone for a generation to appear. File writes
 * go through write, which does nothing once failed_ is set, and the destructor reports the stored
 * reason.
 */
#include "lab/train/live_publisher.h"

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "files/replace_file.h"
#include "neat/genome/genome_text.h"
#include "neat/speciation/species_set.h"

namespace lab {

namespace {

// Often enough for a window to follow, seldom enough that rewriting the
// growing table costs a fast run nothing worth measuring.
constexpr std::chrono::milliseconds kLeastInterval(500);

}  // namespace

LivePublisher::LivePublisher(const std::string& outputFolder, const std::string& configText,
                             int played, int generations, std::ostream& warnings)
    : folder_((std::filesystem::path(outputFolder) / LIVE_FOLDER).string()),
      warnings_(warnings),
      played_(played) {
    live_.generations = generations;
    try {
        // A link or a file in its place is refused rather than followed.
        std::error_code error;
        // With an error code passed, a failed query gives a type instead of an exception; that
        // type is neither not_found nor directory, so it ends in the throw below.
        const auto status = std::filesystem::symlink_status(folder_, error);
        if (status.type() == std::filesystem::file_type::not_found) {
            std::filesystem::create_directory(folder_);
        } else if (status.type() != std::filesystem::file_type::directory) {
            throw std::runtime_error(folder_ + ": expected a folder for what watchers read");
        }
    } catch (const std::exception& error) {
        failure_ = error.what();
        failed_ = true;
    }
    // Needs no check of its own: after a failure above, write returns at once and the first reason
    // is kept.
    write(LIVE_CONFIG_FILE, configText);
}

LivePublisher::~LivePublisher() {
    if (failed_ && std::uncaught_exceptions() == 0) {
        warnings_ << "zindle-lab: train: watchers could not follow the run: " << failure_ << "\n";
    }
}

void LivePublisher::write(const std::string& name, const std::string& content) {
    if (failed_) {
        return;
    }
    try {
        files::replaceFileWhole((std::filesystem::path(folder_) / name).string(), content);
    } catch (const std::exception& error) {
        failure_ = error.what();
        failed_ = true;
    }
}

void LivePublisher::postEvaluate(const neat::Config& /*config*/, const neat::GenomeList& population,
                                 const neat::SpeciesSet& species, const neat::Genome& best) {
    LiveGeneration row;
    // Counted before the row is added, so numbers start at played_: a run resumed after 40
    // generations labels its first row 40 and the next 41.
    row.generation = played_ + static_cast<int>(live_.rows.size());
    double sum = 0.0;
    for (const auto& entry : population) {
        // A genome without a fitness adds 0 but still counts in the divisor: 3, none and 6 give a
        // mean of 3.
        sum += entry.second->fitness.value_or(0.0);
    }
    row.mean = population.empty() ? 0.0 : sum / static_cast<double>(population.size());
    row.best = best.fitness.value_or(0.0);
    for (const auto& [id, one] : species.species()) {
        row.species.emplace_back(id, static_cast<int>(one.members.size()));
    }
    live_.rows.push_back(std::move(row));
    generationBest_ = best;
}

void LivePublisher::generationDone(int restarts, const SurvivalShare* champion, bool accepted) {
    live_.restarts = restarts;
    live_.validates = champion != nullptr;
    if (champion != nullptr) {
        live_.championSurvived = champion->survived;
        live_.championCourses = champion->courses;
        live_.accepted = accepted;
    }
    const auto now = std::chrono::steady_clock::now();
    // lastPublished_ is empty at first, so the first call always passes. After a publication at 0
    // ms, a call at 300 ms returns here and one at 600 ms publishes the rows of both.
    if (lastPublished_ && now - *lastPublished_ < kLeastInterval) {
        return;
    }
    lastPublished_ = now;
    live_.shown = ShownGenome::GenerationBest;
    live_.shownGeneration = live_.rows.empty() ? 0 : live_.rows.back().generation;
    publish(generationBest_ ? &*generationBest_ : nullptr);
}

void LivePublisher::finished(const neat::Genome& champion, const char* stopReason) {
    live_.stopped = true;
    live_.stopReason = stopReason;
    live_.shown = ShownGenome::Champion;
    live_.shownGeneration = live_.rows.empty() ? 0 : live_.rows.back().generation;
    publish(&champion);
}

void LivePublisher::publish(const neat::Genome* genome) {
    if (genome == nullptr) {
        return;
    }
    live_.shownKey = genome->key;
    // The genome first: live.txt never names one that is not there yet.
    if (genome->key != publishedKey_) {
        write(LIVE_GENOME_FILE, neat::toText(*genome));
        publishedKey_ = genome->key;
    }
    write(LIVE_FILE, liveRunText(live_));
}

}  // namespace lab
