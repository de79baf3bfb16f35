#pragma once

#include <chrono>
#include <ostream>

#include "neat/report/reporter.h"

// Shows how training goes after every evaluated generation: its number, the
// best and mean fitness, the number of species, the time so far and the time
// the remaining generations should take at the pace so far. On a terminal
// it is one line rewritten in place; into a pipe or a file, one line each.
class ProgressLine : public neat::Reporter {
  public:
    // `played` generations were done before this process (a resumed run),
    // of `total` for the whole run.
    ProgressLine(std::ostream& out, bool terminal, int played, int total);

    void postEvaluate(const neat::Config& config, const neat::GenomeList& population,
                      const neat::SpeciesSet& species, const neat::Genome& best) override;
    // Ends the line that a terminal keeps rewriting.
    void finish();

  private:
    std::ostream& out_;
    bool terminal_;
    int startPlayed_;
    int played_;
    int total_;
    bool lineOpen_ = false;
    std::chrono::steady_clock::time_point start_;
};
