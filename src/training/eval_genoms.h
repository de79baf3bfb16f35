#pragma once

#include "neat/config/config.h"
#include "neat/evolution/population.h"
#include "training/session.h"

// Plays one generation in the window: every genome steers one ball over the
// same course until the last ball is out, at most 200 frames per second, and
// leaves in every genome 0.01 for each frame its ball took part in. A close
// request of the window shuts the platform down and ends the process at once
// with exit status 0, so nothing of the training run is written.
// Throws draw::DrawError when "floor.png" cannot be loaded from the working
// directory.
void eval_genoms(const neat::GenomeList& genomes, const neat::Config& config, Session& session);
