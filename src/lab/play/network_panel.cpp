#include "lab/play/network_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "draw/lines.h"
#include "draw/picture.h"
#include "draw/shapes.h"
#include "game/sensor_names.h"
#include "neat/network/feed_forward_network.h"

namespace lab {

namespace {

// Where things go, in pixels from the panel's top left corner.
constexpr int MARGIN = 12;
constexpr int NETWORK_TOP = 8;
constexpr int NETWORK_HEIGHT = 318;
constexpr int LEGEND_TOP = 330;
constexpr int SMALL_LINE_HEIGHT = 16;
constexpr int NUMBERS_TOP = 368;
constexpr int LINE_HEIGHT = 18;
constexpr int VALUE_COLUMN = 230;
constexpr int STATUS_TOP = 548;
// A node is a disc wide enough for a three-digit key at the small font.
constexpr int NODE_RADIUS = 12;
constexpr int RING = 2;
constexpr int MAX_LINK_WIDTH = 4;
constexpr int NAME_GAP = 6;
// Between layers: as wide as fits, but no narrower than a link's turn needs.
constexpr double MOST_COLUMN_GAP = 70.0;
constexpr double LEAST_COLUMN_GAP = 12.0;
constexpr double ROW_GAP = 6.0;
constexpr double TRACK_GAP = 6.0;
constexpr int SCROLL_STEP = 60;
// Weights into the output listed beneath the network; the rest are counted.
constexpr std::size_t MOST_LISTED_WEIGHTS = 8;

constexpr draw::Color BACKGROUND{18, 18, 26};
constexpr draw::Color DIVIDER{90, 90, 100};
constexpr draw::Color TEXT{230, 230, 230};
constexpr draw::Color DIM_TEXT{150, 150, 160};
constexpr draw::Color DARK_TEXT{20, 20, 24};
constexpr draw::Color RING_COLOR{150, 150, 160};
constexpr draw::Color JUMP_COLOR{40, 230, 80};
// One sign, one colour, on nodes and links alike.
constexpr draw::Color POSITIVE{255, 160, 40};
constexpr draw::Color NEGATIVE{70, 140, 255};
constexpr draw::Color NODE_AT_ZERO{45, 45, 55};
constexpr draw::Color DEAD{75, 75, 85};

draw::Color mix(draw::Color from, draw::Color to, double share) {
    const auto channel = [share](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround(a + (b - a) * share));
    };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b)};
}

// Dark at 0, towards orange up to 1 and towards blue down to -1; beyond
// that the colour stays.
draw::Color valueColor(double value) {
    if (!std::isfinite(value)) {
        return RING_COLOR;
    }
    const double share = std::min(std::fabs(value), 1.0);
    return mix(NODE_AT_ZERO, value < 0.0 ? NEGATIVE : POSITIVE, share);
}

bool isLight(draw::Color color) {
    return 299 * color.r + 587 * color.g + 114 * color.b > 128000;
}

std::string nodeName(int key, int numOutputs) {
    if (key < 0) {
        return -key <= game::SENSOR_COUNT ? game::SENSOR_NAMES[-key - 1]
                                          : "input " + std::to_string(-key);
    }
    if (key == 0) {
        return "jump";
    }
    return key < numOutputs ? "output " + std::to_string(key) : std::to_string(key);
}

std::string number(double value, const char* format = "%.3f") {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

lab::LayoutMetrics panelMetrics(double columnGap) {
    lab::LayoutMetrics metrics;
    metrics.nodeSize = [](const lab::LayoutNode&) {
        return lab::LayoutSize{2.0 * NODE_RADIUS, 2.0 * NODE_RADIUS};
    };
    metrics.rowGap = ROW_GAP;
    metrics.columnGap = columnGap;
    metrics.trackGap = TRACK_GAP;
    return metrics;
}

}  // namespace

