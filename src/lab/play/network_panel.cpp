#include "lab/play/network_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "draw/lines.h"
#include "draw/picture.h"
#include "draw/shapes.h"
#include "game/sensor_names.h"
#include "neat/network/feed_forward_network.h"

namespace {

// Where things go, in pixels from the panel's top left corner.
constexpr int INPUT_COLUMN = 190;
constexpr int OUTPUT_COLUMN = 400;
constexpr int NETWORK_TOP = 20;
constexpr int NETWORK_HEIGHT = 370;
constexpr int NUMBERS_TOP = 400;
constexpr int LINE_HEIGHT = 19;
constexpr int VALUE_COLUMN = 230;
constexpr int STATUS_TOP = 548;
constexpr int NODE_RADIUS = 11;
constexpr int RING = 2;
constexpr int MAX_LINK_WIDTH = 5;

constexpr draw::Color BACKGROUND{18, 18, 26};
constexpr draw::Color DIVIDER{90, 90, 100};
constexpr draw::Color TEXT{230, 230, 230};
constexpr draw::Color DIM_TEXT{150, 150, 160};
constexpr draw::Color RING_COLOR{150, 150, 160};
constexpr draw::Color JUMP_COLOR{40, 230, 80};
constexpr draw::Color POSITIVE{70, 130, 230};
constexpr draw::Color NEGATIVE{220, 60, 60};
constexpr draw::Color NODE_AT_ZERO{45, 45, 55};
constexpr draw::Color NODE_POSITIVE{255, 210, 60};
constexpr draw::Color NODE_NEGATIVE{90, 170, 255};

draw::Color mix(draw::Color from, draw::Color to, double share) {
    const auto channel = [share](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround(a + (b - a) * share));
    };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b)};
}

// Dark at 0, brighter towards yellow up to 1 and towards blue down to -1;
// beyond that the colour stays. A sigmoid node thus runs from dark to
// yellow, and an input's sign shows too.
draw::Color valueColor(double value) {
    if (!std::isfinite(value)) {
        return RING_COLOR;
    }
    const double share = std::min(std::fabs(value), 1.0);
    return mix(NODE_AT_ZERO, value < 0.0 ? NODE_NEGATIVE : NODE_POSITIVE, share);
}

std::string nodeName(int key, int numOutputs) {
    if (key < 0) {
        return -key <= SENSOR_COUNT ? SENSOR_NAMES[-key - 1] : "input " + std::to_string(-key);
    }
    if (key == 0) {
        return "jump";
    }
    return key < numOutputs ? "output " + std::to_string(key) : "";
}

std::string number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    return buffer;
}

}  // namespace

NetworkPanel::NetworkPanel(const neat::Genome& genome, const neat::GenomeConfig& config,
                           const draw::Font& font)
    : font_(font) {
    const std::vector<neat::NodeKey> keys = neat::FeedForwardNetwork::valueKeys(genome, config);
    inputCount_ = static_cast<std::size_t>(config.numInputs);
    values_.assign(keys.size(), 0.0);
    std::map<int, std::size_t> slotOf;
    for (std::size_t slot = 0; slot < keys.size(); ++slot) {
        slotOf[keys[slot]] = slot;
    }

    // Depth: 0 for the inputs, otherwise one more than the deepest source.
    // The values come in evaluation order, so every source is placed first.
    std::map<int, int> depth;
    int deepest = 1;
    for (std::size_t slot = 0; slot < keys.size(); ++slot) {
        int nodeDepth = slot < inputCount_ ? 0 : 1;
        if (slot >= inputCount_) {
            for (const auto& [key, connection] : genome.connections) {
                if (connection.enabled && key.output == keys[slot] && depth.count(key.input) > 0) {
                    nodeDepth = std::max(nodeDepth, depth[key.input] + 1);
                }
            }
        }
        depth[keys[slot]] = nodeDepth;
        deepest = std::max(deepest, nodeDepth);
    }
    // The outputs line up in the last column.
    std::map<int, std::vector<int>> columns;  // depth -> keys, in key order
    for (const auto& [key, nodeDepth] : depth) {
        columns[key >= 0 && key < config.numOutputs ? deepest : nodeDepth].push_back(key);
    }
    for (auto& [column, members] : columns) {
        // Inputs from -1 at the top down.
        if (column == 0) {
            std::reverse(members.begin(), members.end());
        }
        const int x = INPUT_COLUMN + column * (OUTPUT_COLUMN - INPUT_COLUMN) / deepest;
        const double rowHeight = static_cast<double>(NETWORK_HEIGHT) / members.size();
        for (std::size_t row = 0; row < members.size(); ++row) {
            const int y = NETWORK_TOP + static_cast<int>((row + 0.5) * rowHeight);
            nodes_.push_back(Node{members[row], x, y, slotOf[members[row]]});
            if (members[row] == 0) {
                jumpNode_ = nodes_.size() - 1;
            }
            names_.push_back(
                draw::renderText(font_, nodeName(members[row], config.numOutputs), TEXT));
        }
    }
    std::map<int, std::size_t> nodeIndex;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        nodeIndex[nodes_[i].key] = i;
    }
    for (const auto& [key, connection] : genome.connections) {
        const auto from = nodeIndex.find(key.input);
        const auto to = nodeIndex.find(key.output);
        if (connection.enabled && from != nodeIndex.end() && to != nodeIndex.end()) {
            links_.push_back(Link{from->second, to->second, connection.weight});
            heaviest_ = std::max(heaviest_, std::fabs(connection.weight));
        }
    }
    readsInputs_ = !links_.empty();
    for (int output = 0; output < config.numOutputs; ++output) {
        outputSlots_.push_back(slotOf.at(output));
    }
    keysHelp_ =
        draw::renderText(font_, "Space pause   Right step   + - speed   N next   Q quit", DIM_TEXT);
}

