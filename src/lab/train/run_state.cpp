/*
 * Names why a run ended; being solved outranks being cut short.
 */
#include "lab/train/run_state.h"

namespace lab {

const char* stopReasonOf(const RunState& run) {
    if (run.solved) {
        return run.validationCourses > 0 ? "accepted" : "criterion";
    }
    return run.cutShort ? "minutes" : "generations";
}

}  // namespace lab