NetworkPanel::NetworkPanel(const neat::Genome& genome, const neat::GenomeConfig& config,
                           const draw::Font& font, const draw::Font& smallFont)
    : font_(font), smallFont_(smallFont) {
    inputCount_ = static_cast<std::size_t>(config.numInputs);

    // The names first: their widths decide how much room the layers get.
    lab::NetworkLayout layout = lab::layOutNetwork(genome, config.numInputs, panelMetrics(40.0));
    int inputNames = 0;
    int outputNames = 0;
    for (const lab::LayoutNode& node : layout.nodes) {
        const bool named = node.kind != lab::LayoutNode::Kind::Hidden;
        names_.push_back(named ? draw::renderText(font_, nodeName(node.key, config.numOutputs),
                                                  node.matters ? TEXT : DIM_TEXT)
                               : draw::Picture());
        (node.kind == lab::LayoutNode::Kind::Input ? inputNames : outputNames) =
            std::max(node.kind == lab::LayoutNode::Kind::Input ? inputNames : outputNames,
                     names_.back().width());
        const std::string key = named ? "" : std::to_string(node.key);
        darkKeys_.push_back(draw::renderText(smallFont_, key, DARK_TEXT));
        lightKeys_.push_back(draw::renderText(smallFont_, key, TEXT));
    }
    const int areaWidth = WIDTH - 2 * MARGIN;
    const double namesWidth = inputNames + outputNames + 2.0 * NAME_GAP;
    if (layout.layers > 1) {
        const double fixed = layout.width - (layout.layers - 1) * 40.0;
        const double gap = (areaWidth - namesWidth - fixed) / (layout.layers - 1);
        layout =
            lab::layOutNetwork(genome, config.numInputs,
                               panelMetrics(std::clamp(gap, LEAST_COLUMN_GAP, MOST_COLUMN_GAP)));
    }
    layout_ = std::move(layout);
    offsetX_ = inputNames + NAME_GAP;
    contentWidth_ = static_cast<int>(std::ceil(offsetX_ + layout_.width + NAME_GAP + outputNames));
    contentHeight_ = static_cast<int>(std::ceil(layout_.height)) + 2;
    // A network shorter than its area stands in the middle of it.
    offsetY_ = std::max(1.0, (NETWORK_HEIGHT - layout_.height) / 2.0);
    area_ = draw::Surface(areaWidth, NETWORK_HEIGHT);

    // Where each node's value lies in the network's values.
    const std::vector<neat::NodeKey> keys = neat::FeedForwardNetwork::valueKeys(genome, config);
    values_.assign(keys.size(), 0.0);
    std::unordered_map<int, std::size_t> slotOf;
    for (std::size_t slot = 0; slot < keys.size(); ++slot) {
        slotOf[keys[slot]] = slot;
    }
    for (std::size_t i = 0; i < layout_.nodes.size(); ++i) {
        const auto found = slotOf.find(layout_.nodes[i].key);
        slots_.push_back(found == slotOf.end() ? values_.size() : found->second);
        if (layout_.nodes[i].key == 0) {
            jumpNode_ = i;
        }
    }
    for (int output = 0; output < config.numOutputs; ++output) {
        outputSlots_.push_back(slotOf.at(output));
    }
    std::size_t intoJump = 0;
    std::string weights = "into jump:";
    for (const lab::LayoutLink& link : layout_.links) {
        heaviest_ = std::max(heaviest_, std::fabs(link.weight));
        if (link.to == jumpNode_) {
            const lab::LayoutNode& from = layout_.nodes[link.from];
            const std::string entry =
                "  " + nodeName(from.key, config.numOutputs) + " " + number(link.weight, "%+.2f");
            if (intoJump++ < MOST_LISTED_WEIGHTS) {
                weights += entry;
            }
        }
    }
    readsInputs_ = !layout_.links.empty();
    if (intoJump > MOST_LISTED_WEIGHTS) {
        weights += "  and " + std::to_string(intoJump - MOST_LISTED_WEIGHTS) + " more";
    }
    // The list wraps at word boundaries to the panel's width.
    std::string line;
    std::size_t start = 0;
    while (start < weights.size()) {
        std::size_t end = weights.find("  ", start + 2);
        const std::string word =
            weights.substr(start, end == std::string::npos ? end : end - start);
        draw::Picture trial = draw::renderText(smallFont_, line + word, TEXT);
        if (!line.empty() && trial.width() > areaWidth) {
            outputWeights_.push_back(draw::renderText(smallFont_, line, TEXT));
            line = word.substr(2);
        } else {
            line += word;
        }
        start = end == std::string::npos ? weights.size() : end;
    }
    outputWeights_.push_back(draw::renderText(smallFont_, line, TEXT));

    legend_.push_back(draw::renderText(
        smallFont_, "orange +, blue -: a node's value and a link's weight; width: |weight|", TEXT));
    legend_.push_back(draw::renderText(
        smallFont_,
        "numbers: hidden node keys, as in the report; grey: reaches no output (" +
            std::to_string(layout_.deadNodes) + " node" + (layout_.deadNodes == 1 ? "" : "s") + ")",
        TEXT));
    keysHelp_ = draw::renderText(
        font_, "Space pause  Right step  + - speed  N next  Q quit  Up Down Home End scroll",
        DIM_TEXT);
}

