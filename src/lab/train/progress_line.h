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

// The pace a run's estimate assumes: seconds per generation, smoothed over
// the latest generations (an exponential average), so that one slow
// generation (a long validation, say) moves it by at most half of itself:
// each generation counts at most three times the pace so far.
class GenerationPace {
  public:
    void took(double seconds);
    // 0 before the first generation.
    double secondsPerGeneration() const { return pace_; }

  private:
    double pace_ = 0.0;
    bool seen_ = false;
};

// One field of the progress line and how much a user waiting on the run
// wants it: rank 0 most.
struct ProgressField {
    std::string text;
    int rank = 0;
};

// Shows how training goes after every generation: its number, the
// champion's validated survival (in a run that validates), the time so far
// and at most how much is left, then the best and mean fitness and the
// number of species. What is left is the generations at most (a run may end
// sooner, once solved) at the run's recent pace (GenerationPace): it is an
// upper bound as long as generations do not grow slower, and it moves
// smoothly when they do. On a terminal it is one line rewritten in place;
// where the terminal is narrower than the whole line, the least wanted
// fields are left out first; into a pipe or a file, one whole line each.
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

    // The fields of a line in the order it shows them. `pace`: seconds per
    // generation that the estimate assumes.
    static std::vector<ProgressField> fields(int generation, int total,
                                             const ChampionValidation::Record* champion,
                                             double best, double mean, std::size_t species,
                                             double elapsed, double pace);
    // The most wanted fields (lowest rank first) that fit together in
    // `width` columns (0: all), in the line's order; the first field alone
    // is cut to fit.
    static std::string fitted(const std::vector<ProgressField>& fields, int width);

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
    GenerationPace pace_;
};

// A time span in at most 7 columns: "9.4s", "42s", "52m19s", "13h39m".
std::string compactDuration(double seconds);

// The columns of the terminal on standard output, or 0 when it does not say.
int terminalWidth();

// Throws "standard output: cannot write the progress (<reason>)" when `out`
// has lost what was written to it: checked before the work starts.
void checkProgressOutput(std::ostream& out);

}  // namespace lab
