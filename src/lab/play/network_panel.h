#pragma once

#include <string>
#include <vector>

#include "draw/font.h"
#include "draw/surface.h"
#include "game/generation_world.h"
#include "neat/config/config.h"
#include "neat/genome/genome.h"

// The replayed genome's network at work, drawn to the right of the play
// field: nodes in columns by depth (the inputs, named by what they sense, on
// the left; the "jump" output on the right), enabled connections coloured by
// the sign of their weight and wider for a larger |weight|, every node filled
// by its value in the last frame, and the output ringed in green in the
// frames where the ball jumps. Beneath, the four inputs and the output as
// numbers, and the replay's pace.
//
// The values are the ones the ball's own network computed in that frame,
// read from it after the frame; nothing is evaluated here.
class NetworkPanel {
  public:
    // Pixels the panel adds to the window's width.
    static constexpr int WIDTH = 460;

    // Lays out the network that `genome` makes under `config`: only the
    // nodes that network evaluates, and every input the game feeds.
    // The labels are rendered once, in `font`, which must outlive the panel.
    NetworkPanel(const neat::Genome& genome, const neat::GenomeConfig& config,
                 const draw::Font& font);

    // Takes the values of the frame just played from the world's first ball;
    // with no ball left, the last values stay.
    void update(const GenerationWorld& world);

    // Paints the panel from column `left` to the window's right edge, with
    // `status` (the replay's pace) at the bottom.
    void draw(draw::Surface& window, int left, const std::string& status) const;

  private:
    struct Node {
        int key;
        int x;  // from the panel's left edge
        int y;
        std::size_t slot;  // in the network's values
    };
    struct Link {
        std::size_t from;  // into nodes_
        std::size_t to;
        double weight;
    };

    double valueOf(const Node& node) const;
    void drawNumbers(draw::Surface& window, int left) const;

    const draw::Font& font_;
    std::vector<Node> nodes_;
    // The names beside the inputs and the output, by node.
    std::vector<draw::Picture> names_;
    draw::Picture keysHelp_;
    std::vector<Link> links_;
    double heaviest_ = 0.0;
    std::size_t inputCount_ = 0;
    std::size_t jumpNode_ = 0;  // into nodes_
    // The last frame's values, by slot, and the first output.
    std::vector<double> values_;
    double jumpOutput_ = 0.0;
    std::vector<std::size_t> outputSlots_;  // by output key
    // A network none of whose drawn connections reads an input.
    bool readsInputs_ = true;
    bool seen_ = false;
};
