#include "lab/compare/rank_test.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace lab {

namespace {

// Twice the mid-rank of every pooled value (whole numbers, so that rank sums
// can index a table), in pooled order: the first sample, then the second.
std::vector<long> doubledRanks(const std::vector<double>& pooled) {
    std::vector<std::pair<double, std::size_t>> order;
    for (std::size_t i = 0; i < pooled.size(); ++i) {
        order.emplace_back(pooled[i], i);
    }
    std::sort(order.begin(), order.end());
    std::vector<long> ranks(pooled.size());
    for (std::size_t start = 0; start < order.size();) {
        std::size_t end = start;
        while (end < order.size() && order[end].first == order[start].first) {
            ++end;
        }
        // Ranks start + 1 .. end, doubled: their mean doubled is start + 1 + end.
        for (std::size_t k = start; k < end; ++k) {
            ranks[order[k].second] = static_cast<long>(start + 1 + end);
        }
        start = end;
    }
    return ranks;
}

}  // namespace

RankTestResult mannWhitney(const std::vector<double>& first, const std::vector<double>& second) {
    RankTestResult result;
    const std::size_t n1 = first.size();
    const std::size_t n2 = second.size();
    if (n1 == 0 || n2 == 0) {
        return result;
    }
    std::vector<double> pooled = first;
    pooled.insert(pooled.end(), second.begin(), second.end());
    const std::vector<long> ranks = doubledRanks(pooled);
    long observed = 0;
    for (std::size_t i = 0; i < n1; ++i) {
        observed += ranks[i];
    }
    const double n1d = static_cast<double>(n1);
    result.u = static_cast<double>(observed) / 2.0 - n1d * (n1d + 1.0) / 2.0;
    const std::size_t n = n1 + n2;
    // The doubled rank sum expected under no difference: n1 (n + 1).
    const long expected = static_cast<long>(n1 * (n + 1));
    const long distance = std::labs(observed - expected);

    if (static_cast<int>(n) <= kExactRankTestRuns) {
        // ways[k][s]: divisions that put k of the runs seen so far in the
        // first group with doubled rank sum s. Counts reach C(60, 30) ~ 1e17,
        // beyond which doubles still keep 15 digits.
        const long maxSum = 2 * static_cast<long>(n * n);
        std::vector<std::vector<double>> ways(
            n1 + 1, std::vector<double>(static_cast<std::size_t>(maxSum + 1)));
        ways[0][0] = 1.0;
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t k = std::min(i + 1, n1); k-- > 0;) {
                const std::vector<double>& from = ways[k];
                std::vector<double>& to = ways[k + 1];
                for (long s = maxSum - ranks[i]; s >= 0; --s) {
                    if (from[static_cast<std::size_t>(s)] != 0.0) {
                        to[static_cast<std::size_t>(s + ranks[i])] +=
                            from[static_cast<std::size_t>(s)];
                    }
                }
            }
        }
        double total = 0.0;
        double asFar = 0.0;
        for (long s = 0; s <= maxSum; ++s) {
            const double count = ways[n1][static_cast<std::size_t>(s)];
            total += count;
            asFar += std::labs(s - expected) >= distance ? count : 0.0;
        }
        result.p = std::min(1.0, asFar / total);
        result.exact = true;
        return result;
    }

    // Normal approximation: the variance of U reduced by the ties.
    double ties = 0.0;
    std::vector<long> sorted = ranks;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t start = 0; start < sorted.size();) {
        std::size_t end = start;
        while (end < sorted.size() && sorted[end] == sorted[start]) {
            ++end;
        }
        const double t = static_cast<double>(end - start);
        ties += t * t * t - t;
        start = end;
    }
    const double nd = static_cast<double>(n);
    const double n2d = static_cast<double>(n2);
    const double variance = n1d * n2d / 12.0 * ((nd + 1.0) - ties / (nd * (nd - 1.0)));
    if (variance <= 0.0) {
        return result;
    }
    // With continuity correction: U moves in steps of one half.
    const double z =
        std::max(0.0, std::fabs(result.u - n1d * n2d / 2.0) - 0.5) / std::sqrt(variance);
    result.p = std::min(1.0, std::erfc(z / std::sqrt(2.0)));
    return result;
}

}  // namespace lab
