#include "lab/train/validation_rule.h"

#include <gtest/gtest.h>

namespace lab {

namespace {

// A run validates by the lab's rule, "survives 99.99 %" against "survives
// only 99.9 %", with its own budget and candidates; the budget's floor is
// where that rule first accepts. By hand: the acceptance bound ln(0.9 /
// 0.001) = 6.8024 over ln(0.9999 / 0.999) = 0.00090050 a course survived
// is 7,554.06 courses, so 7,555.
TEST(ValidationRule, IsTheLabsRuleAndAcceptsFirstAtTheBudgetsFloor) {
    RunState run;
    run.validationCourses = 20000;
    run.candidates = 5;
    const ChampionValidation::Rule rule = validationRule(run);
    EXPECT_DOUBLE_EQ(rule.target, 0.999);
    EXPECT_DOUBLE_EQ(rule.good, 0.9999);
    EXPECT_DOUBLE_EQ(rule.falseAcceptRate, 0.001);
    EXPECT_DOUBLE_EQ(rule.missRate, 0.1);
    EXPECT_EQ(rule.maxCourses, 20000);
    EXPECT_EQ(rule.candidates, 5);

    EXPECT_EQ(fewestCoursesToAccept(), 7555);
    EXPECT_EQ(ChampionValidation::verdict(rule, SurvivalShare{7554, 7554}), 0);
    EXPECT_EQ(ChampionValidation::verdict(rule, SurvivalShare{7555, 7555}), 1);
}

}  // namespace

}  // namespace lab
