#pragma once

#include <string>
#include <vector>

#include "draw/font.h"
#include "draw/surface.h"
#include "game/generation_world.h"
#include "lab/common/network_layout.h"
#include "neat/config/config.h"
#include "neat/genome/genome.h"

namespace lab {

// The replayed genome's network at work, drawn beside the play field in the
// layout the report draws too (lab/common/network_layout.h): the inputs,
// named by what they sense, on the left, the "jump" output on the right,
// hidden nodes between, each showing its whole key as in the report. One
// colour means one sign everywhere: orange for a positive value or weight,
// blue for a negative one. Links are wider for a larger |weight|; nodes are
// filled by their value in the last frame, and the output is ringed in
// green in the frames where the ball jumps. What reaches no output is grey,
// and so is the name of an input nothing that matters reads. Beneath: a
// legend of every mark, the inputs and the output as numbers, the weights
// of the links into the output, and the replay's pace.
//
// The panel fills whatever rectangle it is given and follows it when the
// window is resized. A network taller or wider than its area is scrolled
// (the arrow keys up and down, the page keys, Home and End) rather than
// shrunk, so that every key keeps a size it can be read at, and the panel
// then says how to see the rest.
//
// The values are the ones the ball's own network computed in that frame,
// read from it after the frame; nothing is evaluated here.
class NetworkPanel {
  public:
    // The panel's own width: room for a network of 12 hidden layers side by
    // side and for its text on one line each.
    static constexpr int WIDTH = 720;
    // Narrower than this the panel's lines are cut rather than wrapped.
    static constexpr int LEAST_WIDTH = 360;
    // The panel's text, in pixels: large enough to read at a glance, small
    // enough for its names and numbers to fit. The font names and numbers;
    // the small one the hidden nodes' keys, the legend and the lists.
    static constexpr const char* FONT_FAMILY = "DejaVu Sans";
    static constexpr int FONT_SIZE = 15;
    static constexpr int SMALL_FONT_SIZE = 13;
    // Around a hidden node's key, inside its outline: the key's room.
    static constexpr int KEY_MARGIN = 7;

    // Whether the panel draws `genome`: larger ones are left out, since their
    // picture could not be read and laying them out would hold up the window.
    static bool draws(const neat::Genome& genome) { return lab::fitsLayout(genome); }

    // Lays out the network that `genome` makes under `config`, which
    // draws() must accept. The labels are rendered in `font` (names and
    // numbers) and `smallFont` (node keys, the legend and the lists), which
    // must outlive the panel.
    NetworkPanel(const neat::Genome& genome, const neat::GenomeConfig& config,
                 const draw::Font& font, const draw::Font& smallFont);

    // Takes the values of the frame just played from the world's first ball;
    // with no ball left, the last values stay.
    void update(const game::GenerationWorld& world);

    // Paints the panel on the window's rectangle from (left, top), width ×
    // height, with `status` (the replay's pace) at the bottom, the network
    // scrolled by the viewer's steps down and to the right.
    void draw(draw::Surface& window, int left, int top, int width, int height,
              const std::string& status, int scrollDown, int scrollRight);
    // The same from column `left` to the window's right edge, top to bottom.
    void draw(draw::Surface& window, int left, const std::string& status, int scrollDown,
              int scrollRight);

    // The laid-out network, in the panel's pixels; for tests.
    const lab::NetworkLayout& layout() const { return layout_; }
    // The width of node i's key as drawn (0 for inputs and outputs, which
    // are named beside themselves); for tests.
    int keyWidth(std::size_t node) const { return lightKeys_[node].width(); }

  private:
    // Paints the whole panel on `canvas`, its own size.
    void paint(draw::Surface& canvas, const std::string& status, int scrollDown, int scrollRight);
    double valueOf(std::size_t node) const;
    void drawNetwork(draw::Surface& area) const;
    int drawNumbers(draw::Surface& window, int left, int top) const;
    // Wraps the text that depends on the panel's width, when it changed.
    void wrapTo(int width);

    const draw::Font& font_;
    const draw::Font& smallFont_;
    lab::NetworkLayout layout_;
    double offsetX_ = 0.0;  // where the layout's left edge stands in the area
    int contentWidth_ = 0;
    int contentHeight_ = 0;
    draw::Surface canvas_;  // the whole panel, redrawn each frame
    draw::Surface area_;    // the network's part of it
    // By node: the name beside an input or output; a hidden node's key in a
    // dark and a light colour, for light and dark fills.
    std::vector<draw::Picture> names_;
    std::vector<draw::Picture> darkKeys_;
    std::vector<draw::Picture> lightKeys_;
    // Texts wrapped to the panel's width, and that width.
    std::vector<std::string> legendText_;
    std::vector<std::string> weightEntries_;
    int wrappedWidth_ = -1;
    std::vector<draw::Picture> legend_;
    std::vector<draw::Picture> outputWeights_;
    std::vector<draw::Picture> keysHelp_;
    std::vector<draw::Picture> outOfView_;
    std::vector<std::size_t> widestFirst_;  // the links in drawing order
    double heaviest_ = 0.0;
    std::size_t inputCount_ = 0;
    std::size_t jumpNode_ = 0;  // into the layout's nodes
    // Each layout node's place in the network's values; none for a node
    // the network does not evaluate.
    std::vector<std::size_t> slots_;
    std::vector<double> values_;  // the last frame's, by slot
    double jumpOutput_ = 0.0;
    std::vector<std::size_t> outputSlots_;  // by output key
    // A network without an enabled connection reads no input.
    bool readsInputs_ = true;
    bool seen_ = false;
    int scrollX_ = 0;
    int scrollY_ = 0;
};

}  // namespace lab
