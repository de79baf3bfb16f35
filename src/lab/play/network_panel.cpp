/*
 * Draws a network with its live values beside the game: nodes and links in a scrollable area, and
 * beneath it a legend, the input and output numbers, a status line and the keys. The constructor
 * does the work that depends on the genome alone: it lays the network out, renders names and keys,
 * and maps each node to its slot in the network's values. update copies one frame's values in, and
 * draw paints from that copy, so it can run before the first update and then shows zeros. Text is
 * wrapped again only when the width changes.
 */
#include "lab/play/network_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "draw/lines.h"
#include "draw/picture.h"
#include "draw/shapes.h"
#include "draw/window.h"
#include "game/sensor_names.h"
#include "neat/network/feed_forward_network.h"

namespace lab {

namespace {

// Where things go, in pixels from the panel's top left corner.
constexpr int MARGIN = 12;
constexpr int NETWORK_TOP = 8;
// The network keeps at least this much height, whatever else is cut.
constexpr int LEAST_NETWORK_HEIGHT = 120;
constexpr int GAP = 6;  // between the panel's blocks
// Where the values start in drawNumbers, measured from the panel's left edge, not from the margin.
constexpr int VALUE_COLUMN = 230;
// A node is a disc, or a pill as wide as its key needs, the key inside.
constexpr int NODE_RADIUS = 13;
constexpr int RING = 2;
// Chosen so that padding and ring together give KEY_MARGIN on each side of a key.
constexpr int KEY_PADDING = NetworkPanel::KEY_MARGIN - RING;
// Added outside the node's normal outline, so a lit node grows instead of losing room for its key.
constexpr int JUMP_RING = 3;
constexpr int MAX_LINK_WIDTH = 4;
constexpr int NAME_GAP = 6;
// Between layers: as wide as fits, but no narrower than a link's turn needs.
constexpr double MOST_COLUMN_GAP = 70.0;
// Also the lower limit of the clamp in the constructor: a network still too wide at this gap has
// to be scrolled.
constexpr double LEAST_COLUMN_GAP = 12.0;
constexpr double ROW_GAP = 14.0;
constexpr double TRACK_GAP = 6.0;
// Pixels for one unit of scrollDown or scrollRight.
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
constexpr draw::Color WARNING{255, 220, 120};

// `share` must lie between 0 and 1, or a channel could leave the range of a byte. Halfway from
// NODE_AT_ZERO to POSITIVE gives 150, 103, 48.
draw::Color mix(draw::Color from, draw::Color to, double share) {
    const auto channel = [share](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround(a + (b - a) * share));
    };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b)};
}

// Dark at 0, towards orange up to 1 and towards blue down to -1; beyond
// that the colour stays.
draw::Color valueColor(double value) {
    // A NaN or infinite value has no place on the scale and takes the ring's grey.
    if (!std::isfinite(value)) {
        return RING_COLOR;
    }
    const double share = std::min(std::fabs(value), 1.0);
    return mix(NODE_AT_ZERO, value < 0.0 ? NEGATIVE : POSITIVE, share);
}

// Weighted brightness in thousandths, split at 128 of 255. It picks the key's colour: NODE_AT_ZERO
// gives 46140 and so a light key, full POSITIVE gives 174725 and so a dark one.
bool isLight(draw::Color color) {
    return 299 * color.r + 587 * color.g + 114 * color.b > 128000;
}

// Negative keys are inputs, -1 being the first sensor name; 0 is the jump output, further keys
// below numOutputs are outputs, and the rest are hidden nodes shown by their bare key.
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
    // snprintf never writes past the buffer: a longer number is cut to 31 characters and still
    // terminated.
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Nodes as wide as their keys need, given the keys' widths by node.
lab::LayoutMetrics panelMetrics(double columnGap, const std::vector<int>& keyWidths,
                                const lab::NetworkLayout& nodes) {
    lab::LayoutMetrics metrics;
    // Holds references, so both the widths and the layout passed in must outlive the returned
    // metrics.
    metrics.nodeSize = [&keyWidths, &nodes](const lab::LayoutNode& node) {
        const std::size_t index = nodes.indexOf(node.key);
        // A node without a known width counts as 0 and becomes a plain disc, which is what the
        // constructor's first layout relies on.
        const int key = index < keyWidths.size() ? keyWidths[index] : 0;
        const double width = std::max(2.0 * NODE_RADIUS, key + 2.0 * (KEY_PADDING + RING));
        return lab::LayoutSize{width, 2.0 * NODE_RADIUS};
    };
    metrics.rowGap = ROW_GAP;
    metrics.columnGap = columnGap;
    metrics.trackGap = TRACK_GAP;
    return metrics;
}

