/*
 * Works on whole hundredths of the magnitude and puts the sign back in front, so -2.05 becomes
 * 205, then 2 and 5.
 */
#include "display/fitness_text.h"

#include <cmath>

#include "text/number_text.h"

namespace display {

std::string fitnessText(double fitness) {
    if (fitness == 0) {
        return "0";
    }
    const long long hundredths = text::nearestHundredths(std::fabs(fitness));
    const long long whole = hundredths / 100;
    const int tenthsAndHundredths = static_cast<int>(hundredths % 100);

    std::string text = fitness < 0 ? "-" : "";
    text += std::to_string(whole) + '.' + char('0' + tenthsAndHundredths / 10);
    // A zero second decimal is dropped: 100 hundredths give 1.0.
    if (tenthsAndHundredths % 10 != 0) {
        text += char('0' + tenthsAndHundredths % 10);
    }
    return text;
}

}  // namespace display
