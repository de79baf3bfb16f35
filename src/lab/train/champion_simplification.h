#pragma once

#include <functional>

#include "lab/common/survival_share.h"
#include "lab/train/champion_validation.h"
#include "neat/genome/genome.h"

namespace lab {

// What simplifying an accepted champion did.
struct Simplification {
    enum class Verdict {
        NotTried,  // no accepted champion to simplify
        Exact,     // only parts that cannot change a play were removed
        Accepted,  // the simplified network passed the test and is the champion
        Refused,   // it did not: the champion keeps all but its exact removals
    };
    Verdict verdict = Verdict::NotTried;
    // Of the champion handed over, against the validated one.
    int hiddenNodesRemoved = 0;
    int connectionsRemoved = 0;  // enabled ones
    // Tests played (none when only dead parts went), and the last of them:
    // the accepted network's, or the last refused one's (0 of 0 without).
    int tests = 0;
    SurvivalShare test;
};

// The most simplified networks tested for one champion.
constexpr int MOST_SIMPLIFICATION_TESTS = 3;

// run.txt's word for a verdict.
const char* verdictWord(Simplification::Verdict verdict);

// The genome without what cannot change its network's play: disabled
// connections, and hidden nodes from which no output can be reached over
// enabled connections, with every connection touching them. Its network
// computes the same outputs from the same inputs, step by step.
neat::Genome withoutDeadParts(const neat::Genome& genome);

// Courses of a fixed screening set that `genome` loses; the count may stop
// early once it exceeds `mostLost`.
using ScreenLosses = std::function<int(const neat::Genome& genome, int mostLost)>;

// Simplifies an accepted champion. Its dead parts go first (withoutDeadParts).
// Then each hidden node (in key order) and then each enabled connection (the
// smallest weight first, ties in key order) is taken out in turn, dead parts
// after it, and stays out when the network loses no more screening courses
// than the champion did. What was taken out beyond the dead parts changes
// the play, so the simplified network must pass the champion's sequential
// test (`rule`, played by `play` on courses of its own, none of them the
// screening set's) before it replaces the champion. Refused, the network
// with half as many removals is tested, and so on, at most
// MOST_SIMPLIFICATION_TESTS tests; when none is accepted the champion loses
// only its dead parts. `champion` becomes the network handed over.
Simplification simplifyChampion(neat::Genome& champion, const ScreenLosses& screen,
                                const ChampionValidation::Rule& rule,
                                const ChampionValidation::PlayTogether& play);

}  // namespace lab