// A disc, or a pill of that height as wide as `width`, centred on (x, y).
void pill(draw::Surface& area, int x, int y, int width, int radius, draw::Color color) {
    // Distance from the centre to each end's circle. Width 40 and radius 13 give 7; a width of at
    // most twice the radius gives 0, and both circles fall together into one disc.
    const int reach = std::max(0, width / 2 - radius);
    draw::filledCircle(area, x - reach, y, radius, color);
    draw::filledCircle(area, x + reach, y, radius, color);
    draw::filledRect(area, x - reach, y - radius, 2 * reach + 1, 2 * radius + 1, color);
}

// `parts` joined by `separator` into lines no wider than `width`; a part
// wider than that stands on a line of its own, cut at the panel's edge.
std::vector<draw::Picture> wrap(const draw::Font& font, const std::vector<std::string>& parts,
                                const std::string& separator, int width, draw::Color color) {
    std::vector<draw::Picture> lines;
    std::string line;
    for (const std::string& part : parts) {
        const std::string longer = line.empty() ? part : line + separator + part;
        // A line is closed only once it holds something, so a part that is too wide alone is still
        // placed and no empty line comes before it.
        if (!line.empty() && draw::renderText(font, longer, color).width() > width) {
            lines.push_back(draw::renderText(font, line, color));
            line = part;
        } else {
            line = longer;
        }
    }
    // The loop only emits a line when the next part overflows it, so the last one is still pending
    // here.
    if (!line.empty()) {
        lines.push_back(draw::renderText(font, line, color));
    }
    return lines;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(' ', start);
        // Without a further space, npos as the length takes the rest of the text. Two spaces in a
        // row yield an empty word.
        found.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return found;
}

int heightOf(const std::vector<draw::Picture>& lines) {
    int height = 0;
    for (const draw::Picture& line : lines) {
        height += line.height();
    }
    return height;
}

// Returns the y just beneath the last line, so that blocks can be stacked by passing it on.
int blitLines(draw::Surface& window, const std::vector<draw::Picture>& lines, int left, int top) {
    for (const draw::Picture& line : lines) {
        draw::blit(window, line, left, top);
        top += line.height();
    }
    return top;
}

}  // namespace

