#pragma once

#include "neat/config/config.h"
#include "neat/evolution/fitness_function.h"
#include "window/session.h"

namespace window {

// Plays one generation in the window: every genome steers one ball over the
// same course until the last ball is out, on the watch loop's beat, and
// leaves in every genome game::FITNESS_PER_FRAME for each frame its ball took
// part in. A close
// request of the window (the user ends the whole run) returns
// Evaluation::Stop at once, the generation unfinished.
// Throws draw::DrawError when "floor.png" cannot be loaded from the working
// directory.
neat::Evaluation eval_genoms(const neat::GenomeList& genomes, const neat::Config& config,
                             Session& session);

}  // namespace window
