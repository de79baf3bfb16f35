#include "lab/train/run_file.h"

#include <cstdio>

#include "lab/train/train_settings.h"

namespace lab {

namespace {

std::string fingerprintText(std::uint64_t fingerprint) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(fingerprint));
    return text;
}

std::string shareText(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", share);
    return text;
}

}  // namespace

std::string runFileText(const RunState& run, const game::GameConfig& game, const char* stopReason,
                        const SurvivalShare& test) {
    std::string text = "seed " + std::to_string(run.seed) + "\ncourses " +
                       std::to_string(run.courses) + "\nmax-frames " +
                       std::to_string(run.maxFrames) + "\ngenerations " +
                       std::to_string(run.played) + "\nsolved " + (run.solved ? "yes" : "no") +
                       "\nconfig-fingerprint " + fingerprintText(game.fingerprint) + "\n";
    if (run.validationCourses > 0) {
        text += "validation-courses " + std::to_string(run.validationCourses) + "\ncandidates " +
                std::to_string(run.candidates) + "\nhard-courses " +
                std::to_string(run.hardCourses) + "\nrestart-after " +
                std::to_string(run.restartAfter) + "\nrestarts " + std::to_string(run.restarts) +
                "\nchampion-survived " + std::to_string(run.champion.survived) +
                "\nchampion-courses " + std::to_string(run.champion.courses) + "\n";
    }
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
    if (test.courses > 0) {
        const ShareInterval interval = shareInterval(test, TEST_CONFIDENCE);
        text += "test-courses " + std::to_string(test.courses) + "\ntest-survived " +
                std::to_string(test.survived) + "\ntest-interval " + shareText(interval.low) + " " +
                shareText(interval.high) + "\n";
    }
    return text;
}

}  // namespace lab