NetworkPanel::NetworkPanel(const neat::Genome& genome, const neat::GenomeConfig& config,
                           const draw::Font& font, const draw::Font& smallFont)
    : font_(font), smallFont_(smallFont) {
    inputCount_ = static_cast<std::size_t>(config.numInputs);

    // The names and keys first: their widths decide how much room the
    // nodes and the layers get.
    std::vector<int> keyWidths;
    // A first layout made only to learn the nodes: keyWidths and layout_ are still empty, so each
    // node is measured as a plain disc. The names, keys and widths gathered below follow this
    // layout's node order, and the later layouts must keep that order for the indices to match.
    lab::NetworkLayout layout =
        lab::layOutNetwork(genome, config.numInputs, panelMetrics(40.0, keyWidths, layout_));
    int inputNames = 0;
    int outputNames = 0;
    for (const lab::LayoutNode& node : layout.nodes) {
        const bool named = node.kind != lab::LayoutNode::Kind::Hidden;
        names_.push_back(named ? draw::renderText(font_, nodeName(node.key, config.numOutputs),
                                                  node.matters ? TEXT : DIM_TEXT)
                               : draw::Picture());
        // Hidden nodes land in the output group, but their empty picture does not widen it.
        int& widest = node.kind == lab::LayoutNode::Kind::Input ? inputNames : outputNames;
        widest = std::max(widest, names_.back().width());
        const std::string key = named ? "" : std::to_string(node.key);
        darkKeys_.push_back(draw::renderText(smallFont_, key, DARK_TEXT));
        lightKeys_.push_back(draw::renderText(smallFont_, key, TEXT));
        keyWidths.push_back(lightKeys_.back().width());
    }
    const int areaWidth = WIDTH - 2 * MARGIN;
    const double namesWidth = inputNames + outputNames + 2.0 * NAME_GAP;
    double columnGap = 40.0;
    // Now with the real key widths. The metrics read the old layout while the new one is built, as
    // the assignment happens only after the call returns.
    layout =
        lab::layOutNetwork(genome, config.numInputs, panelMetrics(columnGap, keyWidths, layout));
    // A single layer has no strip to resize, and the division below would be by zero.
    if (layout.layers > 1) {
        // Widen or narrow the strips between layers to the panel's width;
        // the tracks they hold keep them from narrowing below what they need.
        const double gap =
            columnGap + (areaWidth - namesWidth - layout.width) / (layout.layers - 1);
        // The spare width is shared among the strips. With 120 pixels to spare and four layers,
        // each of the three strips gains 40, so the gap of 40 becomes 80 and is held at 70.
        columnGap = std::clamp(gap, LEAST_COLUMN_GAP, MOST_COLUMN_GAP);
        layout = lab::layOutNetwork(genome, config.numInputs,
                                    panelMetrics(columnGap, keyWidths, layout));
    }
    layout_ = std::move(layout);
    // Room on the left for the widest input name, as those names stand outside their nodes.
    offsetX_ = inputNames + NAME_GAP;
    contentWidth_ = static_cast<int>(std::ceil(offsetX_ + layout_.width + NAME_GAP + outputNames));
    contentHeight_ = static_cast<int>(std::ceil(layout_.height)) + 2;

    // Where each node's value lies in the network's values.
    const std::vector<neat::NodeKey> keys = neat::FeedForwardNetwork::valueKeys(genome, config);
    // Zeros until the first update. The size stays fixed from here on, which the slots rely on.
    values_.assign(keys.size(), 0.0);
    std::unordered_map<int, std::size_t> slotOf;
    for (std::size_t slot = 0; slot < keys.size(); ++slot) {
        slotOf[keys[slot]] = slot;
    }
    for (std::size_t i = 0; i < layout_.nodes.size(); ++i) {
        const auto found = slotOf.find(layout_.nodes[i].key);
        // A node the network keeps no value for gets a slot one past the end, which valueOf reads
        // as 0.
        slots_.push_back(found == slotOf.end() ? values_.size() : found->second);
        if (layout_.nodes[i].key == 0) {
            jumpNode_ = i;
        }
    }
    for (int output = 0; output < config.numOutputs; ++output) {
        // Every output key must have a slot: at() throws std::out_of_range otherwise.
        outputSlots_.push_back(slotOf.at(output));
    }
    std::size_t intoJump = 0;
    weightEntries_.push_back("into jump:");
    for (const lab::LayoutLink& link : layout_.links) {
        // Links that do not matter count too, so the heaviest weight may belong to a grey link.
        heaviest_ = std::max(heaviest_, std::fabs(link.weight));
        if (link.to == jumpNode_) {
            const lab::LayoutNode& from = layout_.nodes[link.from];
            // Counts each link into the jump node but lists only the first eight, in layout order.
            // Eleven links give eight entries and "and 3 more" below.
            if (intoJump++ < MOST_LISTED_WEIGHTS) {
                weightEntries_.push_back(nodeName(from.key, config.numOutputs) + " " +
                                         number(link.weight, "%+.2f"));
            }
        }
    }
    // Without any link no input is read, so drawNetwork leaves the input nodes dark even where the
    // layout says they matter.
    readsInputs_ = !layout_.links.empty();
    for (std::size_t i = 0; i < layout_.links.size(); ++i) {
        widestFirst_.push_back(i);
    }
    // Sorts indices, not links, so layout_.links keeps its order. Being stable, it leaves links of
    // equal weight in layout order.
    std::stable_sort(
        widestFirst_.begin(), widestFirst_.end(), [this](std::size_t a, std::size_t b) {
            return std::fabs(layout_.links[a].weight) > std::fabs(layout_.links[b].weight);
        });
    if (intoJump > MOST_LISTED_WEIGHTS) {
        weightEntries_.push_back("and " + std::to_string(intoJump - MOST_LISTED_WEIGHTS) + " more");
    }
    const int dead = layout_.deadNodes;
    legendText_ = {
        "Orange +, blue -: a node's value in this frame, a link's weight; wider: larger "
        "|weight|.",
        "Numbers: hidden nodes' keys, as in the report. Green ring: the ball jumps this frame.",
        "Grey: reaches no output (" + std::to_string(dead) + " node" + (dead == 1 ? "" : "s") +
            "); a grey name: an input nothing that matters reads.",
    };
}

