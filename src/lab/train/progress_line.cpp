/*
 * Turns the figures of each evaluated generation into one status line for the user waiting on a
 * run. postEvaluate stores the figures and show prints them, so show must follow postEvaluate for
 * the same generation. show also measures the time since the previous line, feeds it to the
 * smoothed pace, has fields build the ranked texts and has fitted choose those the width allows.
 * On a terminal the line stays open and is rewritten, so other output has to go through finish
 * first, as test does.
 */
#include "lab/train/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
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

// Text beyond 159 characters is cut by vsnprintf, which still ends it with a null.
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
    // Counts this generation as done, which is why show passes played_ - 1 as its number from 0.
    ++played_;
    double sum = 0.0;
    for (const auto& entry : population) {
        // A genome without a fitness adds 0 but still counts in the divisor: fitnesses 4 and none
        // give a mean of 2.
        sum += entry.second->fitness.value_or(0.0);
    }
    mean_ = population.empty() ? 0.0 : sum / static_cast<double>(population.size());
    best_ = best.fitness.value_or(0.0);
    species_ = species.size();
}

void GenerationPace::took(double seconds) {
    // The first sample becomes the pace as it is; averaging it with the initial 0 would make early
    // estimates far too low.
    if (!seen_) {
        pace_ = seconds;
        seen_ = true;
        return;
    }
    // A weight of 1/4 and a sample of at most 3 paces: the pace grows by at
    // most half of itself in a generation and falls by at most a quarter.
    constexpr double kWeight = 0.25;
    constexpr double kLargestSample = 3.0;
    // At a pace of 10 s, a generation of 100 s counts as 30 s and moves the pace to 15 s. A pace
    // of 0 sets no cap, since the cap would then be 0 and the pace could never rise again.
    const double sample = pace_ > 0.0 ? std::min(seconds, kLargestSample * pace_) : seconds;
    pace_ += kWeight * (sample - pace_);
}

std::string compactDuration(double seconds) {
    if (seconds < 10.0) {
        return format("%.1fs", std::max(0.0, seconds));
    }
    // Rounded before the unit is chosen, so 59.7 gives "1m00s" and not "60s".
    const long long whole = std::llround(seconds);
    if (whole < 60) {
        return format("%llds", whole);
    }
    if (whole < 3600) {
        return format("%lldm%02llds", whole / 60, whole % 60);
    }
    return format("%lldh%02lldm", whole / 3600, whole % 3600 / 60);
}

std::vector<ProgressField> ProgressLine::fields(int generation, int total,
                                                const ChampionValidation::Record* champion,
                                                double best, double mean, std::size_t species,
                                                double elapsed, double pace) {
    // Counted from 0, as the tables and the window count them: the last is
    // total - 1.
    std::vector<ProgressField> line = {{format("generation %d/%d", generation, total - 1), 0}};
    if (champion != nullptr) {
        line.push_back(
            {format("champion %.1f %% of %d", 100.0 * champion->share(), champion->courses), 2});
    }
    line.push_back({"elapsed " + compactDuration(elapsed), 3});
    // Of 100 generations, number 0 leaves 99 to play; after number 99 nothing is left and the
    // estimate is dropped.
    const int left = total - 1 - generation;
    if (left > 0) {
        line.push_back({"max " + compactDuration(pace * left) + " more", 1});
    }
    line.push_back({format("best %.2f", best), 4});
    line.push_back({format("mean %.2f", mean), 5});
    line.push_back({format("species %zu", species), 6});
    return line;
}

std::string ProgressLine::fitted(const std::vector<ProgressField>& fields, int width) {
    // Without a known width every field starts as shown and the choice below is skipped.
    std::vector<bool> shown(fields.size(), width <= 0);
    if (width > 0) {
        std::vector<std::size_t> byRank(fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            byRank[i] = i;
        }
        std::stable_sort(byRank.begin(), byRank.end(), [&](std::size_t a, std::size_t b) {
            return fields[a].rank < fields[b].rank;
        });
        // The last column is left free: a terminal that wraps at it would
        // move the cursor to the next line.
        std::size_t used = 0;
        for (const std::size_t i : byRank) {
            // The 2 is the length of kSeparator and must change with it. Texts of 15 and 12
            // characters take 29 columns together, which fits a width of 30 but not 29.
            const std::size_t more = fields[i].text.size() + (used == 0 ? 0 : 2);
            if (used > 0 && static_cast<int>(used + more) >= width) {
                // Stops at the first field that does not fit, so a shorter but less wanted one
                // never takes its place.
                break;
            }
            shown[i] = true;
            used += more;
        }
    }
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (shown[i]) {
            line += (line.empty() ? "" : kSeparator) + fields[i].text;
        }
    }
    // Only a first field too long by itself gets here, as it was accepted without a check.
    if (width > 0 && static_cast<int>(line.size()) >= width) {
        line.resize(static_cast<std::size_t>(width - 1));
    }
    return line;
}

void ProgressLine::show(const ChampionValidation::Record* champion) {
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    // Taken before fields is called, so the estimate already includes the generation being shown.
    pace_.took(std::chrono::duration<double>(now - latest_).count());
    latest_ = now;
    const std::vector<ProgressField> parts =
        fields(played_ - 1, total_, champion, best_, mean_, species_, elapsed,
               pace_.secondsPerGeneration());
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
    // Without this the result would be appended to the progress line still open on a terminal.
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
    // Flushed first, so that a failure to write buffered text shows in the stream's state.
    out.flush();
    if (!out) {
        throw std::runtime_error("standard output: cannot write the progress");
    }
}

}  // namespace lab
