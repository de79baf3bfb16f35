#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "lab/common/survival_share.h"
#include "lab/train/champion_validation.h"
#include "neat/report/reporter.h"

namespace lab {

// Shows how training goes after every generation: its number, the
// champion's validated survival (in a run that validates), the best and mean
// fitness, the number of species, the time so far, and what is left: the
// generations at most (a run may end sooner, once solved) and the time they
// take if each is as slow as the latest one. Generations grow slower as the
// genomes learn to live longer, so no figure past that is promised. On a
// terminal it is one line rewritten in place, cut to the terminal's width
// field by field; into a pipe or a file, one whole line each.
class ProgressLine : public neat::Reporter {
  public:
    // `played` generations were done before this process (a resumed run),
    // of `total` for the whole run. `width`: the terminal's columns (0: the
    // width the terminal on standard output tells, if any).
    ProgressLine(std::ostream& out, bool terminal, int played, int total, int width = 0);

    // Takes the generation's figures; show() prints them once the generation
    // is done with, validation included.
    void postEvaluate(const neat::Config& config, const neat::GenomeList& population,
                      const neat::SpeciesSet& species, const neat::Genome& best) override;
    // Prints the line of the generation evaluated last, with `champion`'s
    // record when the run validates. Throws when the line cannot be written:
    // a run whose progress is lost is stopped rather than played unseen.
    void show(const ChampionValidation::Record* champion);
    // Ends the line that a terminal keeps rewriting.
    void finish();
    // After the run: the champion's share of the test courses with its
    // interval, on a line of its own.
    void test(const SurvivalShare& record, const ShareInterval& interval);

    // The fields of a line, most telling first. `latestSeconds`: how long the
    // latest generation took.
    static std::vector<std::string> fields(int generation, int total,
                                           const ChampionValidation::Record* champion, double best,
                                           double mean, std::size_t species, double elapsed,
                                           double latestSeconds);
    // As many whole fields as fit in `width` columns (0: all).
    static std::string fitted(const std::vector<std::string>& fields, int width);

  private:
    std::ostream& out_;
    bool terminal_;
    int width_;
    int played_;
    int total_;
    double best_ = 0.0;
    double mean_ = 0.0;
    std::size_t species_ = 0;
    bool lineOpen_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point latest_;
};

// The columns of the terminal on standard output, or 0 when it does not say.
int terminalWidth();

// Throws "standard output: cannot write the progress (<reason>)" when `out`
// has lost what was written to it: checked before the work starts.
void checkProgressOutput(std::ostream& out);

}  // namespace lab