// Renders the texts for one width and keeps them. paint calls this on each frame, so the early
// return spares measuring and rendering every word again.
void NetworkPanel::wrapTo(int width) {
    if (width == wrappedWidth_) {
        return;
    }
    wrappedWidth_ = width;
    // The legend is appended to line by line and must be emptied first; the other blocks are
    // replaced whole.
    legend_.clear();
    for (const std::string& line : legendText_) {
        for (draw::Picture& wrapped : wrap(smallFont_, words(line), " ", width, TEXT)) {
            legend_.push_back(std::move(wrapped));
        }
    }
    outputWeights_ = wrap(smallFont_, weightEntries_, "  ", width, TEXT);
    std::vector<std::string> keys;
    for (const draw::KeyName& key : draw::KEY_NAMES) {
        keys.push_back(std::string(key.keys) + " " + key.does);
    }
    keysHelp_ = wrap(smallFont_, keys, "   ", width, DIM_TEXT);
    outOfView_ = wrap(smallFont_,
                      words("Part of the network is out of view: scroll it with Up, Down, Home "
                            "and End, or enlarge the window; --no-network shows the game alone."),
                      " ", width, WARNING);
}

void NetworkPanel::update(const game::GenerationWorld& world) {
    // With no network to read, the values of the last update stay on show.
    if (world.networks().empty()) {
        return;
    }
    // Only the world's first network is shown, so the panel must have been built from that
    // network's genome: the slots were worked out for its values.
    const neat::FeedForwardNetwork& network = world.networks().front();
    const neat::NetworkOutputs values = network.values();
    // Bounded by the shorter of the two, so a difference in length can neither read nor write past
    // an end.
    std::copy(values.begin(), values.begin() + std::min(values.size(), values_.size()),
              values_.begin());
    const neat::NetworkOutputs outputs = network.lastOutputs();
    jumpOutput_ = outputs.size() > 0 ? outputs[0] : 0.0;
    // A network without an enabled connection works its outputs out once,
    // at creation, and keeps them only where activate() returns them from.
    for (std::size_t k = 0; k < outputs.size() && k < outputSlots_.size(); ++k) {
        // Runs after the copy above so that the outputs as last returned win over what the value
        // slots hold.
        values_[outputSlots_[k]] = outputs[k];
    }
    // Until this is set a frame never shows a jump, whatever the output's starting value.
    seen_ = true;
}

double NetworkPanel::valueOf(std::size_t node) const {
    const std::size_t slot = slots_[node];
    return slot < values_.size() ? values_[slot] : 0.0;
}

