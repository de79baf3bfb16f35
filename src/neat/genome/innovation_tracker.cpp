/*
 * Draws node keys from one increasing counter and remembers those that must be given out again: by
 * connection for splits, until startGeneration clears them, and by index for initial hidden nodes,
 * which it leaves alone.
 */
#include "neat/genome/innovation_tracker.h"

#include <stdexcept>
#include <string>

namespace neat {

InnovationTracker::InnovationTracker(NodeKey nextNodeKey) : nextNodeKey_(nextNodeKey) {
    if (nextNodeKey < 0) {
        throw std::invalid_argument("InnovationTracker: first node key must be >= 0, got " +
                                    std::to_string(nextNodeKey));
    }
}

InnovationTracker InnovationTracker::forConfig(const GenomeConfig& config) {
    return InnovationTracker(config.numOutputs);
}

void InnovationTracker::startGeneration() {
    // The counter is not reset, so a split repeated later gets a new, higher key.
    splitsThisGeneration_.clear();
}

NodeKey InnovationTracker::nodeKeyForSplit(const ConnectionKey& connection) {
    auto found = splitsThisGeneration_.find(connection);
    if (found != splitsThisGeneration_.end()) {
        return found->second;
    }
    NodeKey key = freshNodeKey();
    splitsThisGeneration_.emplace(connection, key);
    return key;
}

NodeKey InnovationTracker::initialHiddenNodeKey(int index) {
    if (index < 0) {
        throw std::invalid_argument("InnovationTracker: negative hidden node index");
    }
    // Fills every index up to the one asked for. With the counter at 3 and no keys yet, index 2
    // creates 3, 4 and 5 and returns 5.
    while (static_cast<int>(initialHiddenKeys_.size()) <= index) {
        initialHiddenKeys_.push_back(freshNodeKey());
    }
    return initialHiddenKeys_[static_cast<std::size_t>(index)];
}

NodeKey InnovationTracker::freshNodeKey() {
    return nextNodeKey_++;
}

}  // namespace neat
