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

// The nodes and enabled links as indices, and who reads whom.
struct Graph {
    std::size_t firstGene = 0;  // the inputs come first
    std::vector<std::vector<std::size_t>> sources;
    std::vector<std::vector<std::size_t>> targets;
};

// The items of every layer: the nodes, then a slot for each link in each
// layer it passes; and the order within the layers.
struct Columns {
    std::vector<Item> items;
    std::vector<std::vector<std::size_t>> members;  // items by layer, top first
    std::vector<std::size_t> itemOfNode;
    std::vector<std::vector<std::size_t>> slotsOfLink;
    std::vector<std::size_t> backwardLinks;
    std::vector<double> left;  // each layer's extent
    std::vector<double> right;
};

// One leg of a link across the strip between two layers: into which item,
// at which height on that item's side.
struct Hop {
    std::size_t link = 0;
    std::size_t target = 0;  // an item; none for a backward link's rise
    double port = 0.0;
};

// What runs on one track of a strip: the links leaving one item (or one
// backward link coming down from its row) at height y.
struct Track {
    double y = 0.0;
    std::vector<Hop> hops;
    double x = 0.0;
};

struct Strip {
    std::vector<Track> tracks;  // in the order they stand, left to right
    std::unordered_map<std::size_t, std::size_t> trackOfItem;
    double width = 0.0;
};

constexpr std::size_t kNoItem = static_cast<std::size_t>(-1);

// The nodes: inputs from -1 down, then the genes in key order.
std::unordered_map<int, std::size_t> collectNodes(const neat::Genome& genome, int gameInputs,
                                                  NetworkLayout& layout, Graph& graph) {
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
    graph.firstGene = layout.nodes.size();
    for (const auto& [key, gene] : genome.nodes) {
        indexOfKey[key] = layout.nodes.size();
        LayoutNode node;
        node.key = key;
        node.kind = key < genome.numOutputs ? LayoutNode::Kind::Output : LayoutNode::Kind::Hidden;
        layout.nodes.push_back(node);
    }
    graph.sources.resize(layout.nodes.size());
    graph.targets.resize(layout.nodes.size());
    return indexOfKey;
}

// The enabled connections in key order; the disabled ones are counted.
void collectLinks(const neat::Genome& genome,
                  const std::unordered_map<int, std::size_t>& indexOfKey, NetworkLayout& layout,
                  Graph& graph) {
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
        graph.sources[link.to].push_back(link.from);
        graph.targets[link.from].push_back(link.to);
    }
}