void NetworkPanel::drawNetwork(draw::Surface& area) const {
    draw::fill(area, BACKGROUND);
    // Scrolling moves the drawing, not the area: a positive scroll shifts the network left and up,
    // and the area's edges cut the rest.
    const double left = offsetX_ - scrollX_;
    // A network shorter than its area stands in the middle of it.
    const double top = std::max(1.0, (area.height() - layout_.height) / 2.0) - scrollY_;
    const auto px = [](double coordinate) { return static_cast<int>(std::lround(coordinate)); };

    // Links that matter last, so that none is hidden under a grey one, and
    // the widest first, so that where one node's links run together each
    // narrower one stays in sight on top.
    for (const bool mattering : {false, true}) {
        // Two passes over the same order: the first draws the grey links, the second the coloured
        // ones over them.
        for (const std::size_t index : widestFirst_) {
            const lab::LayoutLink& link = layout_.links[index];
            if (link.matters != mattering) {
                continue;
            }
            // Linear in the heaviest weight. A link of 1.5 where the heaviest is 3.0 has share
            // 0.5, and 1 + round(1.5) makes it 3 pixels wide. The test avoids 0 / 0 when all
            // weights are zero.
            const double share = heaviest_ > 0.0 ? std::fabs(link.weight) / heaviest_ : 0.0;
            const int width =
                link.matters ? 1 + static_cast<int>(std::lround(share * (MAX_LINK_WIDTH - 1))) : 1;
            const draw::Color color = !link.matters       ? DEAD
                                      : link.weight < 0.0 ? NEGATIVE
                                                          : POSITIVE;
            // Written as s + 1 < size() because size() - 1 would wrap around for an empty route.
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
        const int width = px(node.width);
        const bool lit = i == jumpNode_ && jumps;
        const bool read =
            node.matters && (node.kind != lab::LayoutNode::Kind::Input || readsInputs_);
        const int grow = lit ? JUMP_RING : 0;
        // Outer shape first: the smaller fill painted over it leaves the rest visible as the ring,
        // which is wider on a node that jumps.
        pill(area, x, y, width + 2 * grow, NODE_RADIUS + grow,
             lit            ? JUMP_COLOR
             : node.matters ? RING_COLOR
                            : DEAD);
        const draw::Color fill = read ? valueColor(valueOf(i)) : NODE_AT_ZERO;
        pill(area, x, y, width - 2 * RING, NODE_RADIUS - RING, fill);
        // Both versions were rendered beforehand, since a node's fill can cross between dark and
        // light from frame to frame.
        const draw::Picture& key = isLight(fill) ? darkKeys_[i] : lightKeys_[i];
        if (key.width() > 0) {
            draw::blit(area, key, x - key.width() / 2, y - key.height() / 2);
        }
        const draw::Picture& name = names_[i];
        if (name.width() > 0) {
            // Inputs are named on their left and outputs on their right, matching the room the
            // constructor set aside on either side.
            const int nameX = node.kind == lab::LayoutNode::Kind::Input
                                  ? x - width / 2 - NAME_GAP - name.width()
                                  : x + width / 2 + NAME_GAP;
            draw::blit(area, name, nameX, y - name.height() / 2);
        }
    }
}

// Fills the window from `left` to its right edge, over the full height.
void NetworkPanel::draw(draw::Surface& window, int left, const std::string& status, int scrollDown,
                        int scrollRight) {
    draw(window, left, 0, window.width() - left, window.height(), status, scrollDown, scrollRight);
}

void NetworkPanel::draw(draw::Surface& window, int left, int top, int width, int height,
                        const std::string& status, int scrollDown, int scrollRight) {
    if (width <= 0 || height <= 0) {
        return;
    }
    // Painted on a surface of the rectangle's size, so that nothing the panel
    // cuts off (lines too long, blocks below its height) reaches the window.
    if (canvas_.width() != width || canvas_.height() != height) {
        // The surface is kept between frames and replaced only when the rectangle changes size.
        canvas_ = draw::Surface(width, height);
    }
    paint(canvas_, status, scrollDown, scrollRight);
    draw::blit(window, canvas_, left, top);
}

// Works out the heights before painting: the blocks beneath the network are measured first, and
// the network gets what remains. The sums here must match the order and gaps of the drawing below,
// or blocks would run over the bottom edge unnoticed by `cut`.
void NetworkPanel::paint(draw::Surface& window, const std::string& status, int scrollDown,
                         int scrollRight) {
    const int left = 0;
    const int top = 0;
    const int width = window.width();
    const int height = window.height();
    // Text is never wrapped narrower than LEAST_WIDTH allows; on a narrower panel the lines are
    // cut at its edge.
    const int textWidth = std::max(LEAST_WIDTH, width) - 2 * MARGIN;
    wrapTo(textWidth);
    const draw::Picture statusLine = draw::renderText(font_, status, TEXT);
    // Everything beneath the network, which gets the height left over.
    const int numbersHeight =
        static_cast<int>(inputCount_ + 1) * font_.lineHeight() + GAP + heightOf(outputWeights_);
    const int beneath = GAP + heightOf(legend_) + GAP + numbersHeight + GAP + statusLine.height() +
                        heightOf(keysHelp_) + GAP;
    const int areaWidth = std::max(1, width - 2 * MARGIN);
    // With height 720 and 500 pixels beneath, the network gets 720 - 8 - 500 = 212.
    int areaHeight = std::max(LEAST_NETWORK_HEIGHT, height - NETWORK_TOP - beneath);
    // True when the network overflows its area in either direction, or when its minimum height
    // pushes the blocks beneath past the bottom.
    const bool cut = contentHeight_ > areaHeight || contentWidth_ > areaWidth ||
                     NETWORK_TOP + areaHeight + beneath > height;
    if (cut) {
        // The notice takes its room from the network, though never below the minimum height.
        areaHeight = std::max(LEAST_NETWORK_HEIGHT, areaHeight - heightOf(outOfView_));
    }
    if (area_.width() != areaWidth || area_.height() != areaHeight) {
        area_ = draw::Surface(areaWidth, areaHeight);
    }
    // The steps asked for may run past the end; only the pixels are limited. Content of 500 in an
    // area of 212 can scroll 288, so 5 steps, 300 pixels, stop at 288.
    scrollY_ = std::clamp(scrollDown * SCROLL_STEP, 0, std::max(0, contentHeight_ - areaHeight));
    scrollX_ = std::clamp(scrollRight * SCROLL_STEP, 0, std::max(0, contentWidth_ - areaWidth));

    draw::filledRect(window, left, top, width, height, BACKGROUND);
    draw::filledRect(window, left, top, 2, height, DIVIDER);
    drawNetwork(area_);
    const int areaLeft = left + MARGIN;
    const int areaTop = top + NETWORK_TOP;
    draw::blit(window, area_, areaLeft, areaTop);
    // Where the area shows the network: a bar along each side that scrolls.
    if (contentHeight_ > areaHeight) {
        // The bar is to the area as the area is to the content. With 212 and 500 it is 89 long,
        // and at the full scroll of 288 starts at 122, so it ends at the area's bottom edge.
        const int length = areaHeight * areaHeight / contentHeight_;
        const int from = areaTop + scrollY_ * areaHeight / contentHeight_;
        // Drawn in the margin right of the area, where it covers no part of the network.
        draw::filledRect(window, areaLeft + areaWidth + 3, from, 4, length, DIVIDER);
    }
    if (contentWidth_ > areaWidth) {
        const int length = areaWidth * areaWidth / contentWidth_;
        const int from = areaLeft + scrollX_ * areaWidth / contentWidth_;
        // Fits in the gap beneath the area: 1 pixel off and 3 high, out of GAP's 6.
        draw::filledRect(window, from, areaTop + areaHeight + 1, length, 3, DIVIDER);
    }
    int y = areaTop + areaHeight + GAP;
    // The same flag that took the notice's height from the area above, so its room is there
    // whenever it is drawn.
    if (cut) {
        y = blitLines(window, outOfView_, areaLeft, y);
    }
    y = blitLines(window, legend_, areaLeft, y) + GAP;
    y = drawNumbers(window, left, y) + GAP;
    draw::blit(window, statusLine, areaLeft, y);
    blitLines(window, keysHelp_, areaLeft, y + statusLine.height());
}

int NetworkPanel::drawNumbers(draw::Surface& window, int left, int top) const {
    const auto numberLine = [&](const std::string& name, const std::string& value,
                                draw::Color color) {
        // Name and value share one y; `top` is captured by reference and moves on only after both,
        // so each call starts a new row.
        draw::blit(window, draw::renderText(font_, name, color), left + MARGIN, top);
        draw::blit(window, draw::renderText(font_, value, color), left + VALUE_COLUMN, top);
        top += font_.lineHeight();
    };
    for (std::size_t input = 0; input < inputCount_ && input < values_.size(); ++input) {
        // Input 0 has key -1, input 1 key -2. Reading values_[input] directly requires the inputs
        // to come first in the network's values, in that order.
        const int key = -static_cast<int>(input) - 1;
        const std::size_t node = layout_.indexOf(key);
        // An input absent from the layout, or one that does not matter, keeps its row as "not
        // read", so the rows do not shift between networks.
        const bool read = node < layout_.nodes.size() && layout_.nodes[node].matters;
        numberLine(nodeName(key, 1), read ? number(values_[input]) : "not read",
                   read ? TEXT : DIM_TEXT);
    }
    const bool jumps = seen_ && jumpOutput_ > game::JUMP_THRESHOLD;
    numberLine("jump", number(jumpOutput_) + (jumps ? "  jumps" : ""), jumps ? JUMP_COLOR : TEXT);
    top += GAP;
    // Returns where the next block may start, which paint uses to place the status line.
    return blitLines(window, outputWeights_, left + MARGIN, top);
}

}  // namespace lab
