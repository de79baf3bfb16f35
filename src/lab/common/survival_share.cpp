/*
 * Computes binomial confidence bounds with Boost; the two-sided interval is put together from the
 * two one-sided bounds.
 */
#include "lab/common/survival_share.h"

#include <boost/math/distributions/binomial.hpp>

namespace lab {

namespace {

using Binomial = boost::math::binomial_distribution<double>;

}  // namespace

double lowerShareBound(SurvivalShare record, double confidence) {
    if (record.courses <= 0 || record.survived <= 0) {
        return 0.0;
    }
    return Binomial::find_lower_bound_on_p(record.courses, record.survived, 1.0 - confidence);
}

double upperShareBound(SurvivalShare record, double confidence) {
    if (record.courses <= 0 || record.survived >= record.courses) {
        return 1.0;
    }
    return Binomial::find_upper_bound_on_p(record.courses, record.survived, 1.0 - confidence);
}

ShareInterval shareInterval(SurvivalShare record, double confidence) {
    // Half of the allowed error goes to each side: a confidence of 0.95 gives 1 - 0.05 / 2 = 0.975
    // for each bound.
    const double eachSide = 1.0 - (1.0 - confidence) / 2.0;
    return {lowerShareBound(record, eachSide), upperShareBound(record, eachSide)};
}

}  // namespace lab