// What matters: whatever an output can be reached from.
void markWhatMatters(NetworkLayout& layout, const Graph& graph) {
    const std::size_t count = layout.nodes.size();
    std::vector<bool> matters(count, false);
    std::vector<std::size_t> pending;
    for (std::size_t node = graph.firstGene; node < count; ++node) {
        if (layout.nodes[node].kind == LayoutNode::Kind::Output) {
            matters[node] = true;
            pending.push_back(node);
        }
    }
    while (!pending.empty()) {
        const std::size_t node = pending.back();
        pending.pop_back();
        for (std::size_t source : graph.sources[node]) {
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
}

// Layers by depth; the outputs all stand in the last one.
void assignLayers(NetworkLayout& layout, const Graph& graph) {
    std::vector<int> layer = layersOf(layout, graph.firstGene, graph.sources, graph.targets);
    int lastLayer = 1;
    for (std::size_t node = graph.firstGene; node < layout.nodes.size(); ++node) {
        if (layout.nodes[node].kind == LayoutNode::Kind::Hidden) {
            lastLayer = std::max(lastLayer, layer[node] + 1);
        }
    }
    for (std::size_t node = 0; node < layout.nodes.size(); ++node) {
        if (layout.nodes[node].kind == LayoutNode::Kind::Output) {
            layer[node] = lastLayer;
        }
        layout.nodes[node].layer = layer[node];
    }
    layout.layers = lastLayer + 1;
    for (LayoutLink& link : layout.links) {
        link.backwards = layout.nodes[link.to].layer <= layout.nodes[link.from].layer;
    }
}

Columns buildColumns(const NetworkLayout& layout) {
    Columns columns;
    std::vector<Item>& items = columns.items;
    columns.members.resize(static_cast<std::size_t>(layout.layers));
    for (std::size_t node = 0; node < layout.nodes.size(); ++node) {
        columns.itemOfNode.push_back(items.size());
        auto& column = columns.members[static_cast<std::size_t>(layout.nodes[node].layer)];
        Item item;
        item.index = node;
        item.position = static_cast<double>(column.size());
        column.push_back(items.size());
        items.push_back(item);
    }
    columns.slotsOfLink.resize(layout.links.size());
    for (std::size_t l = 0; l < layout.links.size(); ++l) {
        const LayoutLink& link = layout.links[l];
        if (link.backwards) {
            columns.backwardLinks.push_back(l);
            continue;
        }
        const int from = layout.nodes[link.from].layer;
        const int to = layout.nodes[link.to].layer;
        std::size_t previous = columns.itemOfNode[link.from];
        for (int passed = from + 1; passed <= to; ++passed) {
            std::size_t current = columns.itemOfNode[link.to];
            if (passed < to) {
                auto& column = columns.members[static_cast<std::size_t>(passed)];
                Item slot;
                slot.slot = true;
                slot.index = l;
                slot.position = static_cast<double>(column.size());
                current = items.size();
                column.push_back(current);
                items.push_back(slot);
                columns.slotsOfLink[l].push_back(current);
            }
            items[previous].after.push_back(current);
            items[current].before.push_back(previous);
            previous = current;
        }
    }
    return columns;
}

// Order within the layers; the inputs keep theirs.
void orderColumns(Columns& columns) {
    std::vector<std::vector<std::size_t>>& members = columns.members;
    for (int sweep = 0; sweep < kOrderingSweeps; ++sweep) {
        for (std::size_t column = 1; column < members.size(); ++column) {
            orderLayer(columns.items, members[column], true);
        }
        for (std::size_t column = members.size() - 1; column-- > 1;) {
            orderLayer(columns.items, members[column], false);
        }
    }
}

// Every item's height in its layer: each layer stands about centred on the
// tallest, below a row per backward link. Returns the height of them all.
double placeRows(NetworkLayout& layout, Columns& columns, const LayoutMetrics& metrics) {
    const auto heightOf = [&](const Item& item) {
        return item.slot ? metrics.trackGap : layout.nodes[item.index].height;
    };
    // Slots follow one another without a row gap between them.
    const auto stack = [&](const std::vector<std::size_t>& members,
                           const std::function<void(Item&, double)>& place) {
        double y = 0.0;
        bool previousSlot = true;
        bool first = true;
        for (std::size_t member : members) {
            Item& item = columns.items[member];
            if (!first && !(item.slot && previousSlot)) {
                y += metrics.rowGap;
            }
            place(item, y + heightOf(item) / 2.0);
            y += heightOf(item);
            previousSlot = item.slot;
            first = false;
        }
        return y;
    };
    std::vector<double> heights;
    double tallest = 0.0;
    for (const auto& members : columns.members) {
        heights.push_back(stack(members, [](Item&, double) {}));
        tallest = std::max(tallest, heights.back());
    }
    // A slot's link runs level into it; where that height is also where
    // another link leaves the layer before, the two would lie on one line.
    // So each layer may stand a little higher or lower than centred, by
    // whichever of a few steps leaves the fewest slots on such a height.
    const double near = metrics.trackGap / 2.0;
    const double most = 1.5 * near;
    const double top = static_cast<double>(columns.backwardLinks.size()) * metrics.trackGap + most;
    std::vector<double> previous;
    for (std::size_t column = 0; column < columns.members.size(); ++column) {
        const double centred = top + (tallest - heights[column]) / 2.0;
        std::sort(previous.begin(), previous.end());
        const auto clashes = [&](double offset) {
            int found = 0;
            stack(columns.members[column], [&](Item& item, double y) {
                if (!item.slot) {
                    return;
                }
                const double own = columns.items[item.before.front()].y;
                auto at = std::lower_bound(previous.begin(), previous.end(), offset + y - near);
                for (; at != previous.end() && *at <= offset + y + near; ++at) {
                    found += *at != own ? 1 : 0;
                }
            });
            return found;
        };
        double offset = centred;
        int fewest = clashes(centred);
        for (double step = near / 2.0; step <= most && fewest > 0; step += near / 2.0) {
            for (const double candidate : {centred + step, centred - step}) {
                const int found = clashes(candidate);
                if (found < fewest) {
                    fewest = found;
                    offset = candidate;
                }
            }
        }
        previous.clear();
        stack(columns.members[column], [&](Item& item, double y) {
            item.y = offset + y;
            previous.push_back(item.y);
            if (!item.slot) {
                layout.nodes[item.index].y = item.y;
            }
        });
    }
    return top + tallest + most;
}

// The row above every node where backward link `n` runs.
double backwardRow(std::size_t n, const LayoutMetrics& metrics) {
    return (static_cast<double>(n) + 0.5) * metrics.trackGap;
}

// The strips between layers (and one right of the last, for backward links
// out of an output), with every link's legs across them.
std::vector<Strip> collectStrips(const NetworkLayout& layout, const Columns& columns,
                                 const LayoutMetrics& metrics) {
    std::vector<Strip> strips(static_cast<std::size_t>(layout.layers));
    const auto trackOf = [&](Strip& strip, std::size_t item) -> Track& {
        const auto found = strip.trackOfItem.find(item);
        if (found != strip.trackOfItem.end()) {
            return strip.tracks[found->second];
        }
        strip.trackOfItem[item] = strip.tracks.size();
        strip.tracks.push_back(Track{columns.items[item].y, {}, 0.0});
        return strip.tracks.back();
    };
    for (std::size_t l = 0; l < layout.links.size(); ++l) {
        const LayoutLink& link = layout.links[l];
        const auto fromLayer = static_cast<std::size_t>(layout.nodes[link.from].layer);
        if (link.backwards) {
            continue;
        }
        std::vector<std::size_t> chain{columns.itemOfNode[link.from]};
        chain.insert(chain.end(), columns.slotsOfLink[l].begin(), columns.slotsOfLink[l].end());
        chain.push_back(columns.itemOfNode[link.to]);
        for (std::size_t leg = 0; leg + 1 < chain.size(); ++leg) {
            trackOf(strips[fromLayer + leg], chain[leg])
                .hops.push_back(Hop{l, chain[leg + 1], 0.0});
        }
    }
    for (std::size_t n = 0; n < columns.backwardLinks.size(); ++n) {
        const std::size_t l = columns.backwardLinks[n];
        const LayoutLink& link = layout.links[l];
        const auto fromLayer = static_cast<std::size_t>(layout.nodes[link.from].layer);
        const auto toLayer = static_cast<std::size_t>(layout.nodes[link.to].layer);
        trackOf(strips[fromLayer], columns.itemOfNode[link.from])
            .hops.push_back(Hop{l, kNoItem, 0.0});
        Strip& before = strips[toLayer - 1];
        before.tracks.push_back(
            Track{backwardRow(n, metrics), {Hop{l, columns.itemOfNode[link.to], 0.0}}, 0.0});
    }
    return strips;
}

// Where each leg meets its target: a slot at its own height, a node at
// ports spread over its side, in the order of the tracks' heights so that
// legs into one node do not cross there. The ports of a node move up or
// down together, within its side, to keep clear of the heights where other
// tracks' links run out of their sources (see orderTracks).
void placePorts(const NetworkLayout& layout, const Columns& columns, std::vector<Strip>& strips,
                const LayoutMetrics& metrics) {
    const double near = metrics.trackGap / 2.0;
    for (Strip& strip : strips) {
        std::vector<double> heights;
        std::unordered_map<std::size_t, std::vector<std::pair<double, Hop*>>> into;
        for (Track& track : strip.tracks) {
            heights.push_back(track.y);
            for (Hop& hop : track.hops) {
                if (hop.target == kNoItem) {
                    continue;
                }
                const Item& target = columns.items[hop.target];
                if (target.slot) {
                    hop.port = target.y;
                } else {
                    into[hop.target].emplace_back(track.y, &hop);
                }
            }
        }
        std::sort(heights.begin(), heights.end());
        // Whether a port at y lies on another track's run out of its source.
        const auto blocked = [&](double y, double own) {
            auto at = std::lower_bound(heights.begin(), heights.end(), y - near);
            for (; at != heights.end() && *at <= y + near; ++at) {
                if (*at != own) {
                    return true;
                }
            }
            return false;
        };
        for (auto& [item, legs] : into) {
            std::stable_sort(legs.begin(), legs.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            const Item& target = columns.items[item];
            const double height = layout.nodes[target.index].height;
            const double count = static_cast<double>(legs.size());
            const double spacing =
                legs.size() > 1 ? std::min(metrics.trackGap, 0.7 * height / (count - 1.0)) : 0.0;
            const double spread = (count - 1.0) * spacing;
            const double room = std::max(0.0, 0.9 * height - spread) / 2.0;
            double shift = 0.0;
            for (double step = 0.0; step <= room; step += near / 2.0) {
                const auto clear = [&](double offset) {
                    for (std::size_t i = 0; i < legs.size(); ++i) {
                        const double y =
                            target.y - spread / 2.0 + static_cast<double>(i) * spacing + offset;
                        if (blocked(y, legs[i].first)) {
                            return false;
                        }
                    }
                    return true;
                };
                if (clear(step)) {
                    shift = step;
                    break;
                }
                if (clear(-step)) {
                    shift = -step;
                    break;
                }
            }
            for (std::size_t i = 0; i < legs.size(); ++i) {
                legs[i].second->port =
                    target.y - spread / 2.0 + static_cast<double>(i) * spacing + shift;
            }
        }
    }
}

// The tracks of a strip from left to right. Where legs turn downwards, the
// higher a track starts the further right it stands, and the other way
// round for legs that turn upwards: so a track's level runs keep clear of
// the tracks that turn the same way. A leg that runs level into a port at
// the height of another track's level run out of its source would lie on
// it, so its own track must stand to the right of that one; the order is
// mended until none does (or a few rounds have passed).
void orderTracks(Strip& strip, const LayoutMetrics& metrics) {
    std::vector<Track>& tracks = strip.tracks;
    const auto downwards = [](const Track& track) {
        double sum = 0.0;
        for (const Hop& hop : track.hops) {
            sum += (hop.target == kNoItem ? -1.0 : hop.port - track.y);
        }
        return sum >= 0.0;
    };
    std::stable_sort(tracks.begin(), tracks.end(), [&](const Track& a, const Track& b) {
        const bool downA = downwards(a);
        const bool downB = downwards(b);
        if (downA != downB) {
            return downA;
        }
        return downA ? a.y > b.y : a.y < b.y;
    });
    const double near = metrics.trackGap / 2.0;
    std::vector<std::size_t> byHeight(tracks.size());
    for (std::size_t rounds = 0; rounds < 4 * tracks.size() + 4; ++rounds) {
        for (std::size_t i = 0; i < byHeight.size(); ++i) {
            byHeight[i] = i;
        }
        std::sort(byHeight.begin(), byHeight.end(),
                  [&](std::size_t a, std::size_t b) { return tracks[a].y < tracks[b].y; });
        bool moved = false;
        for (std::size_t t = 0; t < tracks.size() && !moved; ++t) {
            for (const Hop& hop : tracks[t].hops) {
                if (hop.target == kNoItem) {
                    continue;
                }
                auto at = std::lower_bound(
                    byHeight.begin(), byHeight.end(), hop.port - near,
                    [&](std::size_t index, double y) { return tracks[index].y < y; });
                std::size_t blocking = t;
                for (; at != byHeight.end() && tracks[*at].y <= hop.port + near; ++at) {
                    if (*at > t) {
                        blocking = std::max(blocking, *at);
                    }
                }
                if (blocking != t) {
                    std::rotate(tracks.begin() + static_cast<std::ptrdiff_t>(t),
                                tracks.begin() + static_cast<std::ptrdiff_t>(t) + 1,
                                tracks.begin() + static_cast<std::ptrdiff_t>(blocking) + 1);
                    moved = true;
                    break;
                }
            }
        }
        if (!moved) {
            break;
        }
    }
}

// Each layer's extent and each strip's width: as wide as the metrics ask,
// wider where its tracks need the room; the tracks spread evenly across.
void placeColumns(NetworkLayout& layout, Columns& columns, std::vector<Strip>& strips,
                  const LayoutMetrics& metrics) {
    // A link leaves and enters a layer level, and turns only in the strip,
    // away from the corners of the nodes beside it.
    const double edge = std::max(metrics.trackGap, metrics.columnGap / 5.0);
    double x = 0.0;
    for (std::size_t column = 0; column < columns.members.size(); ++column) {
        double width = 0.0;
        for (std::size_t member : columns.members[column]) {
            const Item& item = columns.items[member];
            width = item.slot ? width : std::max(width, layout.nodes[item.index].width);
        }
        columns.left.push_back(x);
        columns.right.push_back(x + width);
        Strip& strip = strips[column];
        const double tracks = static_cast<double>(strip.tracks.size());
        const bool last = column + 1 == columns.members.size();
        strip.width =
            last && strip.tracks.empty()
                ? 0.0
                : std::max(metrics.columnGap, 2.0 * edge + (tracks - 1.0) * metrics.trackGap);
        const double spacing = tracks > 1.0 ? (strip.width - 2.0 * edge) / (tracks - 1.0) : 0.0;
        for (std::size_t t = 0; t < strip.tracks.size(); ++t) {
            strip.tracks[t].x = tracks > 1.0 ? x + width + edge + static_cast<double>(t) * spacing
                                             : x + width + strip.width / 2.0;
        }
        x += width + strip.width;
    }
    for (LayoutNode& node : layout.nodes) {
        const auto column = static_cast<std::size_t>(node.layer);
        node.x = (columns.left[column] + columns.right[column]) / 2.0;
    }
    layout.width = x;
}

// Drops repeated points and points where a route goes straight on, so that
// every point between the ends is a bend.
std::vector<LayoutPoint> bendsOnly(const std::vector<LayoutPoint>& points) {
    std::vector<LayoutPoint> route;
    for (const LayoutPoint& point : points) {
        if (!route.empty() && route.back().x == point.x && route.back().y == point.y) {
            continue;
        }
        if (route.size() >= 2) {
            const LayoutPoint& a = route[route.size() - 2];
            const LayoutPoint& b = route.back();
            if ((a.x == b.x && b.x == point.x) || (a.y == b.y && b.y == point.y)) {
                route.back() = point;
                continue;
            }
        }
        route.push_back(point);
    }
    if (route.size() < 2) {
        route.push_back(route.back());
    }
    return route;
}

// Every link's route: level out of its source to its track, along the
// track to its port's height, level on to the next layer; a backward link
// rises on its source's track to its row, runs left along it and comes down
// on a track of its own.
void routeLinks(NetworkLayout& layout, const Columns& columns, const std::vector<Strip>& strips,
                const LayoutMetrics& metrics) {
    std::vector<std::vector<LayoutPoint>> legs(layout.links.size());
    std::vector<std::vector<LayoutPoint>> descents(layout.links.size());
    std::vector<double> rowOf(layout.links.size(), 0.0);
    for (std::size_t n = 0; n < columns.backwardLinks.size(); ++n) {
        rowOf[columns.backwardLinks[n]] = backwardRow(n, metrics);
    }
    // The strips left to right, so that each link's legs come in order.
    for (const Strip& strip : strips) {
        for (const Track& track : strip.tracks) {
            for (const Hop& hop : track.hops) {
                const bool rises = hop.target == kNoItem;
                const bool descends = !rises && layout.links[hop.link].backwards;
                auto& route = descends ? descents[hop.link] : legs[hop.link];
                route.push_back(LayoutPoint{track.x, track.y});
                route.push_back(LayoutPoint{track.x, rises ? rowOf[hop.link] : hop.port});
            }
        }
    }
    for (std::size_t l = 0; l < layout.links.size(); ++l) {
        LayoutLink& link = layout.links[l];
        const LayoutNode& from = layout.nodes[link.from];
        const LayoutNode& to = layout.nodes[link.to];
        std::vector<LayoutPoint> route{LayoutPoint{from.x + from.width / 2.0, from.y}};
        route.insert(route.end(), legs[l].begin(), legs[l].end());
        route.insert(route.end(), descents[l].begin(), descents[l].end());
        route.push_back(LayoutPoint{to.x - to.width / 2.0, route.back().y});
        link.route = bendsOnly(route);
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
    Graph graph;
    collectLinks(genome, collectNodes(genome, gameInputs, layout, graph), layout, graph);
    markWhatMatters(layout, graph);
    assignLayers(layout, graph);

    Columns columns = buildColumns(layout);
    orderColumns(columns);
    for (LayoutNode& node : layout.nodes) {
        const LayoutSize size = metrics.nodeSize(node);
        node.width = size.width;
        node.height = size.height;
    }
    layout.height = placeRows(layout, columns, metrics);

    std::vector<Strip> strips = collectStrips(layout, columns, metrics);
    placePorts(layout, columns, strips, metrics);
    for (Strip& strip : strips) {
        orderTracks(strip, metrics);
    }
    placeColumns(layout, columns, strips, metrics);
    routeLinks(layout, columns, strips, metrics);
    return layout;
}
}  // namespace lab
