#include "lab/train/validation_rule.h"

#include "lab/train/train_settings.h"

namespace lab {

ChampionValidation::Rule validationRule(const RunState& run) {
    return {VALIDATION_TARGET, VALIDATION_GOOD,       VALIDATION_FALSE_ACCEPT,
            VALIDATION_MISS,   run.validationCourses, run.candidates};
}

}  // namespace lab
