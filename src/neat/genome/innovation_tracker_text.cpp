// The innovation tracker's text form in a saved engine state.
#include <ostream>

#include "neat/genome/innovation_tracker.h"
#include "text/line_reader.h"

namespace neat {

// Each list is preceded by its count, which readText checks against the number of words. Next key
// 6, initial keys 3 and 4 and a split of (-1, 0) by node 5 give "tracker 6 2 3 4" and "splits 1 -1
// 0 5".
void InnovationTracker::writeText(std::ostream& out) const {
    out << "tracker " << nextNodeKey_ << " " << initialHiddenKeys_.size();
    for (const NodeKey key : initialHiddenKeys_) {
        out << " " << key;
    }
    out << "\nsplits " << splitsThisGeneration_.size();
    for (const auto& [connection, node] : splitsThisGeneration_) {
        out << " " << connection.input << " " << connection.output << " " << node;
    }
    out << "\n";
}

void InnovationTracker::readText(text::LineReader& reader) {
    const std::string form = "'tracker <next node key> <count> <keys...>'";
    const auto& t = reader.expect("tracker", form).words;
    if (t.size() < 3) {
        reader.fail(form);
    }
    nextNodeKey_ = reader.number<int>(1, form);
    const std::size_t count = reader.count(2, form);
    // Three words come before the keys, so a count of 2 needs exactly 5 words.
    if (t.size() != 3 + count) {
        reader.fail(form);
    }
    // Cleared first, so the keys read replace those the tracker held instead of joining them.
    initialHiddenKeys_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        initialHiddenKeys_.push_back(reader.number<int>(3 + i, form));
    }

    const std::string splitForm = "'splits <count> <in> <out> <node>...'";
    const auto& s = reader.expect("splits", splitForm).words;
    if (s.size() < 2) {
        reader.fail(splitForm);
    }
    const std::size_t splits = reader.count(1, splitForm);
    if (s.size() != 2 + 3 * splits) {
        reader.fail(splitForm);
    }
    splitsThisGeneration_.clear();
    for (std::size_t i = 0; i < splits; ++i) {
        // Each split takes three words after the first two: split 0 is words 2 to 4, split 1 words
        // 5 to 7.
        const ConnectionKey key{reader.number<int>(2 + 3 * i, splitForm),
                                reader.number<int>(3 + 3 * i, splitForm)};
        splitsThisGeneration_[key] = reader.number<int>(4 + 3 * i, splitForm);
    }
}

}  // namespace neat
