#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>

#include "lab/common/survival_share.h"
#include "lab/train/champion_validation.h"
#include "neat/report/reporter.h"

// Shows how training goes after every generation: its number, the
// champion's validated survival (in a run that validates), the best and mean
// fitness, the number of species, the time so far and the time the remaining
// generations should take at the pace so far. On a terminal it is one line
// rewritten in place; into a pipe or a file, one line each.
class ProgressLine : public neat::Reporter {
  public:
    // `played` generations were done before this process (a resumed run),
    // of `total` for the whole run.
    ProgressLine(std::ostream& out, bool terminal, int played, int total);

    // Takes the generation's figures; show() prints them once the generation
    // is done with, validation included.
    void postEvaluate(const neat::Config& config, const neat::GenomeList& population,
                      const neat::SpeciesSet& species, const neat::Genome& best) override;
    // Prints the line of the generation evaluated last, with `champion`'s
    // record when the run validates.
    void show(const ChampionValidation::Record* champion);
    // Ends the line that a terminal keeps rewriting.
    void finish();
    // After the run: the champion's share of the test courses with its
    // interval, on a line of its own.
    void test(const SurvivalShare& record, const ShareInterval& interval);

  private:
    std::ostream& out_;
    bool terminal_;
    int startPlayed_;
    int played_;
    int total_;
    double best_ = 0.0;
    double mean_ = 0.0;
    std::size_t species_ = 0;
    bool lineOpen_ = false;
    std::chrono::steady_clock::time_point start_;
};
