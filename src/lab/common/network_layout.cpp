#include "lab/common/network_layout.h"

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace lab {
namespace {

// Sweeps of the ordering: each one down the layers and back up. Most of
// what reordering gains comes in the first two.
constexpr int kOrderingSweeps = 4;

// What stands in a layer: a node, or the slot a longer link passes through.
struct Item {
    bool slot = false;
    std::size_t index = 0;  // into the nodes, or into the links for a slot
    double position = 0.0;  // the order within the layer
    double y = 0.0;
    std::vector<std::size_t> before;  // neighbouring items one layer to the left
    std::vector<std::size_t> after;   // and one to the right
};

// Every node's layer by Kahn's algorithm over the enabled links between
// nodes. Nodes on a cycle (genomes of recurrent configurations) are taken
// one at a time, lowest key first, once nothing else is ready; the links
// that close a cycle then run backwards.
std::vector<int> layersOf(const NetworkLayout& layout, std::size_t firstGene,
                          const std::vector<std::vector<std::size_t>>& sources,
                          const std::vector<std::vector<std::size_t>>& targets) {
    const std::size_t count = layout.nodes.size();
    std::vector<int> layer(count, 0);
    std::vector<std::size_t> missing(count, 0);
    std::vector<bool> placed(count, false);
    for (std::size_t node = firstGene; node < count; ++node) {
        for (std::size_t source : sources[node]) {
            missing[node] += source >= firstGene ? 1 : 0;
        }
    }
    std::vector<std::size_t> ready;
    for (std::size_t node = firstGene; node < count; ++node) {
        if (missing[node] == 0) {
            ready.push_back(node);
        }
    }
    std::size_t nextStuck = firstGene;
    std::size_t placedCount = 0;
    while (placedCount < count - firstGene) {
        if (ready.empty()) {
            while (placed[nextStuck]) {
                ++nextStuck;
            }
            ready.push_back(nextStuck);
        }
        const std::size_t node = ready.back();
        ready.pop_back();
        if (placed[node]) {
            continue;
        }
        placed[node] = true;
        ++placedCount;
        int deepest = 0;
        for (std::size_t source : sources[node]) {
            if (source < firstGene || placed[source]) {
                deepest = std::max(deepest, layer[source]);
            }
        }
        layer[node] = deepest + 1;
        for (std::size_t target : targets[node]) {
            if (!placed[target] && --missing[target] == 0) {
                ready.push_back(target);
            }
        }
    }
    return layer;
}

// Sorts one layer by the mean position of each item's neighbours on one
// side; an item without any keeps its place.
void orderLayer(std::vector<Item>& items, std::vector<std::size_t>& members, bool byBefore) {
    std::vector<std::pair<double, std::size_t>> keyed;
    keyed.reserve(members.size());
    for (std::size_t item : members) {
        const std::vector<std::size_t>& neighbours =
            byBefore ? items[item].before : items[item].after;
        double mean = items[item].position;
        if (!neighbours.empty()) {
            mean = 0.0;
            for (std::size_t neighbour : neighbours) {
                mean += items[neighbour].position;
            }
            mean /= static_cast<double>(neighbours.size());
        }
        keyed.emplace_back(mean, item);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        members[i] = keyed[i].second;
        items[keyed[i].second].position = static_cast<double>(i);
    }
}

void addPoint(std::vector<LayoutPoint>& route, double x, double y) {
    if (route.empty() || route.back().x != x || route.back().y != y) {
        route.push_back(LayoutPoint{x, y});
    }
}

}  // namespace

std::size_t NetworkLayout::indexOf(int key) const {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].key == key) {
            return i;
        }
    }
    return nodes.size();
}

bool fitsLayout(const neat::Genome& genome) {
    if (genome.nodes.size() > kMostLaidOutNodes ||
        genome.connections.size() > 4 * kMostLaidOutLinks) {
        return false;
    }
    std::size_t enabled = 0;
    for (const auto& entry : genome.connections) {
        enabled += entry.second.enabled ? 1 : 0;
    }
    return enabled <= kMostLaidOutLinks;
}

