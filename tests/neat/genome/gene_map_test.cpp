#include "neat/genome/gene_map.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "neat/genome/genes.h"

namespace {

std::vector<neat::ConnectionKey> keysOf(const neat::ConnectionGenes& genes) {
    std::vector<neat::ConnectionKey> keys;
    for (const auto& [key, gene] : genes) {
        keys.push_back(key);
    }
    return keys;
}

neat::ConnectionGene connection(int input, int output, double weight) {
    return neat::ConnectionGene{{input, output}, weight, true};
}

}  // namespace

// Crossover, distance and the text form all walk genes in key order and pair
// them by key, so the order must not depend on the order of insertion.
TEST(GeneMap, KeepsKeyOrderWhateverTheInsertionOrder) {
    neat::ConnectionGenes genes;
    for (const auto& [input, output] :
         std::vector<std::pair<int, int>>{{0, 1}, {-2, 0}, {-1, 1}, {-2, 1}, {-1, 0}, {3, 0}}) {
        EXPECT_TRUE(genes.emplace({input, output}, connection(input, output, 0.5)).second);
    }
    const std::vector<neat::ConnectionKey> expected{{-2, 0}, {-2, 1}, {-1, 0},
                                                    {-1, 1}, {0, 1},  {3, 0}};
    EXPECT_EQ(keysOf(genes), expected);
    EXPECT_EQ(genes.rbegin()->first, (neat::ConnectionKey{3, 0}));
}

TEST(GeneMap, FindsCountsAndRemovesByKey) {
    neat::ConnectionGenes genes;
    genes.emplace({-1, 0}, connection(-1, 0, 1.0));
    genes.emplace({-2, 0}, connection(-2, 0, 2.0));
    genes.emplace({0, 1}, connection(0, 1, 3.0));

    EXPECT_EQ(genes.at({-1, 0}).weight, 1.0);
    EXPECT_EQ(genes.count({0, 1}), 1u);
    EXPECT_EQ(genes.count({1, 0}), 0u);
    EXPECT_EQ(genes.find({1, 0}), genes.end());
    EXPECT_THROW(genes.at({1, 0}), std::out_of_range);

    EXPECT_EQ(genes.erase({-1, 0}), 1u);
    EXPECT_EQ(genes.erase({-1, 0}), 0u);
    const auto next = genes.erase(genes.find({-2, 0}));
    ASSERT_NE(next, genes.end());
    EXPECT_EQ(next->first, (neat::ConnectionKey{0, 1}));
    EXPECT_EQ(keysOf(genes), (std::vector<neat::ConnectionKey>{{0, 1}}));
}

// A second gene with a taken key must not replace the first, as with a map:
// parsing relies on it to report a duplicate line.
TEST(GeneMap, EmplaceKeepsTheGeneAlreadyThere) {
    neat::NodeGenes nodes;
    neat::NodeGene first;
    first.key = 4;
    first.bias = 1.5;
    neat::NodeGene second = first;
    second.bias = -7.0;
    EXPECT_TRUE(nodes.emplace(4, first).second);
    const auto [at, inserted] = nodes.emplace(4, second);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(at->second.bias, 1.5);
    EXPECT_EQ(nodes.size(), 1u);

    // operator[] inserts a default gene only where none is.
    EXPECT_EQ(nodes[4].bias, 1.5);
    EXPECT_EQ(nodes[2].bias, neat::NodeGene().bias);
    EXPECT_EQ(nodes.begin()->first, 2);
}

TEST(GeneMap, EqualWhenTheSameGenesHaveTheSameKeys) {
    neat::ConnectionGenes a;
    neat::ConnectionGenes b;
    a.emplace({-1, 0}, connection(-1, 0, 1.0));
    a.emplace({-2, 0}, connection(-2, 0, 2.0));
    b.emplace({-2, 0}, connection(-2, 0, 2.0));
    b.emplace({-1, 0}, connection(-1, 0, 1.0));
    EXPECT_EQ(a, b);
    b.at({-1, 0}).weight = 1.5;
    EXPECT_NE(a, b);
}