void NetworkPanel::update(const GenerationWorld& world) {
    if (world.networks().empty()) {
        return;
    }
    const neat::FeedForwardNetwork& network = world.networks().front();
    const neat::NetworkOutputs values = network.values();
    std::copy(values.begin(), values.begin() + std::min(values.size(), values_.size()),
              values_.begin());
    const neat::NetworkOutputs outputs = network.lastOutputs();
    jumpOutput_ = outputs.size() > 0 ? outputs[0] : 0.0;
    // A network without an enabled connection works its outputs out once,
    // at creation, and keeps them only where activate() returns them from.
    for (std::size_t k = 0; k < outputs.size() && k < outputSlots_.size(); ++k) {
        values_[outputSlots_[k]] = outputs[k];
    }
    seen_ = true;
}

double NetworkPanel::valueOf(const Node& node) const {
    return node.slot < values_.size() ? values_[node.slot] : 0.0;
}

void NetworkPanel::draw(draw::Surface& window, int left, const std::string& status) const {
    draw::filledRect(window, left, 0, window.width() - left, window.height(), BACKGROUND);
    draw::filledRect(window, left, 0, 2, window.height(), DIVIDER);

    for (const Link& link : links_) {
        const Node& from = nodes_[link.from];
        const Node& to = nodes_[link.to];
        const double share = heaviest_ > 0.0 ? std::fabs(link.weight) / heaviest_ : 0.0;
        const int width = 1 + static_cast<int>(std::lround(share * (MAX_LINK_WIDTH - 1)));
        draw::line(window, left + from.x, from.y, left + to.x, to.y, width,
                   link.weight < 0.0 ? NEGATIVE : POSITIVE);
    }

    const bool jumps = seen_ && jumpOutput_ > JUMP_THRESHOLD;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const Node& node = nodes_[i];
        const bool lit = i == jumpNode_ && jumps;
        const bool unread = node.key < 0 && !readsInputs_;
        draw::filledCircle(window, left + node.x, node.y, NODE_RADIUS + (lit ? 3 : 0),
                           lit ? JUMP_COLOR : RING_COLOR);
        draw::filledCircle(window, left + node.x, node.y, NODE_RADIUS - RING,
                           unread ? NODE_AT_ZERO : valueColor(valueOf(node)));
        const draw::Picture& name = names_[i];
        const int nameTop = node.y - name.height() / 2;
        if (node.key < 0) {
            draw::blit(window, name, left + node.x - NODE_RADIUS - 6 - name.width(), nameTop);
        } else {
            draw::blit(window, name, left + node.x + NODE_RADIUS + 6, nameTop);
        }
    }

    drawNumbers(window, left);
    draw::blit(window, draw::renderText(font_, status, TEXT), left + 12, STATUS_TOP);
    draw::blit(window, keysHelp_, left + 12, STATUS_TOP + LINE_HEIGHT + 4);
}

void NetworkPanel::drawNumbers(draw::Surface& window, int left) const {
    int top = NUMBERS_TOP;
    const auto numberLine = [&](const std::string& name, const std::string& value,
                                draw::Color color) {
        draw::blit(window, draw::renderText(font_, name, color), left + 12, top);
        draw::blit(window, draw::renderText(font_, value, color), left + VALUE_COLUMN, top);
        top += LINE_HEIGHT;
    };
    for (std::size_t input = 0; input < inputCount_ && input < values_.size(); ++input) {
        const int key = -static_cast<int>(input) - 1;
        numberLine(nodeName(key, 1), readsInputs_ ? number(values_[input]) : "not read", TEXT);
    }
    const bool jumps = seen_ && jumpOutput_ > JUMP_THRESHOLD;
    numberLine("jump", number(jumpOutput_) + (jumps ? "  jumps" : ""), jumps ? JUMP_COLOR : TEXT);
}
