#include "lab/train/progress_line.h"

#include <cstdio>
#include <string>

ProgressLine::ProgressLine(std::ostream& out, bool terminal, int played, int total)
    : out_(out),
      terminal_(terminal),
      startPlayed_(played),
      played_(played),
      total_(total),
      start_(std::chrono::steady_clock::now()) {}

void ProgressLine::postEvaluate(const neat::Config& /*config*/, const neat::GenomeList& population,
                                const neat::SpeciesSet& species, const neat::Genome& best) {
    ++played_;
    double sum = 0.0;
    for (const auto& entry : population) {
        sum += entry.second->fitness.value_or(0.0);
    }
    mean_ = population.empty() ? 0.0 : sum / static_cast<double>(population.size());
    best_ = best.fitness.value_or(0.0);
    species_ = species.size();
}

void ProgressLine::show(const ChampionValidation::Record* champion) {
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // Only this process's generations set the pace; a resumed run's earlier
    // ones took time elsewhere.
    const double perGeneration = elapsed / static_cast<double>(played_ - startPlayed_);
    const double toGo = perGeneration * static_cast<double>(total_ - played_);

    char championText[80] = "";
    if (champion != nullptr) {
        std::snprintf(championText, sizeof championText, "  champion %d/%d (%.1f %%)",
                      champion->survived, champion->courses, 100.0 * champion->share());
    }
    // Counted from 0, as the tables and the window count them.
    char line[240];
    std::snprintf(line, sizeof line,
                  "generation %d of 0-%d%s  best %.2f  mean %.2f  species %zu  elapsed %.1f s  "
                  "about %.1f s to go",
                  played_ - 1, total_ - 1, championText, best_, mean_, species_, elapsed, toGo);
    if (terminal_) {
        // Back to the start of the line, and clear what a longer line left.
        out_ << '\r' << line << "\x1b[K" << std::flush;
        lineOpen_ = true;
    } else {
        out_ << line << '\n' << std::flush;
    }
}

void ProgressLine::finish() {
    if (lineOpen_) {
        out_ << '\n' << std::flush;
        lineOpen_ = false;
    }
}

void ProgressLine::test(const SurvivalShare& record, const ShareInterval& interval) {
    finish();
    char line[160];
    std::snprintf(line, sizeof line,
                  "champion survived %d of %d test courses: %.1f %% (95 %% interval %.1f-%.1f %%)",
                  record.survived, record.courses, 100.0 * record.share(), 100.0 * interval.low,
                  100.0 * interval.high);
    out_ << line << '\n' << std::flush;
}