void NetworkPanel::update(const game::GenerationWorld& world) {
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

double NetworkPanel::valueOf(std::size_t node) const {
    const std::size_t slot = slots_[node];
    return slot < values_.size() ? values_[slot] : 0.0;
}

void NetworkPanel::drawNetwork(draw::Surface& area) const {
    draw::fill(area, BACKGROUND);
    const double left = offsetX_ - scrollX_;
    const double top = offsetY_ - scrollY_;
    const auto px = [](double coordinate) { return static_cast<int>(std::lround(coordinate)); };

    // Links that matter last, so that none is hidden under a grey one.
    for (const bool mattering : {false, true}) {
        for (const lab::LayoutLink& link : layout_.links) {
            if (link.matters != mattering) {
                continue;
            }
            const double share = heaviest_ > 0.0 ? std::fabs(link.weight) / heaviest_ : 0.0;
            const int width =
                link.matters ? 1 + static_cast<int>(std::lround(share * (MAX_LINK_WIDTH - 1))) : 1;
            const draw::Color color = !link.matters       ? DEAD
                                      : link.weight < 0.0 ? NEGATIVE
                                                          : POSITIVE;
            for (std::size_t s = 0; s + 1 < link.route.size(); ++s) {
                draw::line(area, px(left + link.route[s].x), px(top + link.route[s].y),
                           px(left + link.route[s + 1].x), px(top + link.route[s + 1].y), width,
                           color);
            }
        }
    }

    const bool jumps = seen_ && jumpOutput_ > game::JUMP_THRESHOLD;
    for (std::size_t i = 0; i < layout_.nodes.size(); ++i) {
        const lab::LayoutNode& node = layout_.nodes[i];
        const int x = px(left + node.x);
        const int y = px(top + node.y);
        const bool lit = i == jumpNode_ && jumps;
        const bool read =
            node.matters && (node.kind != lab::LayoutNode::Kind::Input || readsInputs_);
        draw::filledCircle(area, x, y, NODE_RADIUS + (lit ? 3 : 0),
                           lit            ? JUMP_COLOR
                           : node.matters ? RING_COLOR
                                          : DEAD);
        const draw::Color fill = read ? valueColor(valueOf(i)) : NODE_AT_ZERO;
        draw::filledCircle(area, x, y, NODE_RADIUS - RING, fill);
        const draw::Picture& key = isLight(fill) ? darkKeys_[i] : lightKeys_[i];
        if (key.width() > 0) {
            draw::blit(area, key, x - key.width() / 2, y - key.height() / 2);
        }
        const draw::Picture& name = names_[i];
        if (name.width() > 0) {
            const int nameX = node.kind == lab::LayoutNode::Kind::Input
                                  ? x - NODE_RADIUS - NAME_GAP - name.width()
                                  : x + NODE_RADIUS + NAME_GAP;
            draw::blit(area, name, nameX, y - name.height() / 2);
        }
    }
}

void NetworkPanel::draw(draw::Surface& window, int left, const std::string& status, int scrollDown,
                        int scrollRight) {
    scrollY_ =
        std::clamp(scrollDown * SCROLL_STEP, 0, std::max(0, contentHeight_ - NETWORK_HEIGHT));
    scrollX_ = std::clamp(scrollRight * SCROLL_STEP, 0, std::max(0, contentWidth_ - area_.width()));
    draw::filledRect(window, left, 0, window.width() - left, window.height(), BACKGROUND);
    draw::filledRect(window, left, 0, 2, window.height(), DIVIDER);
    drawNetwork(area_);
    draw::blit(window, area_, left + MARGIN, NETWORK_TOP);
    const bool scrolls = contentHeight_ > NETWORK_HEIGHT || contentWidth_ > area_.width();
    if (scrolls) {
        // Where the area shows the network: a bar along each side that scrolls.
        const int right = left + MARGIN + area_.width();
        if (contentHeight_ > NETWORK_HEIGHT) {
            const int length = NETWORK_HEIGHT * NETWORK_HEIGHT / contentHeight_;
            const int from = NETWORK_TOP + scrollY_ * NETWORK_HEIGHT / contentHeight_;
            draw::filledRect(window, right + 3, from, 4, length, DIVIDER);
        }
        if (contentWidth_ > area_.width()) {
            const int length = area_.width() * area_.width() / contentWidth_;
            const int from = left + MARGIN + scrollX_ * area_.width() / contentWidth_;
            draw::filledRect(window, from, NETWORK_TOP + NETWORK_HEIGHT + 1, length, 3, DIVIDER);
        }
    }
    int legendTop = LEGEND_TOP;
    for (const draw::Picture& line : legend_) {
        draw::blit(window, line, left + MARGIN, legendTop);
        legendTop += SMALL_LINE_HEIGHT;
    }
    drawNumbers(window, left);
    draw::blit(window, draw::renderText(font_, status, TEXT), left + MARGIN, STATUS_TOP);
    draw::blit(window, keysHelp_, left + MARGIN, STATUS_TOP + LINE_HEIGHT + 4);
}

void NetworkPanel::drawNumbers(draw::Surface& window, int left) const {
    int top = NUMBERS_TOP;
    const auto numberLine = [&](const std::string& name, const std::string& value,
                                draw::Color color) {
        draw::blit(window, draw::renderText(font_, name, color), left + MARGIN, top);
        draw::blit(window, draw::renderText(font_, value, color), left + VALUE_COLUMN, top);
        top += LINE_HEIGHT;
    };
    for (std::size_t input = 0; input < inputCount_ && input < values_.size(); ++input) {
        const int key = -static_cast<int>(input) - 1;
        const std::size_t node = layout_.indexOf(key);
        const bool read = node < layout_.nodes.size() && layout_.nodes[node].matters;
        numberLine(nodeName(key, 1), read ? number(values_[input]) : "not read",
                   read ? TEXT : DIM_TEXT);
    }
    const bool jumps = seen_ && jumpOutput_ > game::JUMP_THRESHOLD;
    numberLine("jump", number(jumpOutput_) + (jumps ? "  jumps" : ""), jumps ? JUMP_COLOR : TEXT);
    top += 4;
    for (const draw::Picture& line : outputWeights_) {
        draw::blit(window, line, left + MARGIN, top);
        top += SMALL_LINE_HEIGHT;
    }
}

}  // namespace lab
