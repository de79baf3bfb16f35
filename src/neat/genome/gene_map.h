#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

namespace neat {

// The genes of one kind of a genome, by key, in key order, with the part of
// std::map's interface that genomes use. The entries lie in one array: a
// population's genomes are copied, crossed, compared and walked every
// generation, while a gene is added or removed only by the odd mutation, so
// an array that copies in one piece and walks without chasing a pointer per
// gene beats a tree.
//
// Unlike a map's, an entry's address holds only until the next insertion or
// removal.
template <typename Key, typename Gene>
class GeneMap {
  public:
    using value_type = std::pair<Key, Gene>;
    using Entries = std::vector<value_type>;
    using iterator = typename Entries::iterator;
    using const_iterator = typename Entries::const_iterator;
    using reverse_iterator = typename Entries::reverse_iterator;
    using const_reverse_iterator = typename Entries::const_reverse_iterator;

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    reverse_iterator rbegin() { return entries_.rbegin(); }
    const_reverse_iterator rbegin() const { return entries_.rbegin(); }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

    iterator find(const Key& key) {
        const iterator at = lowerBound(key);
        return at != end() && !(key < at->first) ? at : end();
    }
    const_iterator find(const Key& key) const {
        const const_iterator at = lowerBound(key);
        return at != end() && !(key < at->first) ? at : end();
    }
    std::size_t count(const Key& key) const { return find(key) != end() ? 1 : 0; }

    // Throws std::out_of_range when no gene has the key.
    Gene& at(const Key& key) {
        const iterator found = find(key);
        if (found == end()) {
            throw std::out_of_range("GeneMap::at: no gene with this key");
        }
        return found->second;
    }
    const Gene& at(const Key& key) const {
        const const_iterator found = find(key);
        if (found == end()) {
            throw std::out_of_range("GeneMap::at: no gene with this key");
        }
        return found->second;
    }

    // The gene of the key, a default one inserted first if there is none.
    Gene& operator[](const Key& key) { return emplace(key, Gene()).first->second; }

    // Inserts the gene unless one has the key already; the entry of the key,
    // and whether it was inserted.
    template <typename... Args>
    std::pair<iterator, bool> emplace(const Key& key, Args&&... args) {
        const iterator at = lowerBound(key);
        if (at != end() && !(key < at->first)) {
            return {at, false};
        }
        return {entries_.emplace(at, key, Gene(std::forward<Args>(args)...)), true};
    }

    // The entry after the one removed.
    iterator erase(iterator position) { return entries_.erase(position); }
    std::size_t erase(const Key& key) {
        const iterator found = find(key);
        if (found == end()) {
            return 0;
        }
        entries_.erase(found);
        return 1;
    }

    friend bool operator==(const GeneMap& a, const GeneMap& b) { return a.entries_ == b.entries_; }
    friend bool operator!=(const GeneMap& a, const GeneMap& b) { return !(a == b); }

  private:
    // The first entry whose key is not below `key`.
    iterator lowerBound(const Key& key) {
        return std::lower_bound(entries_.begin(), entries_.end(), key, KeyBelow());
    }
    const_iterator lowerBound(const Key& key) const {
        return std::lower_bound(entries_.begin(), entries_.end(), key, KeyBelow());
    }

    // An object rather than a function, so that the search inlines it.
    struct KeyBelow {
        bool operator()(const value_type& entry, const Key& key) const { return entry.first < key; }
    };

    Entries entries_;
};

}  // namespace neat
