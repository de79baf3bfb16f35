#pragma once

#include <vector>

namespace lab {

// Whether two variants' runs differ beyond what seeds alone would make:
// the Mann-Whitney U test (Wilcoxon rank-sum), two-sided. Survival shares
// are bounded and often tied at 100 %, so a test on ranks, which assumes no
// shape of their spread, rather than one on means.
struct RankTestResult {
    double u = 0.0;  // of the first sample: pairs in which it is larger, ties counting half
    double p = 1.0;  // two-sided
    bool exact = false;
};

// Samples whose pooled size is at most this get the exact p: every division
// of the pooled runs into two groups of the sizes seen, ties kept as mid-ranks,
// counted. Larger ones get the normal approximation with the tie correction.
constexpr int kExactRankTestRuns = 60;

// p is 1 when either sample is empty or every value is tied.
RankTestResult mannWhitney(const std::vector<double>& first, const std::vector<double>& second);

}  // namespace lab
