#include "game/kin_groups.h"

#include <algorithm>
#include <set>

namespace {

// A group takes no more genomes than this: beyond, a union with a cycle
// would cost too many genomes their lanes.
constexpr std::size_t kMaxKin = 48;

// The union may hold this many times the links of the average member.
constexpr double kMaxGrowth = 2.0;

}  // namespace

namespace game {

std::vector<std::vector<std::size_t>> gatherKin(const neat::GenomeList& genomes,
                                                const std::vector<std::size_t>& rare,
                                                std::size_t minGenomes) {
    std::vector<std::vector<std::size_t>> groups;
    std::vector<std::size_t> group;
    std::set<neat::ConnectionKey> links;
    std::size_t memberLinks = 0;
    const auto close = [&] {
        if (group.size() >= minGenomes) {
            groups.push_back(group);
        }
        group.clear();
        links.clear();
        memberLinks = 0;
    };
    // Kin first: genomes ordered by the hidden nodes they hold, so that a
    // species' elites, bred a generation before its children, sit beside them.
    std::vector<std::vector<neat::NodeKey>> hidden(genomes.size());
    for (const std::size_t i : rare) {
        for (const auto& entry : genomes[i].second->nodes) {
            if (entry.first >= genomes[i].second->numOutputs) {
                hidden[i].push_back(entry.first);
            }
        }
    }
    std::vector<std::size_t> order = rare;
    std::stable_sort(order.begin(), order.end(),
                     [&hidden](std::size_t a, std::size_t b) { return hidden[a] < hidden[b]; });
    std::vector<neat::ConnectionKey> own;
    for (const std::size_t i : order) {
        own.clear();
        std::size_t added = 0;  // links the union does not hold yet
        for (const auto& entry : genomes[i].second->connections) {
            if (entry.second.enabled) {
                own.push_back(entry.first);
                added += links.count(entry.first) == 0 ? 1 : 0;
            }
        }
        const double mean =
            static_cast<double>(memberLinks + own.size()) / static_cast<double>(group.size() + 1);
        if (!group.empty() && (group.size() == kMaxKin ||
                               static_cast<double>(links.size() + added) > kMaxGrowth * mean)) {
            close();
        }
        group.push_back(i);
        links.insert(own.begin(), own.end());
        memberLinks += own.size();
    }
    close();
    return groups;
}

}  // namespace game
