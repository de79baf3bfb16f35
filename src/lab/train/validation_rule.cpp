#include "lab/train/validation_rule.h"

namespace lab {

ChampionValidation::Rule validationRule(const RunState& run) {
    ChampionValidation::Rule rule;
    rule.maxCourses = run.validationCourses;
    rule.candidates = run.candidates;
    return rule;
}

int fewestCoursesToAccept() {
    RunState run;
    run.validationCourses = 1 << 30;
    run.candidates = 1;
    const ChampionValidation::Rule rule = validationRule(run);
    // The evidence grows by the same step with every course survived, so
    // the first count that accepts is found by counting up; a rule that
    // accepted nothing within this bound would be a rule no run can pass.
    for (int courses = 1; courses <= 100000000; ++courses) {
        if (ChampionValidation::verdict(rule, SurvivalShare{courses, courses}) > 0) {
            return courses;
        }
    }
    return 100000001;
}

}  // namespace lab
