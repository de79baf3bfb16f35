/*
 * Builds the text of run.txt, one key and its values to a line. The lines that repeat the run and
 * say how far it came are written for every run, while those on validation, a cut by time,
 * simplification and the final test appear only when they apply. A reader of the text must
 * therefore take a missing key as "did not happen", not as 0.
 */
#include "lab/train/run_file.h"

#include <cmath>
#include <cstdio>

#include "lab/train/train_settings.h"
#include "text/number_text.h"

namespace lab {

namespace {

// Five decimals, rounded away from the interval's inside, so that the
// interval written still covers the one computed: 0 of 1,000,000 is
// "0.00000 0.00001", not a point at 0.
std::string shareText(double share, bool upper) {
    // In units of the fifth decimal, 0.987654 becomes 98765.4, which rounds to 0.98765 as a lower
    // bound and 0.98766 as an upper one.
    const double scaled = share * 1e5;
    // The 1e-9 absorbs floating-point error in the product: 99500.00000000001 would otherwise be
    // raised to 99501, widening a bound that five decimals hold exactly.
    const double rounded = (upper ? std::ceil(scaled - 1e-9) : std::floor(scaled + 1e-9)) / 1e5;
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", rounded);
    return text;
}

}  // namespace

std::string runFileText(const RunState& run, const game::GameConfig& game, const char* stopReason,
                        const SurvivalShare& test, int generationBudget) {
    std::string text = "seed " + std::to_string(run.seed) + "\ncourses " +
                       std::to_string(run.courses) + "\nmax-frames " +
                       std::to_string(run.maxFrames) + "\ngenerations " +
                       std::to_string(run.played) + "\nsolved " + (run.solved ? "yes" : "no") +
                       "\nconfig-fingerprint " + text::hexNumber(game.fingerprint) + "\n";
    // What repeats the run besides its seed is written whatever the run
    // found: its budget of generations and its hard courses, which play
    // with or without validation.
    text += "generation-budget " + std::to_string(generationBudget) + "\nhard-courses " +
            std::to_string(run.hardCourses) + "\n";
    if (run.validationCourses > 0) {
        text += "validation-courses " + std::to_string(run.validationCourses) + "\ncandidates " +
                std::to_string(run.candidates) + "\nrestart-after " +
                std::to_string(run.restartAfter) + "\nrestarts " + std::to_string(run.restarts) +
                "\nchampion-survived " + std::to_string(run.champion.survived) +
                "\nchampion-courses " + std::to_string(run.champion.courses) + "\n";
    }
    // The limit is written only when it ended the run; a run that finished within its minutes does
    // not mention them.
    if (run.cutShort) {
        text += "cut-short-by --minutes " + std::to_string(run.minutes) + "\n";
    }
    text += std::string("stop-reason ") + stopReason + "\n";
    const Simplification& simplified = run.simplification;
    if (simplified.verdict != Simplification::Verdict::NotTried) {
        text += std::string("simplification ") + verdictWord(simplified.verdict) +
                "\nremoved-hidden-nodes " + std::to_string(simplified.hiddenNodesRemoved) +
                "\nremoved-connections " + std::to_string(simplified.connectionsRemoved) +
                "\nsimplification-tests " + std::to_string(simplified.tests) +
                "\nsimplification-survived " + std::to_string(simplified.test.survived) +
                "\nsimplification-courses " + std::to_string(simplified.test.courses) + "\n";
    }
    // An untested champion has 0 of 0, for which there is no share to state, so the interval is
    // not computed either.
    if (test.courses > 0) {
        const ShareInterval interval = shareInterval(test, TEST_CONFIDENCE);
        text += "test-courses " + std::to_string(test.courses) + "\ntest-survived " +
                std::to_string(test.survived) + "\ntest-interval " +
                shareText(interval.low, false) + " " + shareText(interval.high, true) + "\n";
    }
    return text;
}

}  // namespace lab
