#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include "lab/common/live_run.h"
#include "lab/common/survival_share.h"
#include "neat/genome/genome.h"
#include "neat/report/reporter.h"

namespace lab {

// Publishes a training run for watchers in `<output folder>/watch/`
// (lab/common/live_run.h has the files and their form): after each
// generation its figures and its best genome, at the end the champion and
// why the run stopped. It only reads what the run has decided, so a run
// gives the same result files with or without it. The run does not wait
// for watchers: between two generations closer than half a second apart
// only the figures are kept, and the next publication carries them too.
// A publication that cannot be written stops the publishing, and the run
// goes on: watching must never cost a run its result. The reason is told
// in one line on `warnings` when the publisher goes, unless the run is
// failing then, so that a failure keeps its one line (a full disk that
// stops both tells the run's).
class LivePublisher : public neat::Reporter {
  public:
    // Publishes the configuration text at once. `played`: generations done
    // before this process (a resumed run); `generations`: the run's limit.
    LivePublisher(const std::string& outputFolder, const std::string& configText, int played,
                  int generations, std::ostream& warnings);

    ~LivePublisher() override;
    LivePublisher(const LivePublisher&) = delete;
    LivePublisher& operator=(const LivePublisher&) = delete;

    void postEvaluate(const neat::Config& config, const neat::GenomeList& population,
                      const neat::SpeciesSet& species, const neat::Genome& best) override;

    // After a generation and its validation: restarts so far, and the
    // champion's record when the run validates (nullptr otherwise).
    void generationDone(int restarts, const SurvivalShare* champion, bool accepted);
    // After the run: its champion, which genom.txt hands over, and why it
    // stopped (as run.txt says it). Always published.
    void finished(const neat::Genome& champion, const char* stopReason);

  private:
    void publish(const neat::Genome* genome);
    void write(const std::string& name, const std::string& content);

    std::string folder_;
    std::ostream& warnings_;
    bool failed_ = false;
    std::string failure_;
    int played_;
    LiveRun live_;
    std::optional<neat::Genome> generationBest_;
    int publishedKey_ = -1;
    std::optional<std::chrono::steady_clock::time_point> lastPublished_;
};

}  // namespace lab
