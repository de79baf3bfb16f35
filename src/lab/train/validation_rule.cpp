#include "lab/train/validation_rule.h"

namespace lab {

ChampionValidation::Rule validationRule(const RunState& run) {
    ChampionValidation::Rule rule;
    rule.maxCourses = run.validationCourses;
    rule.candidates = run.candidates;
    return rule;
}

}  // namespace lab
