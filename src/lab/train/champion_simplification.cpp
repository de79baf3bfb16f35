#include "lab/train/champion_simplification.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace lab {

namespace {

// The genome without hidden node `node` and every connection touching it.
neat::Genome withoutNode(const neat::Genome& genome, neat::NodeKey node) {
    neat::Genome result = genome;
    result.nodes.erase(node);
    for (auto it = result.connections.begin(); it != result.connections.end();) {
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
    return "not-tried";
}

neat::Genome withoutDeadParts(const neat::Genome& genome) {
    std::map<neat::NodeKey, std::vector<neat::NodeKey>> sources;
    for (const auto& [key, gene] : genome.connections) {
        if (gene.enabled) {
            sources[key.output].push_back(key.input);
        }
    }
    // The nodes from which an output can be reached over enabled connections.
    std::set<neat::NodeKey> live;
    std::vector<neat::NodeKey> pending;
    for (neat::NodeKey output = 0; output < genome.numOutputs; ++output) {
        live.insert(output);
        pending.push_back(output);
    }
    while (!pending.empty()) {
        const neat::NodeKey node = pending.back();
        pending.pop_back();
        for (const neat::NodeKey source : sources[node]) {
            if (source >= 0 && live.insert(source).second) {
                pending.push_back(source);
            }
        }
    }
    neat::Genome result = genome;
    for (auto it = result.nodes.begin(); it != result.nodes.end();) {
        it = live.count(it->first) == 0 ? result.nodes.erase(it) : std::next(it);
    }
    for (auto it = result.connections.begin(); it != result.connections.end();) {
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
    const int allowed = screen(exact, std::numeric_limits<int>::max());
    neat::Genome simplest = exact;
    bool changed = false;
    const auto tryWithout = [&](const neat::Genome& trial) {
        const neat::Genome cleaned = withoutDeadParts(trial);
        if (screen(cleaned, allowed) <= allowed) {
            simplest = cleaned;
            changed = true;
        }
    };

    std::vector<neat::NodeKey> hidden;
    for (const auto& entry : exact.nodes) {
        if (entry.first >= exact.numOutputs) {
            hidden.push_back(entry.first);
        }
    }
    for (const neat::NodeKey node : hidden) {
        if (simplest.nodes.count(node) != 0) {
            tryWithout(withoutNode(simplest, node));
        }
    }

    std::vector<neat::ConnectionGene> links;
    for (const auto& entry : simplest.connections) {
        links.push_back(entry.second);
    }
    std::stable_sort(links.begin(), links.end(),
                     [](const neat::ConnectionGene& a, const neat::ConnectionGene& b) {
                         return std::fabs(a.weight) < std::fabs(b.weight);
                     });
    for (const neat::ConnectionGene& link : links) {
        if (simplest.connections.count(link.key) != 0) {
            neat::Genome trial = simplest;
            trial.connections.erase(link.key);
            tryWithout(trial);
        }
    }

    neat::Genome handedOver = exact;
    if (!changed) {
        result.verdict = Simplification::Verdict::Exact;
    } else {
        result.test = ChampionValidation::test(rule, play, simplest);
        if (ChampionValidation::verdict(rule, result.test) > 0) {
            result.verdict = Simplification::Verdict::Accepted;
            handedOver = simplest;
        } else {
            result.verdict = Simplification::Verdict::Refused;
        }
    }
    result.hiddenNodesRemoved = champion.hiddenNodeCount() - handedOver.hiddenNodeCount();
    result.connectionsRemoved =
        champion.enabledConnectionCount() - handedOver.enabledConnectionCount();
    champion = handedOver;
    return result;
}

}  // namespace lab
