/*
 * Checks how a network panel labels and paints networks whose hidden nodes carry long keys. Each
 * case supplies a function that builds a genome, and the fixture supplies the two fonts; both
 * tests combine these with one shared network shape to construct a panel. One test then compares
 * the panel's layout with text rendered separately, while the other draws into a larger surface
 * and inspects its pixels.
 */
#include "lab/play/network_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "draw/picture.h"
#include "draw/shapes.h"
#include "support/drawn_genomes.h"

namespace lab {

namespace {

struct Case {
    const char* name;
    // A function rather than a finished genome, so each test builds its own when it runs.
    neat::Genome (*make)();
};

// A 4-20-1 network whose hidden keys have six digits.
neat::Genome wideSixDigitKeys() {
    std::vector<drawn_genomes::Link> links;
    std::vector<int> hidden;
    for (int i = 0; i < 20; ++i) {
        // Keys run from 100000 to 182099 (i = 19), so all have six digits.
        const int key = 100000 + 4321 * i;
        hidden.push_back(key);
        // Inputs have negative keys: i = 0 to 3 gives -1 to -4, then i = 4 starts again at -1.
        links.push_back({-1 - i % 4, key, i % 2 == 0 ? 1.0 : -1.0});
        links.push_back({key, 0, 0.5});
    }
    return drawn_genomes::genomeOf(hidden, links);
}

const Case kCases[] = {
    {"grown, keys up to 6 digits", drawn_genomes::grownWithLongKeys},
    {"12 deep, 5-digit keys", drawn_genomes::twelveDeepFiveDigitKeys},
    {"4-20-1, 6-digit keys", wideSixDigitKeys},
};

neat::GenomeConfig gameShape() {
    neat::GenomeConfig config;
    // Must agree with the genomes: wideSixDigitKeys links from inputs -1 to -4 and into the single
    // output 0.
    config.numInputs = 4;
    config.numOutputs = 1;
    return config;
}

class NetworkPanelTable : public ::testing::TestWithParam<Case> {
  protected:
    draw::Font font = draw::Font::openFamily(NetworkPanel::FONT_FAMILY, NetworkPanel::FONT_SIZE);
    draw::Font smallFont =
        draw::Font::openFamily(NetworkPanel::FONT_FAMILY, NetworkPanel::SMALL_FONT_SIZE);
};

// Every hidden node shows its whole key, inside its own outline with room
// around it, in text at least 13 pixels high; so the panel and the report
// name the same node.
TEST_P(NetworkPanelTable, EveryKeyFitsWholeInsideItsNode) {
    const neat::Genome genome = GetParam().make();
    const NetworkPanel panel(genome, gameShape(), font, smallFont);
    const NetworkLayout& layout = panel.layout();
    int hidden = 0;
    for (std::size_t i = 0; i < layout.nodes.size(); ++i) {
        const LayoutNode& node = layout.nodes[i];
        if (node.kind != LayoutNode::Kind::Hidden) {
            EXPECT_EQ(panel.keyWidth(i), 0) << node.key;
            continue;
        }
        ++hidden;
        // Rendering the full key separately gives the width to expect; a shortened label would
        // measure differently.
        const draw::Picture whole = draw::renderText(smallFont, std::to_string(node.key), {});
        EXPECT_EQ(panel.keyWidth(i), whole.width()) << node.key;
        EXPECT_GE(whole.height(), 13) << node.key;
        EXPECT_LE(panel.keyWidth(i) + 2 * NetworkPanel::KEY_MARGIN, node.width) << node.key;
        EXPECT_LE(whole.height(), node.height) << node.key;
    }
    // Without a hidden node the loop would check no key and still pass.
    EXPECT_GT(hidden, 0);
    EXPECT_GE(draw::renderText(font, "height 0.123", {}).height(), 13);
}

// The panel paints its rectangle and nothing beyond it, at its own size, on
// a laptop's screen and squeezed below what its text needs.
TEST_P(NetworkPanelTable, PaintsOnlyItsRectangleWhateverItsSize) {
    const neat::Genome genome = GetParam().make();
    NetworkPanel panel(genome, gameShape(), font, smallFont);
    // Marks untouched pixels, so the panel must not paint this exact colour itself: such a pixel
    // would count as unpainted.
    const draw::Color outside{1, 2, 3};
    struct Rectangle {
        int left, top, width, height;
    };
    for (const Rectangle r : {Rectangle{10, 20, NetworkPanel::WIDTH, 600},
                              Rectangle{646, 0, 720, 768}, Rectangle{5, 7, 300, 200}}) {
        // Leaves 9 columns to the right and 11 rows below, where painting past those edges shows
        // up.
        draw::Surface window(r.left + r.width + 9, r.top + r.height + 11);
        draw::fill(window, outside);
        panel.draw(window, r.left, r.top, r.width, r.height, "speed 1x", 3, 2);
        int painted = 0;
        for (int y = 0; y < window.height(); ++y) {
            for (int x = 0; x < window.width(); ++x) {
                const bool inside =
                    x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
                if (!inside) {
                    // Stops at the first stray pixel instead of reporting thousands.
                    ASSERT_EQ(window.pixel(x, y), outside)
                        << r.width << "x" << r.height << " at " << x << "," << y;
                } else {
                    painted += window.pixel(x, y) == outside ? 0 : 1;
                }
            }
        }
        EXPECT_EQ(painted, r.width * r.height) << r.width << "x" << r.height;
    }
}

INSTANTIATE_TEST_SUITE_P(Genomes, NetworkPanelTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c) {
                                 // GoogleTest accepts only letters, digits and underscores here,
                                 // so "12 deep, 5-digit keys" becomes "12_deep__5_digit_keys";
                                 // names must stay distinct after this.
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

}  // namespace

}  // namespace lab
