#pragma once

#include <iosfwd>
#include <map>
#include <vector>

#include "neat/config/config.h"
#include "neat/genome/genome.h"

namespace text {
class LineReader;
}  // namespace text

namespace neat {

// Hands out hidden-node keys for one run, so that the same structural change
// made independently in several genomes yields the same genes and crossover can
// align them.
// - Within one generation (between two startGeneration calls) every split of
//   the same connection (in, out) gets the same new node key, and so the same two
//   new connections (in, new) and (new, out).
// - After startGeneration the same split gets a fresh key.
// - Initial hidden node i (Genome::createNew) gets the same key in every genome.
// - No key is ever handed out for two different purposes; keys only grow.
// Connections need no numbers of their own: a connection gene is identified by
// the pair of node keys it joins.
class InnovationTracker {
  public:
    // nextNodeKey: the first hidden-node key to hand out, at least the number of
    // outputs (keys below it are never handed out). Throws std::invalid_argument
    // when negative.
    explicit InnovationTracker(NodeKey nextNodeKey);

    // A tracker for a fresh run of this genome configuration: keys start right
    // after the output nodes.
    static InnovationTracker forConfig(const GenomeConfig& config);

    // Forgets this generation's splits; call once at the start of every
    // reproduction.
    void startGeneration();

    // The key of the node that splits `connection` in this generation.
    NodeKey nodeKeyForSplit(const ConnectionKey& connection);

    // The key of initial hidden node `index` (0-based), the same for every call.
    NodeKey initialHiddenNodeKey(int index);

    // A key never handed out before, for when a genome already holds the key a
    // split would reuse (or when a caller needs an unrelated new node).
    NodeKey freshNodeKey();

    // The key the next new node gets: every key handed out is lower.
    NodeKey nextNodeKey() const { return nextNodeKey_; }

    // The tracker's lines in a saved engine state:
    //   tracker <next node key> <count> <initial hidden keys...>
    //   splits <count> <in> <out> <node>...
    void writeText(std::ostream& out) const;
    // Takes up those lines from the reader's next ones; throws
    // text::LineError naming the line otherwise.
    void readText(text::LineReader& reader);

  private:
    NodeKey nextNodeKey_;
    std::map<ConnectionKey, NodeKey> splitsThisGeneration_;
    std::vector<NodeKey> initialHiddenKeys_;
};

}  // namespace neat
