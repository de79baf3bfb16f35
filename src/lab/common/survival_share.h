#pragma once

namespace lab {

// How sure a count of courses survived makes us of a genome's true survival
// share. A genome plays independent courses, each survived or not, so the
// count is binomial; the bounds here are Clopper and Pearson's exact ones,
// which never claim more confidence than they have, even at 0 or n losses
// where the normal approximation breaks down.

struct SurvivalShare {
    int survived = 0;
    int courses = 0;
    double share() const { return courses == 0 ? 0.0 : static_cast<double>(survived) / courses; }
};

struct ShareInterval {
    double low = 0.0;
    double high = 1.0;
};

// The two-sided interval that covers the true share with probability at
// least `confidence` (0.95: the 95 % interval). With no course, [0, 1].
ShareInterval shareInterval(SurvivalShare record, double confidence);

// One-sided bounds: the true share is at least lowerShareBound(r, c) (or at
// most upperShareBound) with probability at least `confidence`. The one-sided
// bound at 95 % is the two-sided 90 % interval's end.
double lowerShareBound(SurvivalShare record, double confidence);
double upperShareBound(SurvivalShare record, double confidence);

}  // namespace lab
