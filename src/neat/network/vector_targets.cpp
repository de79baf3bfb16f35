/*
 * Asks Highway which instruction sets this processor runs and lets a scope object force one.
 */
#include "neat/network/vector_targets.h"

#include <hwy/highway.h>
#include <hwy/targets.h>

namespace neat {

std::vector<VectorTarget> runnableVectorTargets() {
    // Highway numbers the targets best first, from the lowest bit.
    return hwy::SupportedAndGeneratedTargets();
}

VectorTarget chosenVectorTarget() {
    return runnableVectorTargets().front();
}

std::string vectorTargetName(VectorTarget target) {
    return hwy::TargetName(target);
}

VectorTargetScope::VectorTargetScope(VectorTarget target) {
    // Dispatch goes by the chosen target's stored mask, so narrowing the supported set takes
    // effect only with the Update.
    hwy::SetSupportedTargetsForTest(target);
    hwy::GetChosenTarget().Update(hwy::SupportedTargets());
}

VectorTargetScope::~VectorTargetScope() {
    // 0 lifts any restriction, an outer scope's included.
    hwy::SetSupportedTargetsForTest(0);
    hwy::GetChosenTarget().Update(hwy::SupportedTargets());
}

}  // namespace neat