NetworkLayout layOutNetwork(const neat::Genome& genome, int gameInputs,
                            const LayoutMetrics& metrics) {
    if (!fitsLayout(genome)) {
        throw std::length_error("genome " + std::to_string(genome.key) + " has more than " +
                                std::to_string(kMostLaidOutNodes) + " nodes or " +
                                std::to_string(kMostLaidOutLinks) + " enabled connections");
    }
    NetworkLayout layout;

    // The nodes: inputs from -1 down, then the genes in key order.
    std::set<int, std::greater<int>> inputs;
    for (int key = -1; key >= -gameInputs; --key) {
        inputs.insert(key);
    }
    for (const auto& entry : genome.connections) {
        if (entry.first.input < 0) {
            inputs.insert(entry.first.input);
        }
    }
    std::unordered_map<int, std::size_t> indexOfKey;
    for (int key : inputs) {
        indexOfKey[key] = layout.nodes.size();
        LayoutNode node;
        node.key = key;
        node.kind = LayoutNode::Kind::Input;
        layout.nodes.push_back(node);
    }
    const std::size_t firstGene = layout.nodes.size();
    for (const auto& [key, gene] : genome.nodes) {
        indexOfKey[key] = layout.nodes.size();
        LayoutNode node;
        node.key = key;
        node.kind = key < genome.numOutputs ? LayoutNode::Kind::Output : LayoutNode::Kind::Hidden;
        layout.nodes.push_back(node);
    }
    const std::size_t count = layout.nodes.size();

    // The enabled connections, and who reads whom.
    std::vector<std::vector<std::size_t>> sources(count);
    std::vector<std::vector<std::size_t>> targets(count);
    for (const auto& [key, gene] : genome.connections) {
        if (!gene.enabled) {
            ++layout.disabledLinks;
            continue;
        }
        const auto from = indexOfKey.find(key.input);
        const auto to = indexOfKey.find(key.output);
        if (from == indexOfKey.end() || to == indexOfKey.end() || key.output < 0) {
            throw std::invalid_argument("genome " + std::to_string(genome.key) + ": connection " +
                                        std::to_string(key.input) + " -> " +
                                        std::to_string(key.output) +
                                        " expected both ends to be nodes of the genome");
        }
        LayoutLink link;
        link.from = from->second;
        link.to = to->second;
        link.weight = gene.weight;
        layout.links.push_back(link);
        sources[link.to].push_back(link.from);
        targets[link.from].push_back(link.to);
    }

    // What matters: whatever an output can be reached from.
    std::vector<bool> matters(count, false);
    std::vector<std::size_t> pending;
    for (std::size_t node = firstGene; node < count; ++node) {
        if (layout.nodes[node].kind == LayoutNode::Kind::Output) {
            matters[node] = true;
            pending.push_back(node);
        }
    }
    while (!pending.empty()) {
        const std::size_t node = pending.back();
        pending.pop_back();
        for (std::size_t source : sources[node]) {
            if (!matters[source]) {
                matters[source] = true;
                pending.push_back(source);
            }
        }
    }
    for (std::size_t node = 0; node < count; ++node) {
        LayoutNode& entry = layout.nodes[node];
        entry.matters = matters[node];
        if (!entry.matters) {
            ++(entry.kind == LayoutNode::Kind::Input ? layout.unreadInputs : layout.deadNodes);
        }
    }
    for (LayoutLink& link : layout.links) {
        link.matters = matters[link.to];
        layout.deadLinks += link.matters ? 0 : 1;
    }

    // Layers; the outputs all stand in the last one.
    std::vector<int> layer = layersOf(layout, firstGene, sources, targets);
    int lastLayer = 1;
    for (std::size_t node = firstGene; node < count; ++node) {
        if (layout.nodes[node].kind == LayoutNode::Kind::Hidden) {
            lastLayer = std::max(lastLayer, layer[node] + 1);
        }
    }
    for (std::size_t node = 0; node < count; ++node) {
        if (layout.nodes[node].kind == LayoutNode::Kind::Output) {
            layer[node] = lastLayer;
        }
        layout.nodes[node].layer = layer[node];
    }
    layout.layers = lastLayer + 1;

    // The items of every layer: the nodes, then a slot for each link in
    // each layer it passes.
    std::vector<Item> items;
    std::vector<std::vector<std::size_t>> members(static_cast<std::size_t>(layout.layers));
    std::vector<std::size_t> itemOfNode(count);
    for (std::size_t node = 0; node < count; ++node) {
        itemOfNode[node] = items.size();
        auto& column = members[static_cast<std::size_t>(layer[node])];
        Item item;
        item.index = node;
        item.position = static_cast<double>(column.size());
        column.push_back(items.size());
        items.push_back(item);
    }
    std::vector<std::vector<std::size_t>> slotsOfLink(layout.links.size());
    int backwardLinks = 0;
    for (std::size_t l = 0; l < layout.links.size(); ++l) {
        LayoutLink& link = layout.links[l];
        const int from = layer[link.from];
        const int to = layer[link.to];
        if (to <= from) {
            link.backwards = true;
            ++backwardLinks;
            continue;
        }
        std::size_t previous = itemOfNode[link.from];
        for (int passed = from + 1; passed <= to; ++passed) {
            std::size_t current = itemOfNode[link.to];
            if (passed < to) {
                auto& column = members[static_cast<std::size_t>(passed)];
                Item slot;
                slot.slot = true;
                slot.index = l;
                slot.position = static_cast<double>(column.size());
                current = items.size();
                column.push_back(current);
                items.push_back(slot);
                slotsOfLink[l].push_back(current);
            }
            items[previous].after.push_back(current);
            items[current].before.push_back(previous);
            previous = current;
        }
    }

    // Order within the layers; the inputs keep theirs.
    for (int sweep = 0; sweep < kOrderingSweeps; ++sweep) {
        for (std::size_t column = 1; column < members.size(); ++column) {
            orderLayer(items, members[column], true);
        }
        for (std::size_t column = members.size() - 1; column-- > 1;) {
            orderLayer(items, members[column], false);
        }
    }

    // Sizes, columns and rows.
    for (LayoutNode& node : layout.nodes) {
        const LayoutSize size = metrics.nodeSize(node);
        node.width = size.width;
        node.height = size.height;
    }
    const auto heightOf = [&](const Item& item) {
        return item.slot ? metrics.laneGap : layout.nodes[item.index].height;
    };
    std::vector<double> columnLeft(members.size());
    std::vector<double> columnRight(members.size());
    std::vector<double> columnHeight(members.size(), 0.0);
    double x = 0.0;
    double tallest = 0.0;
    for (std::size_t column = 0; column < members.size(); ++column) {
        double width = 0.0;
        double height = 0.0;
        bool previousSlot = true;
        bool first = true;
        for (std::size_t item : members[column]) {
            const bool slot = items[item].slot;
            if (!slot) {
                width = std::max(width, layout.nodes[items[item].index].width);
            }
            if (!first && !(slot && previousSlot)) {
                height += metrics.rowGap;
            }
            height += heightOf(items[item]);
            previousSlot = slot;
            first = false;
        }
        columnLeft[column] = x;
        columnRight[column] = x + width;
        columnHeight[column] = height;
        tallest = std::max(tallest, height);
        x += width + metrics.columnGap;
    }
    const double top = backwardLinks * metrics.laneGap;
    for (std::size_t column = 0; column < members.size(); ++column) {
        double y = top + (tallest - columnHeight[column]) / 2.0;
        bool previousSlot = true;
        bool first = true;
        const double centre = (columnLeft[column] + columnRight[column]) / 2.0;
        for (std::size_t item : members[column]) {
            Item& entry = items[item];
            if (!first && !(entry.slot && previousSlot)) {
                y += metrics.rowGap;
            }
            const double height = heightOf(entry);
            entry.y = y + height / 2.0;
            if (!entry.slot) {
                layout.nodes[entry.index].x = centre;
                layout.nodes[entry.index].y = entry.y;
            }
            y += height;
            previousSlot = entry.slot;
            first = false;
        }
    }
    layout.width = columnRight.back();
    layout.height = top + tallest;

    // Routes.
    int lane = 0;
    const double bend = metrics.columnGap / 4.0;
    // A link leaves and enters a layer level, and turns only in the free
    // strip between layers, away from the corners of the nodes beside it.
    const double stub = metrics.columnGap / 5.0;
    for (std::size_t l = 0; l < layout.links.size(); ++l) {
        LayoutLink& link = layout.links[l];
        const LayoutNode& from = layout.nodes[link.from];
        const LayoutNode& to = layout.nodes[link.to];
        const auto fromColumn = static_cast<std::size_t>(from.layer);
        const auto toColumn = static_cast<std::size_t>(to.layer);
        std::vector<LayoutPoint>& route = link.route;
        addPoint(route, from.x + from.width / 2.0, from.y);
        if (link.backwards) {
            const double laneY = (lane++ + 0.5) * metrics.laneGap;
            addPoint(route, columnRight[fromColumn] + bend, from.y);
            addPoint(route, columnRight[fromColumn] + bend, laneY);
            addPoint(route, columnLeft[toColumn] - bend, laneY);
            addPoint(route, columnLeft[toColumn] - bend, to.y);
        } else {
            addPoint(route, columnRight[fromColumn] + stub, from.y);
            std::size_t column = fromColumn + 1;
            for (std::size_t slot : slotsOfLink[l]) {
                addPoint(route, columnLeft[column] - stub, items[slot].y);
                addPoint(route, columnRight[column] + stub, items[slot].y);
                ++column;
            }
            addPoint(route, columnLeft[toColumn] - stub, to.y);
        }
        addPoint(route, to.x - to.width / 2.0, to.y);
        if (route.size() < 2) {
            route.push_back(route.back());
        }
    }
    return layout;
}

}  // namespace lab
