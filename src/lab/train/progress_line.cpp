#include "lab/train/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

#include "files/standard_output.h"

namespace lab {

namespace {

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* pattern, ...) {
    char text[160];
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(text, sizeof text, pattern, arguments);
    va_end(arguments);
    return text;
}

constexpr const char* kSeparator = "  ";

}  // namespace

ProgressLine::ProgressLine(std::ostream& out, bool terminal, int played, int total, int width)
    : out_(out),
      terminal_(terminal),
      width_(terminal && width == 0 ? terminalWidth() : width),
      played_(played),
      total_(total),
      start_(std::chrono::steady_clock::now()),
      latest_(start_) {}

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

std::vector<std::string> ProgressLine::fields(int generation, int total,
                                              const ChampionValidation::Record* champion,
                                              double best, double mean, std::size_t species,
                                              double elapsed, double latestSeconds) {
    // Counted from 0, as the tables and the window count them.
    std::vector<std::string> line = {format("generation %d of 0-%d", generation, total - 1)};
    if (champion != nullptr) {
        line.push_back(format("champion %d/%d (%.1f %%)", champion->survived, champion->courses,
                              100.0 * champion->share()));
    }
    line.push_back(format("best %.2f", best));
    line.push_back(format("mean %.2f", mean));
    line.push_back(format("species %zu", species));
    line.push_back(format("elapsed %.1f s", elapsed));
    const int left = total - 1 - generation;
    if (left > 0) {
        line.push_back(format("%d more generation%s at most, %.0f s at the latest one's pace", left,
                              left == 1 ? "" : "s", latestSeconds * left));
    }
    return line;
}

std::string ProgressLine::fitted(const std::vector<std::string>& fields, int width) {
    std::string line;
    for (const std::string& field : fields) {
        const std::string longer = line.empty() ? field : line + kSeparator + field;
        // The last column is left free: a terminal that wraps at it would
        // move the cursor to the next line.
        if (width > 0 && !line.empty() && static_cast<int>(longer.size()) >= width) {
            break;
        }
        line = longer;
    }
    if (width > 0 && static_cast<int>(line.size()) >= width) {
        line.resize(static_cast<std::size_t>(width - 1));
    }
    return line;
}

void ProgressLine::show(const ChampionValidation::Record* champion) {
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double latest = std::chrono::duration<double>(now - latest_).count();
    latest_ = now;
    const std::vector<std::string> parts =
        fields(played_ - 1, total_, champion, best_, mean_, species_, elapsed, latest);
    if (terminal_) {
        // Back to the start of the line, and clear what a longer line left.
        out_ << '\r' << fitted(parts, width_) << "\x1b[K" << std::flush;
        lineOpen_ = true;
    } else {
        out_ << fitted(parts, 0) << '\n' << std::flush;
    }
    checkProgressOutput(out_);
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
    checkProgressOutput(out_);
}

int terminalWidth() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return 0;
}

void checkProgressOutput(std::ostream& out) {
    if (&out == &std::cout) {
        files::checkStandardOutput("the progress");
        return;
    }
    out.flush();
    if (!out) {
        throw std::runtime_error("standard output: cannot write the progress");
    }
}

}  // namespace lab
