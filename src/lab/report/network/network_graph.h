#pragma once

#include <memory>
#include <string>

#include "neat/genome/genome.h"

struct Agraph_s;

namespace lab {

struct GraphCloser {
    void operator()(Agraph_s* graph) const;
};
using NetworkGraph = std::unique_ptr<Agraph_s, GraphCloser>;

// What input -k of a Zindle network senses ("height", "distance to pipe",
// ...); inputs the game does not feed are called "input k".
std::string inputName(int inputKey);

// The genome as a Graphviz graph, before layout, read left to right in layers:
// - one node per input the game feeds, named by what it senses, plus any other
//   input a connection starts from, all in the first column; an input no
//   enabled connection reads is drawn grey and marked "not used";
// - one node per node gene, output 0 called "jump", labelled with its
//   activation and bias (and its aggregation and response where they differ
//   from sum and 1); outputs in the last column, hidden nodes in columns by
//   depth (subgraphs "layer_<depth>": one more than the deepest hidden node
//   they read, 1 for those that read only inputs);
// - one edge per enabled connection, its width growing with |weight|, orange for
//   a positive and blue for a negative weight; labelled with the weight only
//   when at most 12 connections are drawn, where the numbers stay legible;
//   disabled connections are left out;
// - a legend at the top (an HTML-like label): the genome, sample lines of
//   both colours at the lightest and heaviest width, the widest weight, and
//   how many disabled connections are left out.
// Graph node names are "input_<k>" for input -k and "node_<key>" for genes.
NetworkGraph buildNetworkGraph(const neat::Genome& genome);

}  // namespace lab
