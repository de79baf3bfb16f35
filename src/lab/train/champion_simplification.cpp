/*
 * Shrinks an accepted champion greedily and hands over the smallest version it can justify. A
 * trial genome loses one node or connection, is cleaned of what that leaves dead, and joins the
 * list of steps if the cheap screen finds it no worse than the cleaned champion. Every later trial
 * starts from the newest step, so the removals add up. The costly sequential test then runs on a
 * few of those steps, from the most simplified backwards, and the chosen one overwrites the
 * caller's genome.
 */
#include "lab/train/champion_simplification.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "neat/genome/connection_graph.h"

namespace lab {

namespace {

// The genome without hidden node `node` and every connection touching it.
neat::Genome withoutNode(const neat::Genome& genome, neat::NodeKey node) {
    neat::Genome result = genome;
    result.nodes.erase(node);
    for (auto it = result.connections.begin(); it != result.connections.end();) {
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns and
        // steps forward itself only when the connection stays.
        it = it->first.input == node || it->first.output == node ? result.connections.erase(it)
                                                                 : std::next(it);
    }
    return result;
}

}  // namespace

const char* verdictWord(Simplification::Verdict verdict) {
    switch (verdict) {
        case Simplification::Verdict::Exact:
            return "exact";
        case Simplification::Verdict::Accepted:
            return "accepted";
        case Simplification::Verdict::Refused:
            return "refused";
        case Simplification::Verdict::NotTried:
            break;
    }
    // Reached from NotTried, and from a value outside the enum, so the function returns a word on
    // every path.
    return "not-tried";
}

neat::Genome withoutDeadParts(const neat::Genome& genome) {
    const std::set<neat::NodeKey> live =
        neat::nodesFeedingOutputs(genome.connections, genome.numOutputs);
    neat::Genome result = genome;
    for (auto it = result.nodes.begin(); it != result.nodes.end();) {
        it = live.count(it->first) == 0 ? result.nodes.erase(it) : std::next(it);
    }
    for (auto it = result.connections.begin(); it != result.connections.end();) {
        // A connection needs both ends alive. A negative input key is a network input rather than
        // a node that is computed, so it is not looked up among the live ones.
        const bool dead = !it->second.enabled || live.count(it->first.output) == 0 ||
                          (it->first.input >= 0 && live.count(it->first.input) == 0);
        it = dead ? result.connections.erase(it) : std::next(it);
    }
    return result;
}

Simplification simplifyChampion(neat::Genome& champion, const ScreenLosses& screen,
                                const ChampionValidation::Rule& rule,
                                const ChampionValidation::PlayTogether& play) {
    Simplification result;
    const neat::Genome exact = withoutDeadParts(champion);
    // With the largest int as the limit the count cannot stop early, so this is the full number of
    // losses and can serve as the bar for every trial below.
    const int allowed = screen(exact, std::numeric_limits<int>::max());
    // The network after each removal the screen let through, in order.
    std::vector<neat::Genome> steps = {exact};
    const auto tryWithout = [&](const neat::Genome& trial) {
        neat::Genome cleaned = withoutDeadParts(trial);
        // An equal loss is good enough. The screen may stop counting once it is past the bar,
        // because only the comparison matters here.
        if (screen(cleaned, allowed) <= allowed) {
            steps.push_back(std::move(cleaned));
        }
    };

    std::vector<neat::NodeKey> hidden;
    for (const auto& entry : exact.nodes) {
        if (entry.first >= exact.numOutputs) {
            hidden.push_back(entry.first);
        }
    }
    for (const neat::NodeKey node : hidden) {
        // An earlier removal may have left this node dead, and then the cleaning has already taken
        // it out; trying it again would only add a step that changes nothing.
        if (steps.back().nodes.count(node) != 0) {
            tryWithout(withoutNode(steps.back(), node));
        }
    }

    // Copied by value, since the newest step changes while the links are being tried. Collected
    // after the node pass, so links that went with a node are not listed.
    std::vector<neat::ConnectionGene> links;
    for (const auto& entry : steps.back().connections) {
        links.push_back(entry.second);
    }
    std::stable_sort(links.begin(), links.end(),
                     [](const neat::ConnectionGene& a, const neat::ConnectionGene& b) {
                         return std::fabs(a.weight) < std::fabs(b.weight);
                     });
    for (const neat::ConnectionGene& link : links) {
        if (steps.back().connections.count(link.key) != 0) {
            neat::Genome trial = steps.back();
            trial.connections.erase(link.key);
            tryWithout(trial);
        }
    }

    // A screen of a few hundred courses cannot tell every removal that
    // costs a few courses in ten thousand: when the test refuses the
    // simplest network, the one half as many removals along is tested, and
    // so on, at most MOST_SIMPLIFICATION_TESTS tests in all.
    const neat::Genome* handedOver = &exact;
    result.verdict =
        steps.size() == 1 ? Simplification::Verdict::Exact : Simplification::Verdict::Refused;
    // Step 0 is the exact genome and needs no test. With 12 removals the steps tested are 12, 6
    // and 3; with a single one, step 1 is tested and halving to 0 ends the loop.
    for (std::size_t step = steps.size() - 1; step > 0 && result.tests < MOST_SIMPLIFICATION_TESTS;
         step /= 2) {
        result.test = ChampionValidation::test(rule, play, steps[step]);
        ++result.tests;
        // A test that is still undecided when its courses run out gives 0, which counts as a
        // refusal here.
        if (ChampionValidation::verdict(rule, result.test) > 0) {
            result.verdict = Simplification::Verdict::Accepted;
            handedOver = &steps[step];
            break;
        }
    }
    // The differences must be taken before the champion is overwritten below.
    result.hiddenNodesRemoved = champion.hiddenNodeCount() - handedOver->hiddenNodeCount();
    result.connectionsRemoved =
        champion.enabledConnectionCount() - handedOver->enabledConnectionCount();
    champion = *handedOver;
    return result;
}

}  // namespace lab
